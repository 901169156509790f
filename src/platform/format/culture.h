#pragma once
// Culture-aware formatting of the few .NET-style patterns the game uses, with .NET's rounding:
// half away from zero on the decimal value. Standard formats ("n", "P2") round the exact
// decimal digits of the double; custom patterns ("000", "0.0") first keep 15 significant
// digits, as .NET does for custom numeric formats on doubles.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device/local_date.h"

namespace platform {

class Culture {
  public:
    // "en-US" (default) or "es-ES"; unknown names fall back to "en-US".
    explicit Culture(std::string name = "en-US");
    const std::string& name() const { return name_; }
    static bool is_supported(std::string_view name);

    // "{0:n}": group separators and two decimals ("80,000.00" / "80.000,00").
    std::string format_n(double value, int decimals = 2) const;
    // "$ {0:n}", the game's money text.
    std::string format_money(double value) const { return "$ " + format_n(value); }
    // "{0:P2}": value x 100 with two decimals and the culture's percent placement
    // ("12.50%" / "12,50 %" with a no-break space).
    std::string format_percent(double value, int decimals = 2) const;
    // "{0:0.0}" and friends: fixed decimals, no grouping.
    std::string format_fixed(double value, int decimals) const;
    // A custom numeric pattern of '0' (digit), '#' (optional digit), one '.' and ',' (grouping):
    // "000", "00", "0.0", "0.", "#,##0.00". Throws std::invalid_argument naming anything else.
    std::string format_custom(double value, std::string_view pattern) const;
    // "000" / "{0:00}": zero-padded integer.
    static std::string format_padded(std::int64_t value, int digits);
    // "dd-MM-yyyy"
    static std::string format_date(const LocalDate& date);

    char decimal_separator() const { return decimal_separator_; }
    char group_separator() const { return group_separator_; }

  private:
    std::string group(const std::string& integer) const;

    std::string name_;
    char decimal_separator_ = '.';
    char group_separator_ = ',';
    // Between the number and '%': nothing for en-US, a no-break space for es-ES.
    std::string percent_gap_;
};

}  // namespace platform
