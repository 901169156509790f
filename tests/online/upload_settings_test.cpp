// The upload's host, CA file and time limits come from the settings and reach the HTTP client.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/net/http_client.h"
#include "platform/services.h"
#include "platform/settings/settings_error.h"
#include "service/service_fixture.h"

namespace {

// Each call replaces the same settings.json. The stream is a temporary that closes at the end of
// its statement, so the text is on disk before the path is returned.
std::filesystem::path write(const service_test::TempDir& dir, const std::string& text) {
    const auto path = dir.path() / "settings.json";
    std::ofstream(path) << text;
    return path;
}

TEST(UploadSettings, TimeLimitsAndCaFileReachTheClient) {
    service_test::TempDir dir("settings");
    // Two different numbers, so swapped limits would be noticed.
    const auto settings = platform::load_settings(write(
        dir,
        R"({"service_ca_file": "/x/cert.pem", "service_connect_timeout_ms": 700, "service_timeout_ms": 900})"));
    platform::Services services(settings);
    const auto& options = services.http().options();
    EXPECT_EQ(options.ca_file, "/x/cert.pem");
    EXPECT_EQ(options.connect_timeout_ms, 700);
    EXPECT_EQ(options.total_timeout_ms, 900);
}

TEST(UploadSettings, DefaultsAreAFewSecondsAndBadLimitsAreRefused) {
    const platform::Settings defaults;
    // Only bounds are checked, so the defaults can be tuned: at least one second to connect, at
    // most ten in total.
    EXPECT_GE(defaults.service_connect_timeout_ms, 1000);
    EXPECT_LE(defaults.service_timeout_ms, 10000);
    service_test::TempDir dir("settings");
    // A zero, a negative number, a number written as a string and a fraction: each must be
    // refused, not rounded or converted.
    for (const char* text : {R"({"service_timeout_ms": 0})", R"({"service_connect_timeout_ms": -5})",
                             R"({"service_timeout_ms": "5000"})", R"({"service_timeout_ms": 1.5})"}) {
        EXPECT_THROW(platform::load_settings(write(dir, text)), platform::SettingsError) << text;
    }
}

}  // namespace
