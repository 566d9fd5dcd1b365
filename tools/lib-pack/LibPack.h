#pragma once
// Packs a folder of pictures into an image library: a ZIP archive with one stored member per
// picture, named by class ("back_01.jpg" -> "c_back_01_j.jpg"), sorted by name, with fixed
// timestamps so that the same folder always gives the same archive.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace libpack {

// One path component with no separators, no control characters and not "." or "..".
bool isPlainComponent(std::string_view name);
// The member name for a picture file name; nullopt when it is not a ".jpg" or ".png" file.
std::optional<std::string> memberNameFor(std::string_view fileName);

struct PackOutcome {
    std::string error;  // empty on success
    size_t pictures = 0;
    bool ok() const { return error.empty(); }
};

// Packs every picture directly in `folder` (not in its subfolders) into `out`.
PackOutcome packFolder(const std::filesystem::path& out, const std::filesystem::path& folder);

}  // namespace libpack
