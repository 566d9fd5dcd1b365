#pragma once
// Reads one clip file (the XML format of res/clips/README.md) into symbol definitions. Problems
// give trace lines naming the file; a value that cannot be read keeps its default, an unknown
// element is skipped, and a file that is not well-formed XML gives no symbols at all.

#include <filesystem>
#include <optional>
#include <vector>

#include "stage/clips/ClipDefinition.h"

namespace stage {

// Nullopt when the file cannot be read or parsed.
std::optional<std::vector<SymbolDefPtr>> parseClipFile(const std::filesystem::path& file,
                                                       const ClipTrace& trace);

}  // namespace stage
