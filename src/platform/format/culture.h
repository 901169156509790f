#pragma once
// Culture-aware formatting of the few .NET-style patterns the game uses.
#include <cstdint>
#include <string>

#include "platform/services.h"

namespace platform {

class Culture {
public:
    // "en-US" (default) or "es-ES"; unknown names fall back to "en-US".
    explicit Culture(std::string name = "en-US");
    const std::string& name() const { return name_; }

    // "{0:n}": group separators and two decimals ("80,000.00" / "80.000,00").
    std::string format_n(double value, int decimals = 2) const;
    // "{0:P2}": value x 100 with two decimals and the culture's percent placement.
    std::string format_percent(double value, int decimals = 2) const;
    // "{0:0.0}" and friends: fixed decimals, no grouping.
    std::string format_fixed(double value, int decimals) const;
    // "000" / "{0:00}": zero-padded integer.
    static std::string format_padded(std::int64_t value, int digits);
    // "dd-MM-yyyy"
    static std::string format_date(const LocalDate& date);

private:
    std::string name_;
    char decimal_point_ = '.';
    char group_separator_ = ',';
};

}  // namespace platform
