/*
 * Moves the key map between its JSON form, the settings file and the input. At start-up
 * apply_key_settings picks the file, tells the input about it and installs the keys; later a
 * KeyMapEditor edits a draft and writes it back through save_key_map to that same file. Reading
 * and writing share the "keys" entry, and bad content surfaces as SettingsError.
 */
#include "platform/settings/key_map_settings.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/settings/settings.h"
#include "platform/settings/settings_error.h"
#include "platform/settings/settings_json.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// A missing file reads as an empty object: saving then starts a new file, and start-up finds no
// "keys" in it.
Json read_object(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return Json::object();
    }
    const Json root = read_settings_json(path);
    if (!root.is_object()) {
        throw SettingsError("settings file " + path.string() + " must hold a JSON object");
    }
    return root;
}

}  // namespace

KeyMap key_map_from_json(const Json& keys) {
    if (!keys.is_object()) {
        throw SettingsError("\"keys\" must be an object of action names");
    }
    KeyMap map = KeyMap::defaults();
    for (const auto& [name, list] : keys.items()) {
        const auto action = action_from_name(name);
        if (!action) {
            throw SettingsError("\"keys\": unknown action \"" + name + "\"");
        }
        if (!list.is_array() || list.size() > static_cast<std::size_t>(KeyMap::slots)) {
            throw SettingsError("\"keys\": \"" + name + "\" must be a list of at most two key names");
        }
        for (int slot = 0; slot < KeyMap::slots; ++slot) {
            // Starts empty for each slot, so a slot past the end of the list is cleared and loses
            // its default: ["C"] leaves the second slot empty, and [] unbinds the action.
            std::optional<Key> key;
            if (static_cast<std::size_t>(slot) < list.size()) {
                const Json& k = list[static_cast<std::size_t>(slot)];
                // An entry that is not a string, such as 5, becomes "no key" and gets the error
                // below instead of a JSON type exception.
                key = k.is_string() ? key_from_name(k.get<std::string>()) : std::nullopt;
                if (!key) {
                    throw SettingsError("\"keys\": \"" + name + "\" names an unknown key " + k.dump());
                }
                // Checked here because the result of map.set is not looked at, so its refusal of
                // Escape would pass unnoticed.
                if (*key == Key::escape) {
                    throw SettingsError("\"keys\": \"" + name + "\" cannot use Escape, the Back key");
                }
            }
            map.set(*action, slot, key);
        }
    }
    return map;
}

Json key_map_to_json(const KeyMap& map) {
    Json keys = Json::object();
    for (Action a : all_actions()) {
        Json list = Json::array();
        for (int slot = 0; slot < KeyMap::slots; ++slot) {
            if (const auto k = map.key(a, slot)) {
                list.push_back(std::string(key_name(*k)));
            }
        }
        // Actions without keys are written as empty lists; left out, they would get their default
        // keys back on loading.
        keys[std::string(action_name(a))] = std::move(list);
    }
    return keys;
}

void save_key_map(const std::filesystem::path& path, const KeyMap& map) {
    Json root = read_object(path);
    root["keys"] = key_map_to_json(map);
    std::error_code ec;
    // A bare file name has no parent to create. An error here is not checked, since opening the
    // file below then fails and throws.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // "settings.json" is written as "settings.json.new" in the same folder, which keeps the rename
    // within one directory.
    std::filesystem::path temp = path;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << root.dump(2) << "\n";
        // Flushed before the test so that a failed write of buffered data shows in the stream
        // state; the enclosing block closes the file before the rename.
        out.flush();
        if (!out) {
            throw SettingsError("cannot write settings file " + temp.string());
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw SettingsError("cannot replace settings file " + path.string());
    }
}

std::filesystem::path key_map_file(const Settings& settings, const std::filesystem::path& data_folder) {
    if (!settings.source_file.empty()) {
        return settings.source_file;
    }
    return data_folder / "settings.json";
}

void apply_key_settings(Input& input, const Settings& settings, const std::filesystem::path& data_folder) {
    const std::filesystem::path file = key_map_file(settings, data_folder);
    input.set_key_map_file(file);
    KeyMap keys = settings.keys;
    // With a source file, settings.keys is used as it stands; the data folder's file is consulted
    // just when there was none.
    if (settings.source_file.empty()) {
        const Json root = read_object(file);
        if (root.contains("keys")) {
            try {
                keys = key_map_from_json(root.at("keys"));
            } catch (const SettingsError& e) {
                // key_map_from_json knows the action but not the file, so the path is added here.
                throw SettingsError("settings file " + file.string() + ": " + e.what());
            }
        }
    }
    input.set_key_map(keys);
}

// The draft is a copy, while the input is held by reference and must outlive the editor.
KeyMapEditor::KeyMapEditor(Input& input) : input_(input), draft_(input.key_map()) {}

// The file comes first: if writing throws, the input keeps its old keys. Without a file the new
// keys last for this run.
void KeyMapEditor::save() {
    if (!input_.key_map_file().empty()) {
        save_key_map(input_.key_map_file(), draft_);
    }
    input_.set_key_map(draft_);
}

// Compares with the keys in use, so a change undone by hand counts as no change.
bool KeyMapEditor::changed() const {
    return !(draft_ == input_.key_map());
}

void KeyMapEditor::discard() {
    draft_ = input_.key_map();
}

}  // namespace platform
