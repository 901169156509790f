/*
 * Turns one line of an automation script into words, and words into a Condition. split_script_line
 * handles blanks, quotes and comments; parse_condition then takes the words of the condition
 * alone, its kind first, and checks their number before reading them. Both report malformed input
 * by throwing AutomationError and keep no state between calls.
 */
#include <string>

#include "platform/automation/automation_driver.h"

namespace platform {

std::vector<std::string> split_script_line(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // Seen only where a word would begin, so a#b stays one word and a # inside quotes is plain
        // text.
        if (c == '#') {
            break;  // a comment to the end of the line
        }
        std::string word;
        // Quotes keep blanks inside a word and allow an empty one: "" yields an empty string. A
        // closing quote ends the word at once, so "a"b gives a and b.
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (q == '"') {
                    closed = true;
                    break;
                } else {
                    word += q;
                }
            }
            if (!closed) {
                throw AutomationError("a quoted text is not closed: " + std::string(line));
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '\n') {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

Condition parse_condition(const std::vector<std::string>& words) {
    // The count includes the kind word itself: text PATH "TEXT" is 3 words, and unquoted text with
    // a blank in it makes 4 and is refused.
    auto need = [&](std::size_t count, const char* form) {
        if (words.size() != count) {
            throw AutomationError(std::string("a condition reads ") + form);
        }
    };
    if (words.empty()) {
        throw AutomationError(
            "a condition is missing: text PATH \"TEXT\", active PATH true|false, "
            "global NAME VALUE, field FIELD \"TEXT\", field-active FIELD true|false or scene NAME");
    }
    const std::string& kind = words[0];
    if (kind == "text") {
        need(3, "text PATH \"TEXT\"");
        return {Condition::Kind::text, words[1], words[2]};
    }
    if (kind == "active") {
        need(3, "active PATH true|false");
        if (words[2] != "true" && words[2] != "false") {
            throw AutomationError("active takes true or false, not \"" + words[2] + "\"");
        }
        return {Condition::Kind::active, words[1], words[2]};
    }
    if (kind == "global") {
        need(3, "global NAME VALUE");
        return {Condition::Kind::global, words[1], words[2]};
    }
    if (kind == "field") {
        need(3, "field FIELD \"TEXT\"");
        return {Condition::Kind::field, words[1], words[2]};
    }
    if (kind == "field-active") {
        need(3, "field-active FIELD true|false");
        if (words[2] != "true" && words[2] != "false") {
            throw AutomationError("field-active takes true or false, not \"" + words[2] + "\"");
        }
        return {Condition::Kind::field_active, words[1], words[2]};
    }
    if (kind == "scene") {
        need(2, "scene NAME");
        // The scene's name is the subject; the expected value stays empty.
        return {Condition::Kind::scene, words[1], {}};
    }
    throw AutomationError("unknown condition \"" + kind + "\": use text, active, global or scene");
}

}  // namespace platform
