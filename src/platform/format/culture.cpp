#include "platform/format/culture.h"

#include <cmath>
#include <cstdio>

namespace platform {

Culture::Culture(std::string name) : name_(std::move(name)) {
    if (name_ == "es-ES") {
        decimal_point_ = ',';
        group_separator_ = '.';
    } else {
        name_ = "en-US";
    }
}

std::string Culture::format_fixed(double value, int decimals) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s(buf);
    for (char& c : s) {
        if (c == '.') {
            c = decimal_point_;
        }
    }
    return s;
}

std::string Culture::format_n(double value, int decimals) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
    std::string digits(buf);
    std::string integer = digits.substr(0, digits.find('.'));
    std::string fraction = decimals > 0 ? digits.substr(digits.find('.') + 1) : "";
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0) {
            grouped += group_separator_;
        }
        grouped += integer[i];
    }
    std::string out = (value < 0 && std::stod(digits) != 0) ? "-" : "";
    out += grouped;
    if (decimals > 0) {
        out += decimal_point_;
        out += fraction;
    }
    return out;
}

std::string Culture::format_percent(double value, int decimals) const {
    std::string n = format_n(value * 100.0, decimals);
    return name_ == "es-ES" ? n + "\u00a0%" : n + "%";
}

std::string Culture::format_padded(std::int64_t value, int digits) {
    char buf[32];
    if (value < 0) {
        std::snprintf(buf, sizeof buf, "-%0*lld", digits, static_cast<long long>(-value));
    } else {
        std::snprintf(buf, sizeof buf, "%0*lld", digits, static_cast<long long>(value));
    }
    return buf;
}

std::string Culture::format_date(const LocalDate& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date.day, date.month, date.year);
    return buf;
}

}  // namespace platform
