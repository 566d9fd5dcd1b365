/*
 * Checks how script text becomes a number and how a number becomes an integer. One table of texts
 * is read twice, under the current locale and under one with a decimal comma, and must give the
 * same values. NaN in the table stands for text that is not a number.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "file/ZmNumber.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Blank text reads as 0. Hexadecimal takes no sign, and words such as "inf" are refused, though
// "1e400" does overflow to infinity.
const struct {
    const char* text;
    double value;  // NaN: not a number
} kReadCases[] = {
    {"", 0}, {" ", 0}, {"\t\n ", 0},
    {"0", 0}, {" 12 ", 12}, {"+3", 3}, {"-3", -3}, {"1.5", 1.5}, {"-0.25", -0.25},
    {"1e3", 1000}, {"1E-2", 0.01}, {"2e+2", 200}, {".5", 0.5}, {"5.", 5},
    {"0x1F", 31}, {"0Xff", 255}, {" 0x10 ", 16},
    {"1e400", kInf}, {"-1e400", -kInf}, {"1e-400", 0},
    {"0x", kNaN}, {"-0x10", kNaN}, {"0x1p3", kNaN}, {"0xG", kNaN},
    {"abc", kNaN}, {"12abc", kNaN}, {"1 2", kNaN}, {"1e", kNaN}, {"e5", kNaN}, {".", kNaN}, {"+", kNaN},
    {"1,5", kNaN}, {"--1", kNaN}, {"inf", kNaN}, {"nan", kNaN}, {"Infinity", kNaN}, {"-inf", kNaN},
};

void expectReads(const char* text, double value) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const double read = zmReadNumber(text);
    if (std::isnan(value))
        EXPECT_TRUE(std::isnan(read)) << read;
    else
        EXPECT_EQ(read, value);
}

TEST(ZmNumber, ReadsTextByTheScriptRule) {
    for (const auto& c : kReadCases) expectReads(c.text, c.value);
}

TEST(ZmNumber, ReadingIgnoresTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale() call may overwrite the returned string.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma-decimal locale here";
    for (const auto& c : kReadCases) expectReads(c.text, c.value);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ZmNumber, ToIntTruncatesAndRefusesWhatIsNoInteger) {
    const struct {
        double value;
        std::optional<int64_t> expected;
    } cases[] = {{3.9, 3}, {-3.9, -3}, {0, 0}, {10, 10}, {-10, -10}, {11, std::nullopt}, {-11, std::nullopt},
                 {kNaN, std::nullopt}, {kInf, std::nullopt}, {-kInf, std::nullopt}, {1e300, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(zmToInt(c.value, -10, 10), c.expected);
    }
    // The largest int64_t rounds up to 2^63 as a double, so a plain comparison with it would let
    // this value through. The lower limit, -2^63, is exact and allowed.
    EXPECT_EQ(zmToInt(0x1p63, 0, std::numeric_limits<int64_t>::max()), std::nullopt);
    EXPECT_EQ(zmToInt(-0x1p63, std::numeric_limits<int64_t>::min(), 0), std::numeric_limits<int64_t>::min());
}

}  // namespace
