/*
 * Loads, merges and looks up texts held as a map from language to a map from key to text. Files
 * pass through load_folder to load_json, which checks a whole table before merging it. Lookups go
 * through find, and text adds the fallback from the current language to English to the key itself;
 * format and translated build on text.
 */
#include "platform/text/string_tables.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace platform {

void StringTables::load_folder(const std::filesystem::path& folder) {
    // With an error code, a folder that is missing or cannot be examined gives false instead of a
    // filesystem exception, so callers see StringTableError.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw StringTableError("string tables: " + folder.string() + " is not a folder");
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto& path = entry.path();
        if (path.extension() != ".json" || !entry.is_regular_file()) {
            continue;
        }
        // Tested before the read, so an oversized file is not loaded just to be refused.
        if (entry.file_size() > kMaxFileBytes) {
            throw StringTableError(path.string() + ": larger than " + std::to_string(kMaxFileBytes) +
                                   " bytes");
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw StringTableError(path.string() + ": cannot be opened");
        }
        const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file name without its extension is the language code: "es.json" fills the table
        // "es".
        load_json(path.stem().string(), json, path.string());
    }
}

void StringTables::load_json(std::string_view language, std::string_view json, const std::string& source) {
    if (json.size() > kMaxFileBytes) {
        throw StringTableError(source + ": larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        throw StringTableError(source + ": not JSON (" + e.what() + ")");
    }
    if (!root.is_object()) {
        throw StringTableError(source + ": wants one object of key to text");
    }
    // Collected apart from tables_, so a bad entry throws before anything stored has changed.
    Table table;
    for (const auto& [key, value] : root.items()) {
        if (!value.is_string()) {
            throw StringTableError(source + ": \"" + key + "\" is not a text");
        }
        if (key.empty()) {
            throw StringTableError(source + ": an empty key");
        }
        table[key] = value.get<std::string>();
    }
    // Merges instead of replacing: loaded keys overwrite, other keys stay. Even an empty object
    // creates the language, which languages() then lists.
    auto& target = tables_[std::string(language)];
    for (auto& [key, text] : table) {
        target[key] = std::move(text);
    }
}

void StringTables::add(std::string_view language, std::string key, std::string text) {
    tables_[std::string(language)][std::move(key)] = std::move(text);
}

// The pointer refers into the map, so adding other entries leaves it valid, while loading the same
// key again changes the text it points to.
const std::string* StringTables::find(std::string_view language, std::string_view key) const {
    const auto table = tables_.find(language);
    if (table == tables_.end()) {
        return nullptr;
    }
    const auto it = table->second.find(key);
    return it == table->second.end() ? nullptr : &it->second;
}

const std::string& StringTables::text(std::string_view key) const {
    if (const std::string* t = find(language_, key)) {
        return *t;
    }
    if (const std::string* t = find(kEnglish, key)) {
        return *t;
    }
    // The result refers to this one shared member, so the next missing key overwrites it. Copy the
    // text if it must outlast another lookup.
    missing_ = key;
    return missing_;
}

std::string StringTables::format(std::string_view key, const std::vector<std::string>& args) const {
    return fill_placeholders(text(key), args);
}

bool StringTables::has(std::string_view language, std::string_view key) const {
    return find(language, key) != nullptr;
}

std::string StringTables::translated(std::string_view english) const {
    if (language_ == kEnglish) {
        return std::string(english);
    }
    // Goes from English text to key to current text. If two English keys share a text, the first
    // in key order decides the translation.
    const std::string* key = key_of(kEnglish, english);
    return key != nullptr ? text(*key) : std::string(english);
}

const std::string* StringTables::key_of(std::string_view language, std::string_view text) const {
    const auto table = tables_.find(language);
    if (table == tables_.end()) {
        return nullptr;
    }
    // Texts are not indexed, so this scans the table entry by entry.
    for (const auto& [key, value] : table->second) {
        if (value == text) {
            return &key;
        }
    }
    return nullptr;
}

std::vector<std::string> StringTables::languages() const {
    std::vector<std::string> out;
    for (const auto& [language, table] : tables_) {
        out.push_back(language);
    }
    return out;
}

std::vector<std::string> StringTables::keys(std::string_view language) const {
    std::vector<std::string> out;
    if (const auto table = tables_.find(language); table != tables_.end()) {
        for (const auto& [key, text] : table->second) {
            out.push_back(key);
        }
    }
    return out;
}

// Copies the pattern once, left to right: "{0} of {1}" with "3" and "8" gives "3 of 8". Inserted
// arguments are not scanned again, so braces inside them stay. An index without an argument is
// left as written.
std::string fill_placeholders(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i + 1);
            // Rejects "{}", which has no number between its braces.
            if (close != std::string_view::npos && close > i + 1) {
                const std::string_view number = pattern.substr(i + 1, close - i - 1);
                // At most two digits keeps stoul far from overflow; "{100}" stays as text.
                bool digits = number.size() <= 2;
                for (char c : number) {
                    digits = digits && c >= '0' && c <= '9';
                }
                if (digits) {
                    const std::size_t index = std::stoul(std::string(number));
                    if (index < args.size()) {
                        out += args[index];
                        // Stops on the closing brace, which the loop's own increment then steps
                        // over.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace platform
