#pragma once
// Colours of the recipes: "#rrggbb" or "#rrggbbaa", channels kept as 0..1 doubles for cairo.

#include <optional>
#include <string_view>

namespace demomake {

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // t = 0 gives this colour, t = 1 the other.
    Colour mix(const Colour& other, double t) const;
    Colour lighter(double t) const;
    Colour darker(double t) const;
};

[[nodiscard]] std::optional<Colour> parseColour(std::string_view text);

}  // namespace demomake
