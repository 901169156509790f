/*
 * Checks the data folder, the device identifier, opening links, random draws, and the Services
 * object that is set up from Settings and hands out device, culture, screen, HTTP and adverts.
 * Tests that touch the disk use DeviceFiles for a folder of their own, and ScopedEnv changes the
 * environment for the folder lookup. Links are opened with a small shell script that reports back
 * through a file, which read_when_written() waits for. HTTP goes to a loopback server, and its
 * completions reach the caller through begin_frame().
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "net_loopback_server.h"
#include "platform/ads/ads_sdk.h"
#include "platform/device/device_identity.h"
#include "platform/device/url_launch.h"
#include "platform/format/culture.h"
#include "platform/net/http_client.h"
#include "platform/services.h"

namespace fs = std::filesystem;
using platform::Device;
using platform::Random;

namespace {

class DeviceFiles : public ::testing::Test {
  protected:
    // Process id and test name keep tests running side by side in separate folders. The folder is
    // emptied first because a crashed run with the same process id may have left one.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("circuito-services-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    // A null value removes the variable. The old value is copied before setenv, which may
    // overwrite the storage getenv pointed to; name is kept as a pointer and has to outlive the
    // object, as literals do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Waits for the marker, not for path: the shell creates the output file before printf has written
// to it, and the script touches the marker last. Gives up after about 500 x 20 ms = 10 s and
// returns what is there, an empty string if the file is missing.
std::string read_when_written(const fs::path& path) {
    // The opener runs as a separate process; wait for it to finish writing.
    for (int i = 0; i < 500 && !fs::exists(path.string() + ".done"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DeviceFiles, DataFolderFollowsXdgThenHomeAndIsCreatedWhenAsked) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
        Device device;
        EXPECT_FALSE(fs::exists(dir_ / "xdg" / "circuito"));
        EXPECT_EQ(device.persistent_data_path(), dir_ / "xdg" / "circuito");
        EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "circuito"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", (dir_ / "home").c_str());
        Device device;
        EXPECT_EQ(device.persistent_data_path(), dir_ / "home" / ".local" / "share" / "circuito");
        EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".local" / "share" / "circuito"));
    }
    // An explicit path wins over the environment and is used as it stands, with no circuito folder
    // added under it.
    Device device;
    device.set_persistent_data_path(dir_ / "a" / "b");
    EXPECT_EQ(device.persistent_data_path(), dir_ / "a" / "b");
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b"));
}

TEST(DeviceIdentity, Fnv1aMatchesPublishedVectors) {
    EXPECT_EQ(platform::fnv1a_64(""), 0xcbf29ce484222325ull);
    // FNV-1a xors each byte in before multiplying by the prime; FNV-1 does it the other way round
    // and gives other values here.
    EXPECT_EQ(platform::fnv1a_64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(platform::fnv1a_64("foobar"), 0x85944171f73967e8ull);
}

TEST(DeviceIdentity, IdentifierIsStableHexAndHidesTheMachineId) {
    const std::string id = platform::device_identifier_from_machine_id("4f2c8d0e9a1b4c3d8e7f6a5b4c3d2e1f\n");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_NE(id, "4f2c8d0e9a1b4c3d8e7f6a5b4c3d2e1f");
    EXPECT_NE(id.substr(0, 16), id.substr(16));
    EXPECT_EQ(platform::device_identifier_from_machine_id("4f2c8d0e9a1b4c3d8e7f6a5b4c3d2e1f"), id);
    EXPECT_NE(platform::device_identifier_from_machine_id("4f2c8d0e9a1b4c3d8e7f6a5b4c3d2e10"), id);
    // systemd keeps the word uninitialized in the machine-id file until the first boot sets an id.
    // Hashing it, or a blank line, would give different machines the same identifier.
    for (const char* unset : {"", " \n", "uninitialized\n"}) {
        EXPECT_EQ(platform::device_identifier_from_machine_id(unset), "n/a") << '"' << unset << '"';
    }
}

TEST_F(DeviceFiles, IdentifierComesFromTheFirstUsableFile) {
    // The temporary streams close at the end of their statements, so the files are complete before
    // they are read.
    std::ofstream(dir_ / "empty") << "\n";
    std::ofstream(dir_ / "good") << "0123456789abcdef0123456789abcdef\n";
    EXPECT_EQ(platform::read_device_identifier({dir_ / "missing", dir_ / "empty", dir_ / "good"}),
              platform::device_identifier_from_machine_id("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(platform::read_device_identifier({dir_ / "missing", dir_ / "empty"}), "n/a");
}

TEST(UrlLaunch, OnlyCleanWebAndStoreLinks) {
    struct Case {
        const char* url;
        bool launchable;
    };
    // The scheme is matched without regard to case and needs something after its slashes. Links
    // with a space, tab or line break are refused, and so is a leading dash, which a program could
    // read as an option.
    const Case cases[] = {
        {"https://example.test/page?a=1&b=2", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://EXAMPLE.TEST", true},
        {"market://details?id=com.circuito.game", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.test", false},
        {"-https://example.test", false},
        {"https://example.test/a b", false},
        {"https://example.test/\nsecond", false},
        {"https://example.test/\t", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::is_launchable_url(c.url), c.launchable) << c.url;
    }
}

TEST_F(DeviceFiles, OpenUrlRecordsEveryUrlAndLaunchesOnlyWhenAllowed) {
    const fs::path out = dir_ / "argv.txt";
    const fs::path script = dir_ / "opener.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\ntouch '"
                          << out.string() << ".done'\n";
    fs::permissions(script, fs::perms::owner_all);

    Device device;
    // No opener set: recorded only.
    EXPECT_FALSE(device.open_url("https://example.test/"));
    device.set_url_opener(script.string());
    EXPECT_FALSE(device.open_url("file:///etc/passwd"));
    // Shell syntax reaches the opener untouched, as one argument.
    const std::string tricky = "https://example.test/?q=$(id)&r=`id`;true|x'\"";
    EXPECT_TRUE(device.open_url(tricky));
    // The 1 is the argument count, so the URL arrived whole; had a shell read it, $(id) would have
    // been replaced and the text cut at the semicolon.
    EXPECT_EQ(read_when_written(out), "1\n" + tricky + "\n");

    const std::vector<std::string> expected = {"https://example.test/", "file:///etc/passwd", tricky};
    EXPECT_EQ(device.opened_urls(), expected);

    // A program that can't be started is reported to the caller as false, not just lost in a child
    // process.
    device.set_url_opener((dir_ / "no-such-opener").string());
    EXPECT_FALSE(device.open_url("https://example.test/"));
}

TEST(Device, QuitAndPinnedDate) {
    Device device;
    EXPECT_FALSE(device.quit_requested());
    device.quit();
    EXPECT_TRUE(device.quit_requested());

    device.set_today({2026, 2, 28});
    EXPECT_EQ(device.today(), (platform::LocalDate{2026, 2, 28}));
    device.set_today({0, 0, 0});
    const platform::LocalDate now = device.today();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
}

TEST(Random, SameSeedSameDraws) {
    Random a(42);
    Random b(42);
    Random c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000000);
        EXPECT_EQ(x, b.range(0, 1000000));
        // c has to draw as often as a and b to stay in step. One different number in 100 is
        // enough, since two seeds may agree by chance now and then.
        differs |= x != c.range(0, 1000000);
        EXPECT_EQ(a.range(0.0f, 1.0f), b.range(0.0f, 1.0f));
        (void)c.range(0.0f, 1.0f);
    }
    EXPECT_TRUE(differs);
    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.range(0, INT_MAX), b.range(0, INT_MAX));
}

TEST(Random, IntegerRangeExcludesItsMaximum) {
    struct Case {
        int min;
        int max_exclusive;
    };
    const Case cases[] = {{0, 3}, {-2, 2}, {1, 4}, {5, 6}};
    Random random(1);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int x = random.range(c.min, c.max_exclusive);
            ASSERT_GE(x, c.min);
            ASSERT_LT(x, c.max_exclusive);
            seen.insert(x);
        }
        // The seed is fixed, so the outcome is repeatable, and 2000 draws are plenty for at most 4
        // values: -2..2 gives -2, -1, 0 and 1.
        EXPECT_EQ(static_cast<int>(seen.size()), c.max_exclusive - c.min) << c.min << ".." << c.max_exclusive;
    }
    // An empty or reversed range gives its minimum.
    EXPECT_EQ(random.range(4, 4), 4);
    EXPECT_EQ(random.range(4, 1), 4);
    for (int i = 0; i < 100; ++i) {
        // The span here is 2^32 - 1, too wide for an int, so it has to be worked out in a wider or
        // unsigned type.
        const int x = random.range(INT_MIN, INT_MAX);
        EXPECT_LT(x, INT_MAX);
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    EXPECT_EQ(Random::scale_step(0.1f, 0.6f, 0), 0.1f);
    EXPECT_EQ(Random::scale_step(0.1f, 0.6f, Random::kFloatSteps), 0.6f);
    EXPECT_EQ(Random::scale_step(0.6f, 0.1f, Random::kFloatSteps), 0.1f);
    EXPECT_FLOAT_EQ(Random::scale_step(0.0f, 1.0f, Random::kFloatSteps / 2), 0.5f);
    // A paint digit, as the game draws it: the integer part of 10 x r for r in [0.1, 0.6].
    EXPECT_EQ(static_cast<int>(10.0f * Random::scale_step(0.1f, 0.6f, Random::kFloatSteps)), 6);

    Random random(3);
    float low = 1;
    float high = 0;
    for (int i = 0; i < 5000; ++i) {
        const float r = random.range(0.1f, 0.9f);
        ASSERT_GE(r, 0.1f);
        ASSERT_LE(r, 0.9f);
        low = std::min(low, r);
        high = std::max(high, r);
        const float reversed = random.range(5.0f, -5.0f);
        ASSERT_GE(reversed, -5.0f);
        ASSERT_LE(reversed, 5.0f);
    }
    EXPECT_LT(low, 0.11f);
    EXPECT_GT(high, 0.89f);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
}

TEST_F(DeviceFiles, ServicesTakeTheSettingsOver) {
    platform::Settings settings;
    settings.culture = "es-ES";
    settings.data_folder = dir_ / "data";
    settings.package_identifier = "org.example.circuito";
    settings.frame_rate = 60;
    settings.url_opener = "/bin/false";
    platform::Services services(settings);
    // Held across apply() below, which therefore has to change the culture in place, not replace
    // the object.
    const platform::Culture& held = services.culture();
    EXPECT_EQ(services.culture().name(), "es-ES");
    EXPECT_EQ(services.culture().format_n(80000), "80.000,00");
    EXPECT_EQ(services.device().persistent_data_path(), dir_ / "data");
    EXPECT_EQ(services.device().package_identifier(), "org.example.circuito");
    EXPECT_EQ(services.screen().target_frame_rate(), 60);
    EXPECT_EQ(services.settings().package_identifier, "org.example.circuito");
    // An opener is named but not allowed: nothing is started.
    EXPECT_FALSE(services.device().open_url("https://example.test/"));

    settings.open_urls_externally = true;
    settings.url_opener = "/bin/true";
    settings.culture = "en-US";
    services.apply(settings);
    EXPECT_EQ(held.format_n(80000), "80,000.00") << "a reference to the culture stays valid";
    EXPECT_TRUE(services.device().open_url("https://example.test/"));
    EXPECT_EQ(services.device().opened_urls().size(), 2u);
}

TEST(Services, BeginFrameDeliversHttpCompletionsAndAdvancesAdverts) {
    platform::Settings settings;
    settings.service_ca_file = "/etc/circuito/ca.pem";
    platform::Services services(settings);
    EXPECT_EQ(services.http().options().ca_file, fs::path("/etc/circuito/ca.pem"));

    net_test::LoopbackServer server(net_test::CannedReply{200, "\"OK\""});
    std::string reply;
    platform::HttpRequest request =
        services.http().get(server.url("/ping"), [&](const platform::HttpResponse& r) { reply = r.text; });
    platform::RewardedAd ad = services.ads().create_rewarded_ad("unit");
    bool loaded = false;
    ad.on_loaded([&] { loaded = true; });
    ad.request();
    // The callback is delivered by begin_frame(), so the loop has to keep calling it while the
    // reply is on its way; it gives up after about 2000 x 5 ms = 10 s.
    for (int frame = 0; frame < 2000 && !request.done(); ++frame) {
        services.begin_frame(1.0f / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(reply, "\"OK\"");
    // The loop may end after a single frame of 1/30 s, so a full second is added for the advert to
    // finish loading.
    services.begin_frame(1.0f);
    EXPECT_TRUE(loaded);
}

}  // namespace
