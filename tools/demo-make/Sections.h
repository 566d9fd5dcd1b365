#pragma once
// The tool's sections, one per output folder, so the build can run them side by side:
//   pictures RECIPE DIR   every picture of art.xml, as .jpg or .png by its name
//   masks    RECIPE DIR   every mask of masks.xml, as NAME.png and NAME.jpg
//   music | effects | voices | titles RECIPE DIR   the sounds of sounds.xml, as MP3
// The folder is emptied first, so a name dropped from a recipe does not linger.

#include <filesystem>
#include <string_view>

namespace demomake {

// Throws std::invalid_argument for an unknown section; other failures throw their own errors.
void makeSection(std::string_view section, const std::filesystem::path& recipe, const std::filesystem::path& folder);

}  // namespace demomake
