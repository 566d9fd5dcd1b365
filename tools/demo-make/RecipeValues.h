#pragma once
// Reading a recipe element's attributes: numbers and colours with defaults. A present attribute
// that does not parse is an error naming the element and attribute, never a silent default.

#include <pugixml.hpp>

#include <stdexcept>
#include <string>

#include "demo-make/Colour.h"

namespace demomake {

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double number(const pugi::xml_node& node, const char* name, double fallback);
int integer(const pugi::xml_node& node, const char* name, int fallback);
Colour colour(const pugi::xml_node& node, const char* name, const Colour& fallback);
// The attribute's text; a missing one is an error.
std::string required(const pugi::xml_node& node, const char* name);

}  // namespace demomake
