/*
 * Pins down how numbers, money, percentages and dates turn into text for en-US and es-ES, mostly
 * as tables of value and expected string. Two rounding rules appear: the fixed formats round the
 * exact decimal digits of the stored double, while custom patterns first reduce the value to 15
 * significant digits. Both send ties away from zero and drop the minus sign when the result is
 * zero. The last two tests cover the exact digit expansion by itself, which explains why values
 * that look like ties can round down.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>

#include "platform/format/culture.h"
#include "platform/format/decimal_digits.h"

using platform::Culture;

namespace {

// A row shared by the money and percent tables; for percent the value is a fraction, so 1 means
// 100%.
struct NumberCase {
    const char* culture;
    double value;
    const char* expected;
};

// Grouping has to follow rounding, since a carry can add a digit: 999.995 becomes 1000.00 and only
// then needs its separator. The rows near 2147483647 are the limits of a 32-bit integer.
TEST(Culture, MoneyFormatGroupsAndRoundsHalfAwayFromZero) {
    const NumberCase cases[] = {
        {"en-US", 80000, "80,000.00"},
        {"es-ES", 80000, "80.000,00"},
        {"en-US", 0, "0.00"},
        {"es-ES", 0, "0,00"},
        {"en-US", -1234567, "-1,234,567.00"},
        {"es-ES", -1234567, "-1.234.567,00"},
        {"en-US", 999, "999.00"},
        {"en-US", 1000, "1,000.00"},
        {"es-ES", 1234, "1.234,00"},  // .NET groups four-digit numbers in es-ES too
        {"en-US", 2147483647, "2,147,483,647.00"},
        {"en-US", -2147483648.0, "-2,147,483,648.00"},
        {"en-US", 1e20, "100,000,000,000,000,000,000.00"},
        // Binary ties: printf would give ".12" and ".62" (round half to even).
        {"en-US", 0.125, "0.13"},
        {"en-US", 2.625, "2.63"},
        {"en-US", -0.125, "-0.13"},
        {"es-ES", 1234.565, "1.234,57"},  // stored just above the tie
        {"en-US", 0.285, "0.28"},         // stored just below it
        // 1.005 is stored as 1.00499999999999989...; its exact digits round down.
        {"en-US", 1.005, "1.00"},
        {"en-US", 999.995, "1,000.00"},  // stored just above the tie
        {"en-US", 9999999.999, "10,000,000.00"},
        // A value that rounds to zero shows no minus sign.
        {"en-US", -0.001, "0.00"},
        {"en-US", -0.0, "0.00"},
    };
    // The culture and value are streamed so that a failure names its row.
    for (const auto& c : cases) {
        EXPECT_EQ(Culture(c.culture).format_n(c.value), c.expected) << c.culture << " " << c.value;
    }
}

TEST(Culture, MoneyTextAndOtherDecimalCounts) {
    EXPECT_EQ(Culture("en-US").format_money(1500), "$ 1,500.00");
    // The currency sign and space stay in front in both cultures, and the minus follows them.
    EXPECT_EQ(Culture("es-ES").format_money(-2000), "$ -2.000,00");
    // Without decimals there is no separator either. 2.5 is an exact tie that rounding half to
    // even would turn into 2.
    EXPECT_EQ(Culture("en-US").format_n(2.5, 0), "3");
    EXPECT_EQ(Culture("en-US").format_n(-2.5, 0), "-3");
    EXPECT_EQ(Culture("en-US").format_n(1234.5678, 3), "1,234.568");
}

// Multiplying by 100 moves the decimal point before rounding: 0.28125 becomes 28.125, a tie, and
// gives 28.13. In es-ES a no-break space stands before the percent sign, so an ordinary space
// would fail the comparison.
TEST(Culture, PercentFormatPerCulture) {
    const NumberCase cases[] = {
        {"en-US", 0.125, "12.50%"},
        {"es-ES", 0.125, "12,50\u00a0%"},
        {"en-US", 0, "0.00%"},
        {"es-ES", 0, "0,00\u00a0%"},
        {"en-US", 1, "100.00%"},
        {"en-US", -0.4, "-40.00%"},
        {"es-ES", -0.4, "-40,00\u00a0%"},
        {"en-US", 12.345, "1,234.50%"},
        {"es-ES", 12.345, "1.234,50\u00a0%"},
        {"en-US", 0.325, "32.50%"},
        // The point is shifted on the decimal digits: the stored 0.00165 is just below the tie,
        // while 0.00165 * 100 in binary lands just above it.
        {"en-US", 0.00165, "0.16%"},
        {"en-US", 0.28125, "28.13%"},  // an exact binary tie
        {"en-US", 0.000125, "0.01%"},
        {"en-US", 0.12345, "12.35%"},  // stored as 0.123450000000000004...
        {"en-US", -0.00001, "0.00%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Culture(c.culture).format_percent(c.value), c.expected) << c.culture << " " << c.value;
    }
}

// Like NumberCase, with the pattern that the value is formatted by.
struct CustomCase {
    const char* culture;
    double value;
    const char* pattern;
    const char* expected;
};

TEST(Culture, CustomPatterns) {
    const CustomCase cases[] = {
        // Speed read-out "000": nearest whole number, at least three digits.
        {"en-US", 7.4, "000", "007"},
        {"en-US", 7.5, "000", "008"},
        {"en-US", 99.5, "000", "100"},
        {"en-US", 1234.2, "000", "1234"},
        {"en-US", 0, "000", "000"},
        {"en-US", -3.5, "000", "-004"},
        {"en-US", -0.2, "000", "000"},
        {"en-US", 5, "00", "05"},
        {"en-US", 59.6, "00", "60"},
        // Frame-time read-out "{0:0.0} ms ({1:0.} fps)".
        {"en-US", 33.333333, "0.0", "33.3"},
        {"es-ES", 33.35, "0.0", "33,4"},
        {"en-US", 0.05, "0.0", "0.1"},
        // 15 significant digits come first: the stored 0.15 (0.1499999999999999944...) is a tie.
        {"en-US", 0.15, "0.0", "0.2"},
        {"en-US", -0.04, "0.0", "0.0"},
        {"en-US", 29.97, "0.", "30"},
        {"en-US", 0.4, "0.", "0"},
        {"en-US", 1234567.891, "#,##0.00", "1,234,567.89"},
        {"es-ES", 1234567.891, "#,##0.00", "1.234.567,89"},
        {"en-US", 2.5, "0.##", "2.5"},
        {"en-US", 2, "0.##", "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Culture(c.culture).format_custom(c.value, c.pattern), c.expected)
            << c.culture << " " << c.value << " " << c.pattern;
    }
    // Takes a number of decimals instead of a pattern. -2.25 is stored exactly, so it is a true
    // tie and goes away from zero to -2.3.
    EXPECT_EQ(Culture("es-ES").format_fixed(16.666, 1), "16,7");
    EXPECT_EQ(Culture("en-US").format_fixed(-2.25, 1), "-2.3");
    EXPECT_EQ(Culture("en-US").format_fixed(3, 0), "3");
}

// The message must hold both the offending character in quotes and the whole pattern. Only these
// parts are searched for, so the wording around them is free to change.
TEST(Culture, CustomPatternWithUnknownCharacterNamesIt) {
    try {
        (void)Culture().format_custom(1.0, "0.0%");
        // Reached only if nothing was thrown; without it the test would pass silently.
        FAIL() << "expected an exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'%'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("0.0%"), std::string::npos) << e.what();
    }
}

// Non-finite values come out as words and skip the rest of the format: no percent sign after
// -Infinity, and no padding from "000".
TEST(Culture, NonFiniteValuesDoNotCrash) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Culture().format_n(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(Culture().format_percent(-inf), "-Infinity");
    EXPECT_EQ(Culture().format_custom(inf, "000"), "Infinity");
}

// The digit count is a minimum that leaves out the sign, so -5 with 3 digits gives -005, and
// longer numbers are never cut. Zero keeps one digit even when none is asked for. The smallest
// 64-bit value is included because its magnitude does not fit in the signed type, so simply
// negating it would overflow.
TEST(Culture, PaddedIntegers) {
    struct Case {
        std::int64_t value;
        int digits;
        const char* expected;
    };
    const Case cases[] = {
        {7, 3, "007"},
        {12, 2, "12"},
        {123, 2, "123"},
        {0, 2, "00"},
        {0, 0, "0"},
        {-5, 3, "-005"},
        {std::numeric_limits<std::int64_t>::min(), 2, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Culture::format_padded(c.value, c.digits), c.expected) << c.value << " " << c.digits;
    }
}

// The fields go in as year, month, day and come out reversed. Day and month are padded to two
// digits and the year to four, so year 999 prints as 0999.
TEST(Culture, DateIsDayMonthYear) {
    EXPECT_EQ(Culture::format_date({2026, 3, 9}), "09-03-2026");
    EXPECT_EQ(Culture::format_date({2026, 12, 31}), "31-12-2026");
    EXPECT_EQ(Culture::format_date({999, 1, 1}), "01-01-0999");
}

TEST(Culture, NamesAndFallback) {
    EXPECT_EQ(Culture("es-ES").name(), "es-ES");
    // An unsupported culture takes the en-US name as well as its format, so name() tells what is
    // in use and not what was asked for.
    EXPECT_EQ(Culture("fr-FR").name(), "en-US");
    EXPECT_EQ(Culture("fr-FR").format_n(1234.5), "1,234.50");
    EXPECT_TRUE(Culture::is_supported("es-ES"));
    // Culture names are matched with their case.
    EXPECT_FALSE(Culture::is_supported("es-es"));
}

// The value equals 0.digits times ten to the power of point, with no zeros at either end of the
// digits. So 0.1 has point 0, and -80000 is 0.8 times 10^5, which gives digits "8" and point 5.
TEST(DecimalDigits, ExactExpansionOfBinaryFractions) {
    // 0.1 is stored as 0.1000000000000000055511151231257827021181583404541015625.
    const auto tenth = platform::exact_decimal_digits(0.1);
    EXPECT_EQ(tenth.digits, "1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(tenth.point, 0);
    const auto small = platform::exact_decimal_digits(std::numeric_limits<double>::denorm_min());
    // The smallest positive double is about 4.94e-324, or 0.494e-323 in this form.
    EXPECT_EQ(small.point, -323);
    EXPECT_EQ(small.digits.size(), 751u);
    EXPECT_EQ(small.digits.substr(0, 6), "494065");
    // With 751 digits in total, this is the last five.
    EXPECT_EQ(small.digits.substr(746), "65625");
    const auto large = platform::exact_decimal_digits(1e23);
    // The nearest double to 1e23 lies just below it, so the expansion has 23 digits starting with
    // nines instead of a single 1.
    EXPECT_EQ(large.digits, "99999999999999991611392");
    EXPECT_EQ(large.point, 23);
    const auto integer = platform::exact_decimal_digits(-80000);
    EXPECT_TRUE(integer.negative);
    EXPECT_EQ(integer.digits, "8");
    EXPECT_EQ(integer.point, 5);
    EXPECT_TRUE(platform::exact_decimal_digits(0.0).is_zero());
}

TEST(DecimalDigits, DigitsReadBackAsTheSameDouble) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 bits(11);
    for (int i = 0; i < 2000; ++i) {
        // Random bit patterns, unlike random numbers from a range, spread over the exponents and
        // both signs.
        const double value = std::bit_cast<double>(bits());
        // Infinities and NaN have no digits to expand, and NaN would not even compare equal to
        // itself.
        if (!std::isfinite(value)) {
            continue;
        }
        const auto number = platform::exact_decimal_digits(value);
        // Writes the number as 0.digits with an exponent, so the point can be passed on unchanged
        // as the exponent.
        const std::string text = std::string(number.negative ? "-" : "") + "0." +
                                 (number.is_zero() ? "0" : number.digits) + "e" +
                                 std::to_string(number.point);
        // Exact equality is intended: the text holds the full stored value, so reading it back
        // leaves nothing to round.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        // With no zeros at either end, a value has just one possible digit string and point.
        EXPECT_TRUE(number.is_zero() || (number.digits.front() != '0' && number.digits.back() != '0'))
            << text;
    }
}

}  // namespace
