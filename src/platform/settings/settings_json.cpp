/*
 * Reads a file into memory block by block under a size limit, then parses it under a depth limit.
 * Open, size, depth and syntax failures all leave as SettingsError with the path in the message.
 */
#include "platform/settings/settings_json.h"

#include <fstream>
#include <string>

#include "platform/settings/settings_error.h"

namespace platform {

nlohmann::json read_settings_json(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SettingsError("cannot open settings file " + path.string());
    }
    // Read up to one byte past the limit, whatever the file claims to be.
    std::string text;
    char block[16384];
    // The last read usually fails for being short yet still delivers bytes, hence the gcount test:
    // 20000 bytes arrive as 16384 and then 3616. Size is tested after each block, so the text
    // passes the limit by at most one block.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxSettingsFileBytes) {
            throw SettingsError("settings file " + path.string() + " is larger than the limit of " +
                                std::to_string(kMaxSettingsFileBytes) + " bytes");
        }
    }
    try {
        return nlohmann::json::parse(
            text, [&path](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                // Throwing from the callback stops the parse at once. SettingsError is not a
                // parse_error, so it passes the catch below unchanged.
                if (depth > kMaxSettingsDepth) {
                    throw SettingsError("settings file " + path.string() +
                                        " is nested deeper than the limit of " +
                                        std::to_string(kMaxSettingsDepth) + " levels");
                }
                // Returning false would drop the value from the result.
                return true;
            });
    } catch (const nlohmann::json::parse_error& e) {
        throw SettingsError("settings file " + path.string() + " is not valid JSON: " + e.what());
    }
}

}  // namespace platform
