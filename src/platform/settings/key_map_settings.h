#pragma once
// The player's key map in the settings file, under "keys": each action's name with the names of
// its keys, e.g. {"throttle": ["Up", "W"], "camera": ["C"]}. Actions left out keep their default
// keys. The profile (the save file) never holds it.
//
// KeyMapEditor is what a settings screen uses: it lists the actions, shows and changes a copy of
// the keys in use, and either saves that copy (into the settings file, and for driving at once)
// with the screen's save button or drops it with Back.
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/input/key_map.h"

namespace platform {

class Input;
struct Settings;

// Throws SettingsError naming the action or key at fault.
KeyMap key_map_from_json(const nlohmann::json& keys);
nlohmann::json key_map_to_json(const KeyMap& map);

// Writes `map` under "keys" into the settings file at `path`, keeping every other key of the file
// (and creating it, with its folder, when missing). The file is replaced in one rename, so a
// failure leaves the old one whole. Throws SettingsError when it cannot be read or written.
void save_key_map(const std::filesystem::path& path, const KeyMap& map);

// Where the key map is kept: the settings file the game was started with, else "settings.json" in
// the data folder.
std::filesystem::path key_map_file(const Settings& settings, const std::filesystem::path& data_folder);

// At start-up: the input drives with the settings' keys (or, without a settings file, those in the
// data folder's one, when it has any) and knows where to save changed keys.
void apply_key_settings(Input& input, const Settings& settings, const std::filesystem::path& data_folder);

class KeyMapEditor {
  public:
    explicit KeyMapEditor(Input& input);

    std::span<const Action> actions() const { return all_actions(); }
    std::string_view label(Action action) const { return action_label(action); }
    // The key shown for `action` (the edited copy).
    std::optional<Key> key(Action action, int slot = 0) const { return draft_.key(action, slot); }
    // As KeyMap::set: a key taken from another action swaps places. False for Escape or a bad slot.
    bool set(Action action, int slot, std::optional<Key> key) { return draft_.set(action, slot, key); }
    void reset_to_defaults() { draft_ = KeyMap::defaults(); }
    bool changed() const;
    const KeyMap& draft() const { return draft_; }

    // Stores the copy in the input's key-map file (when it has one) and drives with it from now on.
    // Throws SettingsError when the file cannot be written; the keys in use stay as they were.
    void save();
    // Drops the changes: the copy is the keys in use again.
    void discard();

  private:
    Input& input_;
    KeyMap draft_;
};

}  // namespace platform
