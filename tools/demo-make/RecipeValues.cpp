/*
 * Typed access to the attributes of a recipe element. Where there is a fallback, it applies only
 * to an absent attribute; text that does not parse ends in fail(), which throws and never returns.
 */
#include "demo-make/RecipeValues.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace demomake {
namespace {

[[noreturn]] void fail(const pugi::xml_node& node, const char* name, const char* problem) {
    throw RecipeError(std::string("<") + node.name() + "> attribute " + name + ": " + problem);
}

}  // namespace

double number(const pugi::xml_node& node, const char* name, double fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return fallback;
    const char* text = attribute.value();
    const char* end = text + std::strlen(text);
    double value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // The whole text has to be used up, so "12px", "" and " 5" are errors, and so is "inf", which
    // from_chars itself accepts.
    if (error != std::errc{} || stop != end || !std::isfinite(value)) fail(node, name, "not a number");
    return value;
}

int integer(const pugi::xml_node& node, const char* name, int fallback) {
    // Goes through number(), so "3.0" and "1e3" count as whole numbers. A double holds every
    // 32-bit int exactly, so the fallback survives the trip.
    const double value = number(node, name, fallback);
    if (value != std::floor(value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        fail(node, name, "not a whole number in range");
    return static_cast<int>(value);
}

Colour colour(const pugi::xml_node& node, const char* name, const Colour& fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return fallback;
    const std::optional<Colour> parsed = parseColour(attribute.value());
    if (!parsed) fail(node, name, "not a colour (#rrggbb or #rrggbbaa)");
    return *parsed;
}

std::string required(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) fail(node, name, "missing");
    // An attribute that is present but empty passes.
    return attribute.value();
}

}  // namespace demomake
