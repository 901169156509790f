/*
 * Turns numbers and dates into text for two cultures. The double formats share one path:
 * non-finite values leave early as words, the rest become exact decimal digits, are rounded there,
 * and are then laid out with the separators the constructor chose. Standard formats round once,
 * while custom patterns first cut to 15 significant digits, so the two can differ on the same
 * value. Integers and dates take a separate path that ignores the culture.
 */
#include "platform/format/culture.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/format/decimal_digits.h"

namespace platform {

namespace {
// .NET's precision for custom numeric formats of a double.
constexpr int kCustomFormatPrecision = 15;

// NaN has to be tested first: it compares false with 0 and would otherwise come out as "Infinity".
std::string non_finite_text(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}
}  // namespace

Culture::Culture(std::string name) : name_(std::move(name)) {
    // The match is exact, so "es-es" ends up as en-US. The else branch rewrites the name so that
    // name() agrees with the separators in use.
    if (name_ == "es-ES") {
        decimal_separator_ = ',';
        group_separator_ = '.';
        percent_gap_ = "\u00a0";
    } else {
        name_ = "en-US";
    }
}

bool Culture::is_supported(std::string_view name) {
    // Keep this list in step with the constructor: a name added only here would still be turned
    // into en-US.
    return name == "en-US" || name == "es-ES";
}

std::string Culture::group(const std::string& integer) const {
    std::string grouped;
    grouped.reserve(integer.size() + integer.size() / 3);
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A separator goes in when the digits left are a multiple of three; i > 0 keeps it off the
        // front. "1234567" breaks with 6 and 3 digits left, giving "1,234,567".
        if (i > 0 && (integer.size() - i) % 3 == 0) {
            grouped += group_separator_;
        }
        grouped += integer[i];
    }
    return grouped;
}

std::string Culture::format_n(double value, int decimals) const {
    assert(decimals >= 0 && "format_n needs a non-negative number of decimals");
    // Must come before exact_decimal_digits, which asserts a finite value.
    if (!std::isfinite(value)) {
        return non_finite_text(value);
    }
    DecimalDigits number = exact_decimal_digits(value);
    round_to_decimals(number, decimals);
    // A value that rounds to zero shows no sign.
    std::string out = number.negative && !number.is_zero() ? "-" : "";
    out += group(integer_digits(number));
    if (decimals > 0) {
        out += decimal_separator_;
        out += fraction_digits(number, decimals);
    }
    return out;
}

std::string Culture::format_percent(double value, int decimals) const {
    assert(decimals >= 0 && "format_percent needs a non-negative number of decimals");
    if (!std::isfinite(value)) {
        return non_finite_text(value);
    }
    // The scaling by 100 is a shift of the decimal point, not a binary multiplication.
    DecimalDigits number = exact_decimal_digits(value);
    // Shifting before rounding keeps two more digits: 0.125 becomes 12.5 and prints "12.50%",
    // whereas rounding first would give 0.13 and "13.00%".
    scale_by_power_of_ten(number, 2);
    round_to_decimals(number, decimals);
    std::string out = number.negative && !number.is_zero() ? "-" : "";
    out += group(integer_digits(number));
    if (decimals > 0) {
        out += decimal_separator_;
        out += fraction_digits(number, decimals);
    }
    return out + percent_gap_ + "%";
}

std::string Culture::format_fixed(double value, int decimals) const {
    assert(decimals >= 0 && "format_fixed needs a non-negative number of decimals");
    // Zero decimals gives the pattern "0.", which prints no separator because the fraction stays
    // empty.
    return format_custom(value, "0." + std::string(static_cast<std::size_t>(decimals), '0'));
}

// The pattern is read in full before the value is looked at, so a bad pattern throws even for NaN.
// A second '.' or a ',' after the point counts as unsupported too.
std::string Culture::format_custom(double value, std::string_view pattern) const {
    int integer_zeros = 0;
    int fraction_zeros = 0;
    int fraction_places = 0;
    bool seen_point = false;
    bool grouping = false;
    bool seen_zero = false;
    for (char c : pattern) {
        if (c == '.' && !seen_point) {
            seen_point = true;
        } else if (c == ',' && !seen_point) {
            grouping = true;
        } else if (c == '0' || c == '#') {
            if (seen_point) {
                ++fraction_places;
                // Zeros after an optional place still show: .NET counts up to the last '0'.
                if (c == '0') {
                    fraction_zeros = fraction_places;
                }
            } else if (c == '0' || seen_zero) {
                seen_zero = true;
                ++integer_zeros;
            }
        } else {
            throw std::invalid_argument("unsupported character '" + std::string(1, c) +
                                        "' in number pattern \"" + std::string(pattern) + "\"");
        }
    }
    if (!std::isfinite(value)) {
        return non_finite_text(value);
    }
    DecimalDigits number = exact_decimal_digits(value);
    // The order matters: 1.005 is stored slightly below that, 15 digits bring it back to 1.005,
    // and two decimals then give 1.01. format_n skips this step and gives 1.00.
    round_to_significant(number, kCustomFormatPrecision);
    round_to_decimals(number, fraction_places);

    std::string integer = integer_digits(number);
    // A lone zero is dropped so that only the pattern's zeros bring it back: 0.5 is "0.5" with
    // "0.0" but ".5" with "#.0".
    if (integer == "0") {
        integer.clear();
    }
    if (static_cast<int>(integer.size()) < integer_zeros) {
        integer.insert(0, static_cast<std::size_t>(integer_zeros) - integer.size(), '0');
    }
    std::string fraction = fraction_digits(number, fraction_places);
    // Trims optional places only: 1.5 with "0.0##" starts as "500" and stops at "5".
    while (static_cast<int>(fraction.size()) > fraction_zeros && fraction.back() == '0') {
        fraction.pop_back();
    }

    std::string out = number.negative && !number.is_zero() ? "-" : "";
    // Grouping runs after the padding, so filled zeros are grouped as well: 5 with "0,000" gives
    // "0,005".
    out += grouping ? group(integer) : integer;
    if (!fraction.empty()) {
        out += decimal_separator_;
        out += fraction;
    }
    return out;
}

std::string Culture::format_padded(std::int64_t value, int digits) {
    assert(digits >= 0 && "format_padded needs a non-negative width");
    // Through unsigned so that the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    std::string text = std::to_string(magnitude);
    // The width counts digits without the sign and never cuts: -5 at width 3 is "-005", 1234 at
    // width 2 stays "1234".
    if (static_cast<int>(text.size()) < digits) {
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    }
    return value < 0 ? "-" + text : text;
}

std::string Culture::format_date(const LocalDate& date) {
    return format_padded(date.day, 2) + "-" + format_padded(date.month, 2) + "-" +
           format_padded(date.year, 4);
}

}  // namespace platform
