/*
 * Blends colours channel by channel and parses the recipes' hex notation, returning nullopt for
 * malformed text.
 */
#include "demo-make/Colour.h"

#include <charconv>

namespace demomake {

Colour Colour::mix(const Colour& other, double t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

// The target carries this colour's own alpha, so mixing changes the brightness and leaves the
// opacity alone.
Colour Colour::lighter(double t) const { return mix({1, 1, 1, a}, t); }

Colour Colour::darker(double t) const { return mix({0, 0, 0, a}, t); }

std::optional<Colour> parseColour(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text.front() != '#') return std::nullopt;
    double channels[4] = {0, 0, 0, 1};
    // Seven characters give three rounds and nine give four, so "#ff8000" becomes 1, 0.502, 0 and
    // keeps the preset alpha of 1.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        const char* first = text.data() + 1 + i * 2;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        // from_chars stops at the first non-hex character without an error, so "1g" is caught only
        // by the end check.
        if (error != std::errc{} || end != first + 2) return std::nullopt;
        channels[i] = value / 255.0;
    }
    return Colour{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace demomake
