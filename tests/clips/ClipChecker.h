#pragma once
// The clip checker: what the code asks of the clip library, and what the library lacks of it.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ClipNeeds.h"
#include "stage/clips/ClipLibrary.h"

namespace clipcheck {

struct SymbolUse {
    std::string symbol;
    std::string where;  // "file:line"
};

// The string literals of make("...") calls made on an object (clips.make, clips->make).
std::vector<SymbolUse> findMakeCalls(std::string_view source, std::string_view file);
// The same over every .h and .cpp file below a folder.
std::vector<SymbolUse> scanSources(const std::filesystem::path& root);

// "MyText{0..6}" to MyText0 ... MyText6; a path without a range stands for itself.
std::vector<std::string> expandPath(std::string_view path);

// One line per missing symbol, child, kind or frame count.
std::vector<std::string> findProblems(const stage::ClipLibrary& library, std::span<const ClipNeed> needs,
                                      std::span<const SymbolUse> uses);

}  // namespace clipcheck
