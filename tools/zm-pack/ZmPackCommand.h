#pragma once
// The zm-pack command line: zm-pack OUT.zm NAME=FILE ...  (--help prints the usage).

#include <ostream>
#include <string>
#include <vector>

namespace zmpack {

// Returns the process exit code; the package is written atomically (temporary file, then rename).
int runZmPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zmpack
