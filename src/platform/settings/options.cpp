/*
 * Turns the command line into settings in two stages. parse_options checks each argument by itself
 * and fills an Options, where an empty optional means "not given"; apply_options then copies the
 * given values that have a matching setting over the loaded or default ones. resolve_settings runs
 * the second stage in the order load, override, validate. Problems are reported by throwing
 * SettingsError, so a caller never receives half-parsed options.
 */
#include "platform/settings/options.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "platform/format/culture.h"
#include "platform/settings/settings_error.h"

namespace platform {

namespace {
// Accepts text only if the number fills it completely and lies in [min, max], both included.
// from_chars skips no spaces and takes no plus sign, so " 5" and "+5" fail.
template <typename T>
T parse_number(std::string_view option, std::string_view text, T min, T max) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Three kinds of failure share one message: no number or one too big for T sets error, "12x"
    // stops before the end of the text, and 1001 for a limit of 1000 parses but is out of range.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        throw SettingsError("option " + std::string(option) + " needs a whole number from " +
                            std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
                            std::string(text) + "\"");
    }
    return value;
}

// Refuses both "--script=" and an empty argument after "--script", so a text option that is
// present holds at least one character.
std::string checked_text(std::string_view option, std::string_view text) {
    if (text.empty()) {
        throw SettingsError("option " + std::string(option) + " needs a non-empty value");
    }
    return std::string(text);
}
}  // namespace

// Reads left to right from index 1, past the program name. An option given twice keeps its last
// value, and the first bad argument ends the parse.
Options parse_options(int argc, const char* const argv[]) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view name = arg;
        std::optional<std::string_view> inline_value;
        // Splits at the first '=', so "--script=a=b" has the value "a=b". Arguments without the
        // two dashes stay whole, which makes "-h=1" an unknown option.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        // Call this at most once per option: without an inline value each call consumes another
        // argument. For "--frames 10" at index 1 it steps i to 2 and returns "10", and the loop
        // then goes on at 3. The view points into argv or its inline part, so nothing is copied
        // here.
        auto value = [&]() -> std::string_view {
            if (inline_value) {
                return *inline_value;
            }
            if (i + 1 >= argc) {
                throw SettingsError("option " + std::string(name) + " needs a value");
            }
            return argv[++i];
        };
        // A switch can just be turned on. "--demo=false" is refused, as ignoring the value would
        // start the demonstration after all.
        auto flag = [&](bool& target) {
            if (inline_value) {
                throw SettingsError("option " + std::string(name) + " takes no value");
            }
            target = true;
        };

        if (name == "--headless") {
            flag(options.headless);
        } else if (name == "--autoplay") {
            flag(options.autoplay);
        } else if (name == "--demo") {
            flag(options.demo);
        } else if (name == "--list-events") {
            flag(options.list_events);
        } else if (name == "--fixed-step") {
            flag(options.fixed_step);
        } else if (name == "--fullscreen") {
            flag(options.fullscreen);
        } else if (name == "--help" || name == "-h") {
            flag(options.help);
        } else if (name == "--script") {
            options.script = checked_text(name, value());
        } else if (name == "--data-dir") {
            options.data_dir = checked_text(name, value());
        } else if (name == "--settings") {
            options.settings_file = checked_text(name, value());
        } else if (name == "--screenshot") {
            options.screenshot = checked_text(name, value());
        } else if (name == "--race") {
            options.race = checked_text(name, value());
        } else if (name == "--culture") {
            std::string culture = checked_text(name, value());
            // Checked while the option's name is at hand, so the message can point to the command
            // line.
            if (!Culture::is_supported(culture)) {
                throw SettingsError("option --culture must be \"en-US\" or \"es-ES\", not \"" + culture +
                                    "\"");
            }
            options.culture = std::move(culture);
        } else if (name == "--frame-rate") {
            options.frame_rate = parse_number<int>(name, value(), 1, 1000);
        } else if (name == "--frames") {
            options.frames = parse_number<int>(name, value(), 0, std::numeric_limits<int>::max());
        } else if (name == "--seed") {
            // The full 64-bit range is allowed. Parsing as unsigned makes "-1" an error at the
            // sign instead of wrapping it to a huge seed.
            options.seed =
                parse_number<std::uint64_t>(name, value(), 0, std::numeric_limits<std::uint64_t>::max());
        } else if (name == "--pass-phrase") {
            // Never echoed: the only complaint possible is an empty phrase.
            options.pass_phrase = checked_text(name, value());
        } else {
            // Stray words without dashes end up here too. The whole argument is shown, including
            // what follows an '='.
            throw SettingsError("unknown option \"" + std::string(arg) + "\" (see --help)");
        }
    }
    return options;
}

// Kept by hand: an option added to parse_options, or a changed limit such as 1 to 1000, needs its
// line here changed as well. The adjacent literals form one string, so each line carries its own
// newline.
std::string options_usage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --headless            run without a window or sound device\n"
           "  --script FILE         drive the game from an automation script\n"
           "  --data-dir DIR        keep the save file in DIR\n"
           "  --settings FILE       read settings from a JSON file\n"
           "  --culture NAME        number culture: en-US or es-ES\n"
           "  --frame-rate N        target frames per second (1 to 1000)\n"
           "  --race EVENT          start straight into the race of an event\n"
           "  --autoplay            let the computer drive the player's car\n"
           "  --demo                run the demonstration race\n"
           "  --list-events         print the career's events (code, class, circuit, car) and exit\n"
           "  --screenshot FILE     save a picture of the last frame (implies --fixed-step)\n"
           "  --frames N            stop after N frames (a race stops at its end if sooner)\n"
           "  --fixed-step          in a window too, frames of a fixed length (1/frame rate,\n"
           "                        1/30 s unless set) with no waiting: the same run, the same\n"
           "                        pictures\n"
           "  --fullscreen          full screen when the game asks for it (default: a window)\n"
           "  --seed N              seed of the random numbers\n"
           "  --pass-phrase TEXT    pass phrase of the save file\n"
           "  --help                show this text\n";
}

// Options left out leave the setting alone. The two switches work one way: without --fullscreen, a
// true from the settings file stays true. Fields with no setting behind them, such as race, frames
// and seed, are for the caller to read from Options.
void apply_options(const Options& options, Settings& settings) {
    if (options.headless) {
        settings.backend = "headless";
    }
    if (options.data_dir) {
        settings.data_folder = *options.data_dir;
    }
    if (options.culture) {
        settings.culture = *options.culture;
    }
    if (options.frame_rate) {
        settings.frame_rate = *options.frame_rate;
    }
    if (options.fullscreen) {
        settings.fullscreen = true;
    }
    if (options.pass_phrase) {
        settings.save_pass_phrase = *options.pass_phrase;
    }
}

// Validation comes last so that it judges the final mix of file and command line. Without
// --settings the defaults are used and source_file stays empty, which later makes key_map_file
// choose the data folder, here possibly the one from --data-dir.
Settings resolve_settings(const Options& options) {
    Settings settings = options.settings_file ? load_settings(*options.settings_file) : Settings{};
    apply_options(options, settings);
    validate_settings(settings);
    return settings;
}

}  // namespace platform
