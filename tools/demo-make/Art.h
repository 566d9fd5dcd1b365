#pragma once
// The picture recipe (art.xml): <picture> elements list a picture's size and the elements drawn
// on it in order; <partial> elements name a part of a picture redrawn with other figure
// attributes (a changed face) or with the elements it holds drawn over it (a caption), with the
// base picture it is pasted on and its offset there.

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "stage/picture/Picture.h"

namespace demomake {

struct Partial {
    std::string name;
    std::string base;
    stage::IntRect area;  // x, y: the paste offset on the base
};

class ArtBook {
public:
    // Throws RecipeError when the file is not readable XML.
    static ArtBook load(const std::filesystem::path& recipe);

    // Every picture and partial picture, in recipe order.
    std::vector<std::string> names() const;
    std::vector<Partial> partials() const;
    // Throws RecipeError for an unknown name or a bad element.
    stage::Picture draw(std::string_view name) const;

private:
    stage::Picture drawPicture(const pugi::xml_node& picture) const;
    stage::Picture drawPartial(const pugi::xml_node& partial) const;
    pugi::xml_node picture(std::string_view name) const;
    pugi::xml_document document_;
};

}  // namespace demomake
