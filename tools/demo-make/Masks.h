#pragma once
// Transition masks (masks.xml): grey pictures whose bright points a wipe uncovers first and
// whose black points last. Each <mask> names a pattern and its parameters; the values are
// stretched to the full 0..255 range so every wipe runs its whole length.

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "stage/picture/Picture.h"

namespace demomake {


class MaskBook {
public:
    static MaskBook load(const std::filesystem::path& recipe);
    std::vector<std::string> names() const;
    // Throws RecipeError for an unknown name or pattern.
    stage::Picture draw(const std::string& name) const;

private:
    pugi::xml_document document_;
};

}  // namespace demomake
