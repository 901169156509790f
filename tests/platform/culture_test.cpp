#include <gtest/gtest.h>

#include "platform/format/culture.h"

using platform::Culture;

TEST(Culture, MoneyFormatPerCulture) {
    struct Case {
        const char* culture;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"en-US", 80000, "80,000.00"}, {"es-ES", 80000, "80.000,00"}, {"en-US", 0, "0.00"},
        {"en-US", -1234567, "-1,234,567.00"}, {"en-US", 999, "999.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Culture(c.culture).format_n(c.value), c.expected) << c.culture << " " << c.value;
    }
}

TEST(Culture, PaddedAndDate) {
    EXPECT_EQ(Culture::format_padded(7, 3), "007");
    EXPECT_EQ(Culture::format_padded(12, 2), "12");
    EXPECT_EQ(Culture::format_date({2026, 3, 9}), "09-03-2026");
}
