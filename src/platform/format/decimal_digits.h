#pragma once
// Exact decimal digits of a double and .NET-style rounding on them (half away from zero on the
// decimal value), so that formatting does not inherit printf's round-half-even on binary ties.
#include <string>

namespace platform {

struct DecimalDigits {
    bool negative = false;
    // Significant digits without leading zeros; empty for zero.
    std::string digits;
    // Position of the decimal point: value = 0.digits x 10^point.
    int point = 0;

    bool is_zero() const { return digits.empty(); }
};

// Every decimal digit of a finite double (a double's binary fraction always ends in decimal).
DecimalDigits exact_decimal_digits(double value);

// Keeps at most `count` significant digits, rounding half away from zero.
void round_to_significant(DecimalDigits& number, int count);

// Keeps `decimals` digits after the point, rounding half away from zero.
void round_to_decimals(DecimalDigits& number, int decimals);

// Multiplies by 10^exponent exactly (a shift of the point).
inline void scale_by_power_of_ten(DecimalDigits& number, int exponent) {
    if (!number.is_zero()) {
        number.point += exponent;
    }
}

// The integer part's digits ("0" when below one) and `decimals` fraction digits, zero-filled.
std::string integer_digits(const DecimalDigits& number);
std::string fraction_digits(const DecimalDigits& number, int decimals);

}  // namespace platform
