#pragma once
// What the statements and the conditions share: numbers as text and the random literal.

#include <string>
#include <string_view>

class ZmPlayer;

namespace zmvar {

// Shortest text that reads back as the same number, never in exponent form below 1e21;
// "NaN", "Infinity" and "-Infinity" for the others.
std::string numberText(double value);

// "@MIN~MAX" without its "@": floor(r * (MAX - MIN + 1) + MIN) with a fresh r from the player's
// source; a missing or unreadable bound gives NaN.
double randomLiteral(ZmPlayer& player, std::string_view rest);

}  // namespace zmvar
