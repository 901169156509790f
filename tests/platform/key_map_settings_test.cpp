// The key map in the settings file: read with the other settings, saved into the file without
// losing its other keys, and edited through the settings screen's editor (save or drop).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/settings/key_map_settings.h"
#include "platform/settings/settings.h"
#include "platform/settings/settings_error.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Gives each test a folder of its own under the system's temporary folder, where its settings file
// is written, read back raw or as JSON, and removed at the end.
class KeyMapSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests apart when they run at the same time in
        // several processes.
        dir_ = fs::temp_directory_path() / ("circuito-keys-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The name is the same on each call, so a second write in one test replaces the first file.
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned.
    fs::path write(const std::string& text) {
        const fs::path path = dir_ / "settings.json";
        std::ofstream(path) << text;
        return path;
    }
    // Returns the bytes as they are, for files that are not valid JSON and would make read()
    // throw.
    static std::string read_text(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static nlohmann::json read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    }

    fs::path dir_;
};

TEST_F(KeyMapSettingsTest, TheSettingsFileBindsKeysAndLeftOutActionsKeepTheirDefaults) {
    const Settings s =
        load_settings(write(R"({"culture": "es-ES", "keys": {"throttle": ["I"], "camera": ["V", "F2"]}})"));
    EXPECT_EQ(s.keys.key(Action::throttle, 0), Key::i);
    // An action that is listed gets exactly the keys in its list: with only "I" given, slot 1 is
    // empty instead of keeping the default W.
    EXPECT_EQ(s.keys.key(Action::throttle, 1), std::nullopt);
    EXPECT_EQ(s.keys.key(Action::camera, 0), Key::v);
    EXPECT_EQ(s.keys.key(Action::camera, 1), Key::f2);
    EXPECT_EQ(s.keys.key(Action::brake, 0), Key::down);
    EXPECT_EQ(s.culture, "es-ES");
    EXPECT_EQ(s.source_file, dir_ / "settings.json");
}

TEST_F(KeyMapSettingsTest, BadKeyEntriesNameWhatIsWrong) {
    // A fragment placed between braces to make a whole settings file, and the text that the error
    // must contain.
    struct Case {
        const char* keys;
        const char* says;
    };
    const Case cases[] = {
        {R"("keys": ["Up"])", "\"keys\" has the wrong type"},
        {R"("keys": {"fly": ["F"]})", "unknown action \"fly\""},
        {R"("keys": {"brake": ["Hyper"]})", "unknown key \"Hyper\""},
        {R"("keys": {"brake": [7]})", "unknown key 7"},
        {R"("keys": {"brake": "S"})", "at most two key names"},
        {R"("keys": {"brake": ["S", "K", "L"]})", "at most two key names"},
        {R"("keys": {"pause": ["Escape"]})", "cannot use Escape"},
    };
    for (const Case& c : cases) {
        const fs::path path = write(std::string("{") + c.keys + "}");
        try {
            (void)load_settings(path);
            // Reached only when the bad entry loads. It is a non-fatal failure, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted " << c.keys;
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // The message must name the file as well as the bad entry.
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(KeyMapSettingsTest, SavingKeepsTheFilesOtherSettingsAndReadsBackTheSame) {
    const fs::path path = write(R"({"culture": "es-ES", "frame_rate": 60, "keys": {"boost": ["B"]}})");
    // The map starts from the defaults and not from the file, so the equality check below also
    // shows that the file's own "boost" binding is replaced by the saved one.
    KeyMap map = KeyMap::defaults();
    map.set(Action::reset, 0, Key::t);
    map.set(Action::steer_left, 1, std::nullopt);
    save_key_map(path, map);
    const nlohmann::json j = read(path);
    EXPECT_EQ(j.at("culture"), "es-ES");
    EXPECT_EQ(j.at("frame_rate"), 60);
    EXPECT_EQ(j.at("keys").at("reset"), nlohmann::json::array({"T"}));
    // Slot 1 was cleared above, so the list holds one name: an empty slot is left out and not
    // written as a null.
    EXPECT_EQ(j.at("keys").at("steer_left"), nlohmann::json::array({"Left"}));
    EXPECT_EQ(load_settings(path).keys, map);
    // No file with the added ".new" ending may stay beside the settings after a save.
    EXPECT_FALSE(fs::exists(fs::path(path.string() + ".new")));

    // A file that is not ours is refused and left as it is.
    const fs::path broken = write("[1, 2");
    EXPECT_THROW(save_key_map(broken, map), SettingsError);
    EXPECT_EQ(read_text(broken), "[1, 2");
}

TEST_F(KeyMapSettingsTest, WithoutASettingsFileTheKeysLiveInTheDataFolder) {
    Settings defaults;
    EXPECT_EQ(key_map_file(defaults, dir_), dir_ / "settings.json");
    Input input;
    apply_key_settings(input, defaults, dir_);
    EXPECT_EQ(input.key_map(), KeyMap::defaults()) << "no file yet: the defaults";
    EXPECT_EQ(input.key_map_file(), dir_ / "settings.json");

    KeyMapEditor editor(input);
    ASSERT_TRUE(editor.set(Action::camera, 0, Key::v));
    editor.save();
    EXPECT_TRUE(fs::exists(dir_ / "settings.json"));
    // A fresh Input takes the place of the next start of the program: it can know the new key only
    // from the file.
    Input next_run;
    apply_key_settings(next_run, defaults, dir_);
    EXPECT_EQ(next_run.key_map().key(Action::camera), Key::v);
}

TEST_F(KeyMapSettingsTest, TheEditorSavesWithSaveAndDropsWithBack) {
    const fs::path path = write(R"({"keys": {"camera": ["V"]}})");
    Settings s = load_settings(path);
    Input input;
    // These settings came from a file, so saving goes back to that file and the folder given here
    // plays no part.
    apply_key_settings(input, s, dir_ / "unused");
    ASSERT_EQ(input.key_map().key(Action::camera), Key::v);

    KeyMapEditor editor(input);
    EXPECT_EQ(editor.actions().size(), action_count);
    EXPECT_EQ(editor.key(Action::camera), Key::v);
    ASSERT_TRUE(editor.set(Action::camera, 0, Key::k));
    EXPECT_TRUE(editor.changed());
    EXPECT_EQ(input.key_map().key(Action::camera), Key::v) << "nothing applies before saving";

    // Back: the change is dropped, the file untouched.
    editor.discard();
    EXPECT_FALSE(editor.changed());
    EXPECT_EQ(editor.key(Action::camera), Key::v);
    EXPECT_EQ(load_settings(path).keys.key(Action::camera), Key::v);

    // Save: the input drives with it and the file holds it.
    ASSERT_TRUE(editor.set(Action::camera, 0, Key::k));
    editor.save();
    EXPECT_EQ(input.key_map().key(Action::camera), Key::k);
    EXPECT_EQ(load_settings(path).keys.key(Action::camera), Key::k);

    // A file that cannot be written keeps the keys in use.
    input.set_key_map_file(dir_ / "no-such-folder-file" / "x" / "settings.json");
    fs::create_directories(dir_ / "no-such-folder-file");
    std::ofstream(dir_ / "no-such-folder-file" / "x") << "a file where a folder should be";
    KeyMapEditor blocked(input);
    blocked.set(Action::camera, 0, Key::j);
    EXPECT_THROW(blocked.save(), SettingsError);
    // K is from the earlier save. The failed one must leave the input's map alone, so J never
    // comes into use.
    EXPECT_EQ(input.key_map().key(Action::camera), Key::k);

    editor.reset_to_defaults();
    EXPECT_EQ(editor.key(Action::camera), Key::c);
}

}  // namespace
}  // namespace platform
