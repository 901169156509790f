#pragma once
// Build and run-time settings: one JSON file with command-line overrides.
#include <filesystem>
#include <string>

namespace platform {

struct Settings {
    std::string ads_application_id = "circuito-offline-app";
    std::string ads_rewarded_unit_id = "circuito-offline-rewarded";
    std::string service_host = "https://127.0.0.1:8443";
    std::filesystem::path service_ca_file;
    // The save file's pass phrase; empty means the game's own.
    std::string save_pass_phrase;
    // Empty means the per-user default folder.
    std::filesystem::path data_folder;
    std::string culture = "en-US";
    std::string backend = "auto";  // "auto", "headless", "sdl"
    int frame_rate = 30;
};

}  // namespace platform
