/*
 * Checks how settings reach the game from a JSON file and from the command line, and what is said
 * when either is wrong. File tests write JSON into a folder made afresh for the test, load it and
 * compare the fields; command line tests go through a helper that builds the argument array and
 * hands it to the parser. Both routes meet where parsed options name a settings file and the
 * resolver merges the two, with the command line winning. Failures are judged by fragments of the
 * exception's message, so the wording of those messages is part of what is pinned here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/settings/options.h"
#include "platform/settings/settings.h"
#include "platform/settings/settings_error.h"

namespace fs = std::filesystem;
using platform::Options;
using platform::Settings;
using platform::SettingsError;

namespace {

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name together keep apart tests that run at the same time
        // in separate processes, since TearDown deletes the whole folder.
        dir_ = fs::temp_directory_path() / ("circuito-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each call reuses the same file name, so a second write replaces the first and a path
    // returned earlier then leads to the new text. The stream is a temporary that closes at the
    // end of its statement, which puts the text on disk before the path is returned.
    fs::path write(const std::string& text) {
        const fs::path path = dir_ / "settings.json";
        std::ofstream(path) << text;
        return path;
    }

    fs::path dir_;
};

// Puts a program name in front, as argv[0] would be, so tests list only the real arguments. The
// vector is taken by value because the insertion changes it.
Options parse(std::vector<const char*> args) {
    args.insert(args.begin(), "circuito");
    return platform::parse_options(static_cast<int>(args.size()), args.data());
}

// Turns the outcome into text the table test can search. The fallback "(no error)" contains none
// of the expected fragments, so a command line that is wrongly accepted fails the search as well.
std::string parse_error(std::vector<const char*> args) {
    try {
        parse(std::move(args));
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(SettingsFile, ReadsEveryKeyAndKeepsDefaultsForTheRest) {
    const Settings s = platform::load_settings(write(R"({
        "ads_application_id": "app-1", "ads_rewarded_unit_id": "unit-1",
        "service_host": "https://example.test", "service_ca_file": "/etc/ca.pem",
        "save_pass_phrase": "hunter2", "data_folder": "/tmp/x", "culture": "es-ES",
        "backend": "headless", "frame_rate": 60, "package_identifier": "org.test.game",
        "open_urls_externally": true, "url_opener": "/usr/bin/true"})"));
    EXPECT_EQ(s.ads_application_id, "app-1");
    EXPECT_EQ(s.ads_rewarded_unit_id, "unit-1");
    EXPECT_EQ(s.service_host, "https://example.test");
    EXPECT_EQ(s.service_ca_file, fs::path("/etc/ca.pem"));
    EXPECT_EQ(s.save_pass_phrase, "hunter2");
    EXPECT_EQ(s.data_folder, fs::path("/tmp/x"));
    EXPECT_EQ(s.culture, "es-ES");
    EXPECT_EQ(s.backend, "headless");
    EXPECT_EQ(s.frame_rate, 60);
    EXPECT_EQ(s.package_identifier, "org.test.game");
    EXPECT_TRUE(s.open_urls_externally);
    EXPECT_EQ(s.url_opener, "/usr/bin/true");

    const Settings partial = platform::load_settings(write(R"({"culture": "es-ES"})"));
    EXPECT_EQ(partial.culture, "es-ES");
    // Compared with a default-constructed Settings instead of a literal, so changing a default
    // does not break this test.
    EXPECT_EQ(partial.frame_rate, Settings{}.frame_rate);
    EXPECT_EQ(partial.service_host, Settings{}.service_host);
    EXPECT_FALSE(partial.open_urls_externally);
}

TEST_F(SettingsFile, BadFilesNameTheFaultAndNeverTheSecret) {
    struct Case {
        const char* text;
        const char* must_mention;
    };
    // The rows cover an unknown key, values of the wrong type, a fraction where a whole number is
    // wanted, values of the right type that are not accepted, a top level that is not an object,
    // and text cut short. Fragments with escaped quotes demand the key in quotes, not just the
    // bare word.
    const Case cases[] = {
        {R"({"cultura": "es-ES"})", "\"cultura\""},
        {R"({"frame_rate": "fast"})", "\"frame_rate\""},
        {R"({"frame_rate": 2.5})", "\"frame_rate\""},
        {R"({"frame_rate": 0})", "frame_rate"},
        {R"({"backend": "vulkan"})", "vulkan"},
        {R"({"culture": "fr-FR"})", "fr-FR"},
        {R"({"open_urls_externally": "yes"})", "\"open_urls_externally\""},
        {R"({"save_pass_phrase": 12345678})", "\"save_pass_phrase\""},
        {R"(["not", "an", "object"])", "JSON object"},
        {R"({"culture": )", "not valid JSON"},
    };
    for (const auto& c : cases) {
        const fs::path path = write(c.text);
        try {
            platform::load_settings(path);
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const SettingsError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.must_mention), std::string::npos) << message;
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
            // Only the pass phrase row holds this number: its message has to name the key and the
            // file without repeating the value.
            EXPECT_EQ(message.find("12345678"), std::string::npos) << message;
        }
    }
    EXPECT_THROW(platform::load_settings(dir_ / "missing.json"), SettingsError);
}

TEST(Options, ParsesEveryOptionInBothSpellings) {
    // Mixes "--name value" with "--name=value". The race "008" has to stay text, since reading it
    // as a number would lose the zeros, and "secret words" is one argument despite its space.
    const Options o = parse({"--headless", "--script",   "run.txt",   "--data-dir=/tmp/d", "--settings",
                             "s.json",     "--culture",  "es-ES",     "--frame-rate=60",   "--race",
                             "008",        "--autoplay", "--demo",    "--screenshot",      "shot.png",
                             "--frames",   "120",        "--seed=42", "--pass-phrase",     "secret words",
                             "--help"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, fs::path("run.txt"));
    EXPECT_EQ(o.data_dir, fs::path("/tmp/d"));
    EXPECT_EQ(o.settings_file, fs::path("s.json"));
    EXPECT_EQ(o.culture, "es-ES");
    EXPECT_EQ(o.frame_rate, 60);
    EXPECT_EQ(o.race, "008");
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.screenshot, fs::path("shot.png"));
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.pass_phrase, "secret words");
    EXPECT_TRUE(o.help);

    const Options none = parse({});
    EXPECT_FALSE(none.headless || none.autoplay || none.demo || none.help);
    EXPECT_FALSE(none.script || none.frames || none.seed || none.pass_phrase);
}

TEST(Options, BadCommandLinesNameTheOption) {
    struct Case {
        std::vector<const char*> args;
        const char* must_mention;
    };
    // Numbers are refused as a whole: "60fps" must not pass as 60, and the long seed is beyond
    // what 64 bits can hold. The last three rows are about the value itself: absent, empty after
    // the equals sign, and given to a flag that takes none.
    const Case cases[] = {
        {{"--windowed"}, "--windowed"},
        {{"-x"}, "-x"},
        {{"--frame-rate", "fast"}, "--frame-rate"},
        {{"--frame-rate", "0"}, "--frame-rate"},
        {{"--frame-rate", "60fps"}, "60fps"},
        {{"--frames", "-1"}, "--frames"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--culture", "de-DE"}, "de-DE"},
        {{"--script"}, "--script needs a value"},
        {{"--data-dir="}, "--data-dir"},
        {{"--headless=yes"}, "--headless takes no value"},
    };
    for (const auto& c : cases) {
        const std::string message = parse_error(c.args);
        EXPECT_NE(message.find(c.must_mention), std::string::npos) << c.args.front() << ": " << message;
    }
}

TEST_F(SettingsFile, CommandLineOverridesTheFile) {
    // Kept as a named string because both parse calls below take its c_str(), which is valid only
    // while the string lives.
    const std::string file = write(R"({"culture": "es-ES", "frame_rate": 60, "backend": "sdl",
                                       "save_pass_phrase": "from-file", "data_folder": "/from/file"})")
                                 .string();
    // Shows first that the file's values do arrive; otherwise the overrides below could pass with
    // a file that was ignored.
    const Settings from_file = platform::resolve_settings(parse({"--settings", file.c_str()}));
    EXPECT_EQ(from_file.culture, "es-ES");
    EXPECT_EQ(from_file.backend, "sdl");

    // Each value here differs from the file's, so every expectation tells which source won. The
    // backend has no option of its own in this list: --headless is what turns "sdl" into
    // "headless".
    const Settings s = platform::resolve_settings(
        parse({"--settings", file.c_str(), "--headless", "--culture", "en-US", "--frame-rate", "25",
               "--pass-phrase", "cli", "--data-dir", "/from/cli"}));
    EXPECT_EQ(s.culture, "en-US");
    EXPECT_EQ(s.frame_rate, 25);
    EXPECT_EQ(s.backend, "headless");
    EXPECT_EQ(s.save_pass_phrase, "cli");
    EXPECT_EQ(s.data_folder, fs::path("/from/cli"));
}

TEST(Settings, DescribeMasksThePassPhrase) {
    Settings s;
    EXPECT_NE(platform::describe(s).find("save_pass_phrase=(game default)"), std::string::npos);
    s.save_pass_phrase = "correct horse battery";
    s.culture = "es-ES";
    const std::string text = platform::describe(s);
    // Searches for the beginning of the phrase only, so a description that printed it cut short
    // would be caught too.
    EXPECT_EQ(text.find("correct horse"), std::string::npos) << text;
    EXPECT_NE(text.find("save_pass_phrase=(set)"), std::string::npos) << text;
    EXPECT_NE(text.find("culture=es-ES"), std::string::npos) << text;
}

TEST(Options, UsageListsEveryOption) {
    const std::string usage = platform::options_usage("circuito");
    // This list is kept by hand: a new option has to be added here for its place in the usage text
    // to be checked.
    for (const char* name :
         {"--headless", "--script", "--data-dir", "--settings", "--culture", "--frame-rate", "--race",
          "--autoplay", "--demo", "--screenshot", "--frames", "--seed", "--pass-phrase", "--help"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

}  // namespace
