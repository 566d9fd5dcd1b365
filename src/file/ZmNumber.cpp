/*
 * Turns script text into doubles and doubles into bounded integers. zmReadNumber trims white
 * space, sends "0x" text to readHex and strips one sign before readDecimal, which checks the whole
 * grammar by hand before std::from_chars computes the value. Bad text comes back as NaN instead of
 * an error, and zmToInt later turns that NaN into an empty optional. Nothing here keeps state, so
 * calls are independent.
 */
#include "file/ZmNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Accumulates in a double, so long digit runs lose precision beyond 53 bits instead of wrapping
// round. "0x" with no digits is NaN, not 0.
double readHex(std::string_view digits) {
    if (digits.empty()) return kNaN;
    double value = 0;
    for (char c : digits) {
        const int v = hexValue(c);
        if (v < 0) return kNaN;
        value = value * 16 + v;
    }
    return value;
}

// Unsigned decimal: digits, optional fraction, optional exponent; at least one mantissa digit.
double readDecimal(std::string_view text) {
    size_t i = 0;
    // These counts matter when from_chars reports out of range: they place the first non-zero
    // digit relative to the decimal point.
    size_t intDigits = 0, significantInt = 0, leadingFracZeros = 0, fracDigits = 0;
    bool seenNonZero = false;
    for (; i < text.size() && isDigit(text[i]); ++i, ++intDigits) {
        if (text[i] != '0') seenNonZero = true;
        if (seenNonZero) ++significantInt;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++fracDigits) {
            if (text[i] != '0') seenNonZero = true;
            if (!seenNonZero) ++leadingFracZeros;
        }
    }
    if (intDigits + fracDigits == 0) return kNaN;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        const size_t start = i;
        // The exponent stops growing once it reaches 100000, so "1e9999999999" ends at 999999 and
        // the long cannot overflow, while the sign of the magnitude stays right.
        for (; i < text.size() && isDigit(text[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        if (i == start) return kNaN;
        if (negative) exponent = -exponent;
    }
    if (i != text.size()) return kNaN;

    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow or underflow: the decimal magnitude decides which.
        const long magnitude = significantInt > 0 ? static_cast<long>(significantInt) + exponent
                                                  : exponent - static_cast<long>(leadingFracZeros);
        // "12e400" gives 2 + 400 = 402, hence infinity; "0.001e-400" gives -400 - 2 = -402, hence
        // 0.
        return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return kNaN;
    return value;
}

}  // namespace

double zmReadNumber(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return readHex(text.substr(2));
    // The sign is taken after the hex test, so "-0x10" reaches readDecimal, stops at the x and is
    // NaN. A second sign, as in "+-5", is NaN too.
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const double value = readDecimal(text);
    return negative ? -value : value;
}

std::optional<int64_t> zmToInt(double value, int64_t lo, int64_t hi) {
    if (!std::isfinite(value)) return std::nullopt;
    const double t = std::trunc(value);
    if (!(t >= -0x1p63 && t < 0x1p63)) return std::nullopt;  // the cast below must not overflow
    const auto n = static_cast<int64_t>(t);
    // The bounds are tested after truncation: -0.9 passes a lower bound of 0, and 9.9 passes an
    // upper bound of 9.
    if (n < lo || n > hi) return std::nullopt;
    return n;
}
