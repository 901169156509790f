#pragma once
// The texts players read, one table per language, looked up by key ("main.play"). The English
// table is the reference: a key another language lacks reads as its English text, and a key no
// table has reads as the key itself, so a missing entry shows up on screen instead of a blank.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A table file that is not a flat JSON object of texts, or is too large.
class StringTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class StringTables {
  public:
    static constexpr std::string_view kEnglish = "en";
    static constexpr std::string_view kSpanish = "es";
    // A table file is read whole; larger files are refused.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // Reads every "<language>.json" of the folder: one JSON object of key to text. Throws
    // StringTableError naming the file and the entry at fault.
    void load_folder(const std::filesystem::path& folder);
    // One table from JSON text; `source` names it in errors.
    void load_json(std::string_view language, std::string_view json, const std::string& source);
    void add(std::string_view language, std::string key, std::string text);

    // The language texts are read in; English until set. Any code may be set, a code without a
    // table reads English.
    void set_language(std::string_view language) { language_ = language; }
    const std::string& language() const { return language_; }

    const std::string& text(std::string_view key) const;
    // The text with "{0}", "{1}", ... replaced by the arguments in order.
    std::string format(std::string_view key, const std::vector<std::string>& args) const;
    bool has(std::string_view language, std::string_view key) const;
    // An English text of the tables in the current language; a text the English table lacks as it is.
    std::string translated(std::string_view english) const;
    // The first key (in key order) whose text in a language is exactly `text`; nullptr when none.
    const std::string* key_of(std::string_view language, std::string_view text) const;
    std::vector<std::string> languages() const;
    std::vector<std::string> keys(std::string_view language) const;

  private:
    using Table = std::map<std::string, std::string, std::less<>>;
    const std::string* find(std::string_view language, std::string_view key) const;

    std::map<std::string, Table, std::less<>> tables_;
    std::string language_{kEnglish};
    mutable std::string missing_;  // the key, returned when no table has it
};

// "{0}", "{1}", ... of a pattern replaced by the arguments; other braces stay as they are.
std::string fill_placeholders(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace platform
