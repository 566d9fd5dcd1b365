#pragma once
// Number pieces of the progress files: values joined by "|", each in its shortest decimal text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace savefile {

// Shortest text that reads back as the same value: "0", "3", "0.25"; "NaN" for not-a-number.
std::string numberText(double value);
// What numberText wrote, "NaN" and "Infinity" included; otherwise the script's number rule
// (zmReadNumber), and nothing for text that is not a number.
std::optional<double> readNumber(std::string_view text);
// Pieces between the separators; empty text has none.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

}  // namespace savefile
