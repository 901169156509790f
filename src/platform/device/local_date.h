#pragma once
// A calendar date as the device's clock shows it locally.

namespace platform {

struct LocalDate {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const LocalDate&) const = default;
};

}  // namespace platform
