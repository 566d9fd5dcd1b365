#include "file/SaveFile/NumberList.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "file/ZmNumber.h"

namespace savefile {

std::string numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also -0
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> readNumber(std::string_view text) {
    // The store's own texts for the values no decimal spells.
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    // Unlike a script number, an empty piece is no number here: only damage leaves one.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    const double value = zmReadNumber(text);
    // A decimal that overflows to infinity was never written by the store, which spells infinity.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    if (text.empty()) return pieces;
    for (;;) {
        const size_t at = text.find(separator);
        if (at == std::string_view::npos) {
            pieces.push_back(text);
            return pieces;
        }
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
}

}  // namespace savefile
