/*
 * Expands a double into its exact decimal digits, then rounds and reads them as text without
 * further binary arithmetic. Both public roundings work out how many digits to keep and leave the
 * cut to one helper. Results are stored without leading or trailing zeros, and zero is an empty
 * string with point 0; the functions that read the digits put the missing zeros back.
 */
#include "platform/format/decimal_digits.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace platform {

namespace {
// Only leading zeros move the point: 0.0625 arrives as "00625" with point 1 and leaves as "625"
// with point -1.
void strip_zeros(DecimalDigits& number) {
    std::size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        number.digits.clear();
        number.point = 0;
        return;
    }
    number.digits.erase(0, first);
    number.point -= static_cast<int>(first);
    number.digits.erase(number.digits.find_last_not_of('0') + 1);
}

// Cuts the digit string to `keep` digits (may be <= 0) and rounds the cut half away from zero.
void round_at(DecimalDigits& number, int keep) {
    if (number.is_zero() || keep >= static_cast<int>(number.digits.size())) {
        return;
    }
    // The cut lies at least one place before the first digit, so the value is under a tenth of the
    // last kept place and becomes zero.
    if (keep < 0) {
        number.digits.clear();
        number.point = 0;
        return;
    }
    // One digit decides, since the digits are exact and the sign is held apart. With keep 0 it is
    // the first digit: 0.5 to no decimals becomes 1.
    const bool round_up = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (round_up) {
        int i = keep - 1;
        // Carries through nines: 9.96875 to one decimal keeps "99", turns it into "00", then gains
        // a leading '1' and a higher point, giving 10.
        while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
            number.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            number.digits.insert(number.digits.begin(), '1');
            ++number.point;
        } else {
            ++number.digits[static_cast<std::size_t>(i)];
        }
    }
    strip_zeros(number);
}
}  // namespace

DecimalDigits exact_decimal_digits(double value) {
    assert(std::isfinite(value) && "exact_decimal_digits needs a finite value");
    DecimalDigits number;
    // Also true for -0.0, so callers check is_zero() before they print a minus.
    number.negative = std::signbit(value);
    // A binary fraction of k bits has exactly k decimal fraction digits: print just those.
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(value), &exponent);
    // Scaling by 2^53 makes the whole mantissa an integer; its trailing zero bits need no
    // decimals. For 0.375 the exponent is -1 and 51 bits are zero, so 53 + 1 - 51 = 3 digits.
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    const int fraction_bits = bits == 0 ? 0 : std::max(0, 53 - exponent - std::countr_zero(bits));
    // The largest double has 309 digits before the point, so 320 leaves room for them, the point
    // and the terminator.
    std::vector<char> buffer(static_cast<std::size_t>(fraction_bits) + 320);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", fraction_bits, std::fabs(value));
    std::string text(buffer.data());
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        number.point = static_cast<int>(text.size());
        number.digits = text;
    } else {
        number.point = static_cast<int>(dot);
        number.digits = text.substr(0, dot) + text.substr(dot + 1);
    }
    strip_zeros(number);
    return number;
}

void round_to_significant(DecimalDigits& number, int count) {
    assert(count > 0 && "a significant-digit count must be positive");
    round_at(number, count);
}

void round_to_decimals(DecimalDigits& number, int decimals) {
    assert(decimals >= 0 && "decimals cannot be negative");
    // The first `point` digits are the integer part, so the count to keep starts there; it goes
    // negative for tiny values.
    round_at(number, number.point + decimals);
}

std::string integer_digits(const DecimalDigits& number) {
    if (number.point <= 0) {
        return "0";
    }
    std::string out = number.digits.substr(0, static_cast<std::size_t>(number.point));
    // Restores stripped zeros: 80000 is held as "8" with point 5.
    out.resize(static_cast<std::size_t>(number.point), '0');
    return out;
}

std::string fraction_digits(const DecimalDigits& number, int decimals) {
    std::string out;
    out.reserve(static_cast<std::size_t>(decimals));
    for (int i = 0; i < decimals; ++i) {
        // A negative index is a zero between the point and the first digit. Digits beyond
        // `decimals` are simply left out, so round first.
        const int index = number.point + i;
        const bool inside = index >= 0 && index < static_cast<int>(number.digits.size());
        out += inside ? number.digits[static_cast<std::size_t>(index)] : '0';
    }
    return out;
}

}  // namespace platform
