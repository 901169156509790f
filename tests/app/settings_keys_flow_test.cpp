// The key section of the settings screen end to end: a headless Game on its own data folder, the
// keys chosen by script through the screen's operations, then the settings file, the save file
// and a restarted Game looked at.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

#include "headless_game.h"
#include "platform/engine.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

namespace fs = std::filesystem;
using platform::Action;
using platform::Key;

// Reads the whole file byte for byte. Binary mode keeps line endings as they are, so two copies of
// a file compare exactly.
std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test owns a fresh data folder and one game running on it. Calling start() again on the same
// folder is how a test plays a restart, because only what reached the disk survives it.
class SettingsKeysFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_app::fresh_data_dir("circuito-settings-keys-");
        start();
    }
    // The game is destroyed before its folder is deleted, so it never runs on a folder that is
    // gone. The error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        game_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // The first reset matters: a plain assignment would build the new game while the old one was
    // still alive, and both would work on the same folder. References into the old engine are dead
    // after this call.
    void start() {
        game_.reset();
        game_ = test_app::headless_game(dir_);
        game_->start_up();
    }
    // Runs the lines; the failing line is in the message.
    void script(const std::string& lines) {
        std::istringstream in(lines);
        std::ostringstream out;
        // A failed assertion leaves only this helper, not the test that called it, so the caller's
        // later checks still run and may report follow-on failures.
        const auto result = game_->driver().run_script(in, out);
        ASSERT_TRUE(result.ok) << out.str();
    }
    fs::path settings_file() const { return dir_ / "settings.json"; }
    // Every file of the data folder but the settings file, by name: the profile and its backups.
    std::map<std::string, std::string> profile_files() const {
        // Keyed by path relative to the data folder, so comparing two of these maps shows an
        // added, a missing and a changed file alike.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            if (entry.is_regular_file() && entry.path() != settings_file()) {
                files[fs::relative(entry.path(), dir_).string()] = bytes_of(entry.path());
            }
        }
        return files;
    }
    // Empty both when there is no settings file and when the file has no "keys" entry; callers
    // treat the two the same. Malformed JSON throws out of parse and fails the test.
    std::optional<nlohmann::json> saved_keys() const {
        if (!fs::exists(settings_file())) {
            return std::nullopt;
        }
        const auto file = nlohmann::json::parse(bytes_of(settings_file()));
        if (!file.contains("keys")) {
            return std::nullopt;
        }
        return file["keys"];
    }
    // Asks the engine on each call, so it stays right after start() has replaced the game.
    const platform::KeyMap& keys_in_use() { return game_->engine().input().key_map(); }

    fs::path dir_;
    std::unique_ptr<circuito_app::Game> game_;
};

// Common start of the scripts: load the settings screen, let it run two frames, then open the key
// panel.
constexpr const char* kOpen = "load screen_Settings\nframes 2\npress-op show_keys\nframes 1\n";
// Slots count from 0, so Key1 is the second throttle key, the one written throttle:1 in the
// scripts.
constexpr const char* kThrottle2 = "Canvas/KeysPanel/Window/Row_throttle/Key1/Text";

TEST_F(SettingsKeysFlow, SaveKeepsTheKeysInTheSettingsFileAndBackDropsThem) {
    struct Case {
        const char* name;
        std::string lines;  // after the key panel is open
        // Keys in use afterwards, and whether the settings file holds a throttle entry.
        std::vector<std::pair<std::pair<Action, int>, std::optional<Key>>> in_use;
        // When this is empty the loop expects no "keys" entry at all, not merely one without
        // throttle.
        std::optional<std::vector<std::string>> saved_throttle;
        const char* scene_after;
    };
    // The cases start from Up and W on the throttle and Space on the handbrake. In the swap case
    // throttle:1 takes Space, so the W it held moves to handbrake:0 and no action loses its key.
    // In the Escape case K is pressed after the wait has ended, and W must still be there.
    const std::vector<Case> cases = {
        {"a free key saved",
         "press-op choose_key throttle:1\nkey down K\nframes 1\nkey up K\nframes 1\n"
         "expect-text " +
             std::string(kThrottle2) + " \"K\"\npress-op mtd_GuardarConfiguracion\nframes 1\n",
         {{{Action::throttle, 1}, Key::k}, {{Action::throttle, 0}, Key::up}},
         std::vector<std::string>{"Up", "K"},
         "screen_Principal"},
        {"a taken key swaps and both are saved",
         "press-op choose_key throttle:1\nkey down Space\nframes 1\nkey up Space\nframes 1\n"
         "press-op mtd_GuardarConfiguracion\nframes 1\n",
         {{{Action::throttle, 1}, Key::space}, {{Action::handbrake, 0}, Key::w}},
         std::vector<std::string>{"Up", "Space"},
         "screen_Principal"},
        {"Back drops a chosen key",
         "press-op choose_key throttle:1\nkey down K\nframes 1\nkey up K\nframes 1\npress-op "
         "mtd_BotonBack\nframes 1\n",
         {{{Action::throttle, 1}, Key::w}},
         std::nullopt,
         "screen_Principal"},
        {"Escape ends the wait, keeps the key and stays on the screen",
         "press-op choose_key throttle:1\nkey down Escape\nframes 1\nkey up Escape\nframes 1\n"
         "expect-text " +
             std::string(kThrottle2) +
             " \"W\"\nkey down K\nframes 1\nkey up K\nframes 1\n"
             "press-op mtd_GuardarConfiguracion\nframes 1\n",
         {{{Action::throttle, 1}, Key::w}, {{Action::throttle, 0}, Key::up}},
         std::nullopt,  // nothing changed, nothing written
         "screen_Principal"},
        {"Defaults undo an edit before saving",
         "press-op choose_key camera:0\nkey down K\nframes 1\nkey up K\nframes 1\npress-op reset_keys\n"
         "press-op hide_keys\npress-op mtd_GuardarConfiguracion\nframes 1\n",
         {{{Action::camera, 0}, Key::c}},
         std::nullopt,  // nothing changed, nothing written
         "screen_Principal"},
        {"Defaults saved over keys saved before",
         "press-op choose_key throttle:0\nkey down K\nframes 1\nkey up K\nframes 1\n"
         "press-op mtd_GuardarConfiguracion\nframes 1\n" +
             std::string(kOpen) +
             "expect-text Canvas/KeysPanel/Window/Row_throttle/Key0/Text \"K\"\n"
             "press-op reset_keys\npress-op mtd_GuardarConfiguracion\nframes 1\n",
         {{{Action::throttle, 0}, Key::up}, {{Action::throttle, 1}, Key::w}},
         std::vector<std::string>{"Up", "W"},
         "screen_Principal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already set up once; doing it again per case gives every row a new
        // folder and default keys, so no row sees the keys saved by the one before.
        TearDown();
        SetUp();
        const auto profile_before = profile_files();
        // Without this, two empty maps would compare equal below and the profile check would prove
        // nothing.
        ASSERT_FALSE(profile_before.empty());
        script(kOpen + c.lines);
        EXPECT_EQ(game_->engine().scene().name(), c.scene_after);
        // Each entry reads as action, slot, then the key expected there: throttle, 1, K means the
        // second throttle key is K.
        for (const auto& [slot, key] : c.in_use) {
            EXPECT_EQ(keys_in_use().key(slot.first, slot.second), key)
                << platform::action_name(slot.first) << ":" << slot.second;
        }
        const auto keys = saved_keys();
        if (c.saved_throttle) {
            ASSERT_TRUE(keys.has_value());
            EXPECT_EQ(keys->at("throttle").get<std::vector<std::string>>(), *c.saved_throttle);
        } else {
            EXPECT_FALSE(keys.has_value());
        }
        // The keys never go into the profile.
        EXPECT_EQ(profile_files(), profile_before);
    }
}

TEST_F(SettingsKeysFlow, KeysThatCannotBeSavedAreToldAndNotUsed) {
    // A folder where the settings file should be: it can be neither read nor replaced.
    std::error_code ignored;
    // Clears a settings file that start-up may have left, since a folder cannot be created under a
    // name a file holds.
    fs::remove(settings_file(), ignored);
    // The inner folder keeps the outer one from being empty, so a plain remove fails on it too.
    fs::create_directories(settings_file() / "in_the_way");
    script(std::string(kOpen) +
           "press-op choose_key throttle:1\nkey down K\nframes 1\nkey up K\nframes 1\n"
           "press-op mtd_GuardarConfiguracion\nframes 1\nexpect-field-active keys_notice true\n");
    // A save that works leads to screen_Principal, so still being here shows that the failed one
    // did not leave the screen.
    EXPECT_EQ(game_->engine().scene().name(), "screen_Settings");
    EXPECT_EQ(keys_in_use().key(Action::throttle, 1), Key::w);
    script("press-op dismiss_keys_notice\nexpect-field-active keys_notice false\n");
}

TEST_F(SettingsKeysFlow, ARestartedGameDrivesWithTheSavedKey) {
    script(std::string(kOpen) +
           "press-op choose_key throttle:1\nkey down K\nframes 1\nkey up K\nframes 1\n"
           "press-op mtd_GuardarConfiguracion\nframes 1\n");
    // From here the keys can only come from the settings file, as the game that chose them is
    // gone.
    start();
    EXPECT_EQ(keys_in_use().key(Action::throttle, 1), Key::k);
    // Taken after the restart on purpose; a reference from before it would point into the
    // destroyed engine.
    platform::Input& input = game_->engine().input();
    script("key down K\nframes 1\n");
    EXPECT_TRUE(input.action(Action::throttle));
    // K goes up and W down before the same frame, so the throttle can only read as off if W no
    // longer drives it. The other throttle key, Up, is never pressed.
    script("key up K\nkey down W\nframes 1\n");
    EXPECT_FALSE(input.action(Action::throttle));
    script("key up W\nframes 1\n");
    // The screen shows the saved key when it opens again.
    script(std::string(kOpen) + "expect-text " + kThrottle2 + " \"K\"\n");
}

TEST_F(SettingsKeysFlow, ARaceAfterARestartAcceleratesWithTheSavedKeyOnly) {
    script(std::string(kOpen) +
           "press-op choose_key throttle:1\nkey down K\nframes 1\nkey up K\nframes 1\n"
           "press-op mtd_GuardarConfiguracion\nframes 1\n");
    // Unlike start(), this does not call start_up() before handing the game to run_race.
    game_.reset();
    game_ = test_app::headless_game(dir_);

    // After the start: W (the old key) held for a second, then K for two.
    circuito_app::RaceRun race;
    race.event_code = "E-B1_001a1";
    // An upper bound that also has to cover the wait before the start. At 60 frames a second it is
    // 40 seconds.
    race.max_frames = 2400;
    // Frame at which the race was first seen running; -1 means it has not started, which the check
    // after the run relies on.
    int started = -1;
    glm::vec3 at_start{0.0f}, after_w{0.0f}, after_k{0.0f};
    // Runs after each frame and captures the locals by reference, which is fine because run_race
    // returns before they go out of scope.
    race.after_frame = [&](platform::Engine& e, int frame) {
        if (!cls_LogicaPrincipalEscena::g_bol_CarreraIniciada) {
            return;
        }
        platform::SceneObject* car =
            cls_LogicaNegocio::object_of_ref(e, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
        ASSERT_NE(car, nullptr);
        // Three moments counted from the start: frame 0 presses W, frame 60 swaps W for K, frame
        // 180 lets K go. A start at frame 300 gives 300, 360 and 480.
        if (started < 0) {
            started = frame;
            at_start = car->world_position();
            e.input().set_key(Key::w, true);
        } else if (frame == started + 60) {
            after_w = car->world_position();
            e.input().set_key(Key::w, false);
            e.input().set_key(Key::k, true);
        } else if (frame == started + 180) {
            after_k = car->world_position();
            e.input().set_key(Key::k, false);
        }
    };
    std::ostringstream out, err;
    game_->run_race(race, out, err);
    // If the race never started, all three positions would still be zero and the distances below
    // would mean nothing.
    ASSERT_GE(started, 0) << err.str();
    // Not exactly zero, which leaves room for the car to settle a little on its wheels.
    EXPECT_LT(glm::distance(at_start, after_w), 0.5f);
    // Measured from where W was released, so movement in the first second does not count towards
    // it.
    EXPECT_GT(glm::distance(after_w, after_k), 5.0f);
}

}  // namespace
