#pragma once
// Script numbers are doubles. Text becomes a number only through zmReadNumber, and a number becomes
// an integer or an index only through zmToInt, so NaN and infinities have one defined outcome.

#include <cstdint>
#include <optional>
#include <string_view>

// An optional sign and decimal digits with an optional fraction and exponent, or "0x" and hex
// digits, with white space around; empty or white-space-only text reads 0, anything else is NaN.
// Locale-independent; "inf", "nan" and hex floats are not numbers.
double zmReadNumber(std::string_view text);

// Truncated toward zero; nothing for NaN, infinities and values outside [lo, hi].
std::optional<int64_t> zmToInt(double value, int64_t lo, int64_t hi);
