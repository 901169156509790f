#pragma once
// Build and run-time settings: one JSON file with command-line overrides.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/input/key_map.h"

namespace platform {

struct Settings {
    std::string ads_application_id = "circuito-offline-app";
    std::string ads_rewarded_unit_id = "circuito-offline-rewarded";
    // What the offline advert stand-in does: "normal", "fail_to_load", "fail_to_show" or
    // "close_without_reward" (to try the game's advert paths by hand or in a script).
    std::string ads_simulation = "normal";
    std::string service_host = "https://127.0.0.1:8443";
    std::filesystem::path service_ca_file;
    // Time limits of a request to the web service: connecting, and the whole exchange.
    int service_connect_timeout_ms = 3000;
    int service_timeout_ms = 5000;
    // The save file's pass phrase; empty means the game's own.
    std::string save_pass_phrase;
    // A larger save file is refused before it is read (16 MiB, nearly a thousand times a full profile).
    std::uint64_t save_file_max_bytes = 16u << 20;
    // Empty means the per-user default folder.
    std::filesystem::path data_folder;
    std::string culture = "en-US";
    std::string backend = "auto";  // "auto", "headless", "sdl"
    int frame_rate = 30;
    // Desktop only: honour the game's requests for full screen. Off keeps a window of the
    // requested size (phones are always full screen).
    bool fullscreen = false;
    // The application's package identifier, as the store link shows it.
    std::string package_identifier = "com.circuito.game";
    // Off by default so that tests and scripted runs never start a browser.
    bool open_urls_externally = false;
    // The desktop's URL opener, run without a shell with the URL as its only argument.
    std::string url_opener = "xdg-open";
    // The driving and race keys ("keys": action name to a list of key names).
    KeyMap keys = KeyMap::defaults();
    // The settings file these came from; empty for the defaults.
    std::filesystem::path source_file;
};

// Reads a settings file: a JSON object whose keys are the field names above; keys left out keep
// their defaults. Throws SettingsError naming the file and the key at fault.
Settings load_settings(const std::filesystem::path& path);

// Throws SettingsError when a value is out of its range (frame rate, backend, culture, time limits,
// advert mode).
void validate_settings(const Settings& settings);

// One line for logs; the pass phrase never appears, only whether one is set.
std::string describe(const Settings& settings);

}  // namespace platform
