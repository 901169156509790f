/*
 * Turns a JSON settings file into a checked Settings object. Control runs from read_settings_json
 * through a loop over the file's keys: each key is looked up in a table of readers, its JSON type
 * is tested, and the reader then writes one member. Range and name checks come last, on the
 * finished object. Failures raised as SettingsError on the way are thrown again with the file's
 * path in front, while describe gives a printable summary of a Settings object.
 */
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ads/ads_sdk.h"
#include "platform/format/culture.h"
#include "platform/settings/key_map_settings.h"
#include "platform/settings/settings.h"
#include "platform/settings/settings_error.h"
#include "platform/settings/settings_json.h"

namespace platform {

namespace {
using Json = nlohmann::json;
using Reader = std::function<void(const Json&, Settings&)>;

// The returned reader holds only the member pointer, so one table entry can fill any Settings
// object passed to it later.
template <typename T>
Reader field(T Settings::*member) {
    return [member](const Json& value, Settings& settings) { settings.*member = value.get<T>(); };
}

Reader path_field(std::filesystem::path Settings::*member) {
    return [member](const Json& value, Settings& settings) {
        settings.*member = std::filesystem::path(value.get<std::string>());
    };
}

// Built once, on the first call. A new setting needs an entry here, and one that is not a JSON
// string also needs a case in type_fits.
const std::map<std::string, Reader>& readers() {
    static const std::map<std::string, Reader> table = {
        {"ads_application_id", field(&Settings::ads_application_id)},
        {"ads_rewarded_unit_id", field(&Settings::ads_rewarded_unit_id)},
        {"ads_simulation", field(&Settings::ads_simulation)},
        {"service_host", field(&Settings::service_host)},
        {"service_ca_file", path_field(&Settings::service_ca_file)},
        {"service_connect_timeout_ms", field(&Settings::service_connect_timeout_ms)},
        {"service_timeout_ms", field(&Settings::service_timeout_ms)},
        {"save_pass_phrase", field(&Settings::save_pass_phrase)},
        {"save_file_max_bytes", field(&Settings::save_file_max_bytes)},
        {"data_folder", path_field(&Settings::data_folder)},
        {"culture", field(&Settings::culture)},
        {"backend", field(&Settings::backend)},
        {"frame_rate", field(&Settings::frame_rate)},
        {"fullscreen", field(&Settings::fullscreen)},
        {"package_identifier", field(&Settings::package_identifier)},
        {"open_urls_externally", field(&Settings::open_urls_externally)},
        {"url_opener", field(&Settings::url_opener)},
        {"keys", [](const Json& value, Settings& settings) { settings.keys = key_map_from_json(value); }},
    };
    return table;
}

const char* json_type(const Json& value) {
    return value.type_name();
}

// Keys not named here must be strings, so a number or flag left out of the tests is refused as the
// wrong type. An integer key takes 60 but not 60.0, which the parser stores as a float.
bool type_fits(const std::string& key, const Json& value) {
    if (key == "frame_rate" || key == "service_connect_timeout_ms" || key == "service_timeout_ms") {
        return value.is_number_integer();
    }
    if (key == "open_urls_externally" || key == "fullscreen") {
        return value.is_boolean();
    }
    if (key == "keys") {
        return value.is_object();
    }
    // A negative number such as -1 is parsed as a signed integer, so it is refused here and never
    // converted to a huge size.
    if (key == "save_file_max_bytes") {
        return value.is_number_unsigned();
    }
    return value.is_string();
}
}  // namespace

Settings load_settings(const std::filesystem::path& path) {
    const Json root = read_settings_json(path);
    if (!root.is_object()) {
        throw SettingsError("settings file " + path.string() + " must hold a JSON object");
    }
    // Keys the file leaves out keep the values a fresh Settings has, so an empty object is a
    // usable file if those defaults pass validation.
    Settings settings;
    // The parsed object is ordered by key, not by position in the file, so with several bad keys
    // the alphabetically first one is reported. Of a key written twice, only the last value is
    // left.
    for (const auto& [key, value] : root.items()) {
        const auto reader = readers().find(key);
        if (reader == readers().end()) {
            throw SettingsError("settings file " + path.string() + ": unknown key \"" + key + "\"");
        }
        // Checked here rather than through the library's conversion so that the message never
        // quotes a value (one of them is a secret).
        if (!type_fits(key, value)) {
            throw SettingsError("settings file " + path.string() + ": key \"" + key +
                                "\" has the wrong type (" + json_type(value) + ")");
        }
        // Readers know nothing of the file, so a SettingsError from one, as the key map may raise,
        // gets the path added here.
        try {
            reader->second(value, settings);
        } catch (const SettingsError& e) {
            throw SettingsError("settings file " + path.string() + ": " + e.what());
        }
    }
    // There is no reader for this member, so a file cannot set it itself.
    settings.source_file = path;
    // Runs after the loop so that defaults and values from the file are checked together, whatever
    // order they came in.
    try {
        validate_settings(settings);
    } catch (const SettingsError& e) {
        throw SettingsError("settings file " + path.string() + ": " + e.what());
    }
    return settings;
}

// Throws at the first rule broken, in the order below, and names no file, which lets it check
// settings that came from elsewhere too.
void validate_settings(const Settings& settings) {
    if (settings.save_file_max_bytes < 1024) {
        throw SettingsError("save_file_max_bytes must be at least 1024, not " +
                            std::to_string(settings.save_file_max_bytes));
    }
    if (settings.frame_rate < 1 || settings.frame_rate > 1000) {
        throw SettingsError("frame_rate must be between 1 and 1000, not " +
                            std::to_string(settings.frame_rate));
    }
    if (settings.backend != "auto" && settings.backend != "headless" && settings.backend != "sdl") {
        throw SettingsError("backend must be \"auto\", \"headless\" or \"sdl\", not \"" + settings.backend +
                            "\"");
    }
    // Both ends are allowed: 1 and 600000 (ten minutes) pass, 0 and 600001 do not.
    if (settings.service_connect_timeout_ms < 1 || settings.service_connect_timeout_ms > 600000 ||
        settings.service_timeout_ms < 1 || settings.service_timeout_ms > 600000) {
        throw SettingsError("service_connect_timeout_ms and service_timeout_ms must be between 1 and 600000");
    }
    if (!ads_simulation_from_name(settings.ads_simulation)) {
        throw SettingsError(
            "ads_simulation must be \"normal\", \"fail_to_load\", \"fail_to_show\" or "
            "\"close_without_reward\", not \"" +
            settings.ads_simulation + "\"");
    }
    if (!Culture::is_supported(settings.culture)) {
        throw SettingsError("culture must be \"en-US\" or \"es-ES\", not \"" + settings.culture + "\"");
    }
}

// Gives one line of name=value pairs. The pass phrase is shown only as set or not, so its text
// stays out of whatever the line is written to; keep it so when adding fields.
std::string describe(const Settings& settings) {
    std::ostringstream out;
    out << "ads_application_id=" << settings.ads_application_id
        << " ads_rewarded_unit_id=" << settings.ads_rewarded_unit_id
        << " ads_simulation=" << settings.ads_simulation << " service_host=" << settings.service_host
        << " service_ca_file="
        << (settings.service_ca_file.empty() ? "(system)" : settings.service_ca_file.string())
        << " service_connect_timeout_ms=" << settings.service_connect_timeout_ms
        << " service_timeout_ms=" << settings.service_timeout_ms
        << " save_pass_phrase=" << (settings.save_pass_phrase.empty() ? "(game default)" : "(set)")
        << " data_folder="
        << (settings.data_folder.empty() ? "(per-user default)" : settings.data_folder.string())
        << " culture=" << settings.culture << " backend=" << settings.backend
        << " frame_rate=" << settings.frame_rate << " package_identifier=" << settings.package_identifier
        << " open_urls_externally=" << (settings.open_urls_externally ? "yes" : "no")
        << " url_opener=" << settings.url_opener;
    return out.str();
}

}  // namespace platform
