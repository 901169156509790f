#pragma once
// The game's command line. Options that mirror a setting override the settings file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/settings/settings.h"

namespace platform {

struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::filesystem::path> settings_file;
    std::optional<std::string> culture;
    std::optional<int> frame_rate;
    std::optional<std::string> race;  // an event code to start straight into
    bool autoplay = false;
    bool demo = false;
    bool list_events = false;
    // Windowed frames of a fixed length with no waiting, so pictures repeat (--screenshot implies it).
    bool fixed_step = false;
    bool fullscreen = false;
    std::optional<std::filesystem::path> screenshot;
    std::optional<int> frames;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> pass_phrase;
    bool help = false;
};

// Accepts "--name value" and "--name=value". Throws SettingsError naming an unknown option, a
// missing value or a bad value.
Options parse_options(int argc, const char* const argv[]);

// The options' text for --help.
std::string options_usage(const std::string& program);

// The settings file named by --settings (or the defaults), then the command line on top.
Settings resolve_settings(const Options& options);
void apply_options(const Options& options, Settings& settings);

}  // namespace platform
