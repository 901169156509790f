/*
 * Descends through the text recursively, each step writing into the tree slot its caller hands
 * down. The steps share one cursor, at_, which moves forward and never past end_. A false from any
 * step goes straight up to parse_json, which drops the half-made tree and lets nlohmann's parser
 * start again from the same text. So a step may refuse what it is unsure of at the cost of time
 * only, but it must not take a text that nlohmann would refuse or read differently.
 */
#include "content/layout/layout_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/text/hex_digit.h"

namespace content::layout {

namespace {

using nlohmann::json;

// Deeper trees go to nlohmann's parser, which keeps its own stack instead of recursing.
constexpr int kMaxDepth = 200;

// A plain ASCII test: unlike std::isdigit it ignores the locale and is defined for negative chars.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Each step answers false for a text it does not take; the tree is then left half made.
class Reader {
  public:
    // Keeps pointers into the caller's text and no copy, so the text must outlive the reader.
    explicit Reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool document(json& out) {
        skip_blanks();
        if (!value(out, 0)) {
            return false;
        }
        // Blanks may follow the value but nothing else: the second number in "1 2" fails the whole
        // text.
        skip_blanks();
        return at_ == end_;
    }

  private:
    // Just JSON's four blanks; std::isspace would also take form feeds and vertical tabs, which
    // JSON refuses.
    void skip_blanks() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
            ++at_;
        }
    }

    // Expects the cursor on the value's first character, so callers skip blanks beforehand. The
    // depth counts the objects and arrays already open around this value: the 200th nested one
    // still opens, the 201st is refused before it recurses.
    bool value(json& out, int depth) {
        if (at_ == end_) {
            return false;
        }
        switch (*at_) {
            case '{':
                return depth < kMaxDepth && object(out, depth + 1);
            case '[':
                return depth < kMaxDepth && array(out, depth + 1);
            case '"':
                // Read straight into the tree's own text.
                out = json::value_t::string;
                return string(out.get_ref<std::string&>());
            case 't':
                // Set before the word is checked; on a misspelt word the whole tree is dropped
                // anyway.
                out = true;
                return word("true");
            case 'f':
                out = false;
                return word("false");
            case 'n':
                out = nullptr;
                return word("null");
            default:
                // Takes every other character, and refuses those that are neither a minus nor a
                // digit.
                return number(out);
        }
    }

    // The length is compared first so that the view never reaches past the end. "truex" passes
    // here with the cursor on the x, which the caller then refuses.
    bool word(std::string_view w) {
        if (static_cast<std::size_t>(end_ - at_) < w.size() || std::string_view(at_, w.size()) != w) {
            return false;
        }
        at_ += w.size();
        return true;
    }

    bool object(json& out, int depth) {
        ++at_;
        out = json::object();
        // The members are filled in place through this reference, so out must not be assigned
        // again while the loop runs.
        auto& members = out.get_ref<json::object_t&>();
        skip_blanks();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        std::string key;
        for (;;) {
            // Also reached after a comma, so a trailing one as in {"a":1,} fails on the brace.
            if (at_ == end_ || *at_ != '"') {
                return false;
            }
            // string() appends, so the buffer that is shared by all keys of this object has to be
            // emptied first.
            key.clear();
            if (!string(key)) {
                return false;
            }
            skip_blanks();
            if (at_ == end_ || *at_ != ':') {
                return false;
            }
            ++at_;
            skip_blanks();
            // A repeated key keeps its last value, as nlohmann's parser has it.
            if (!value(members[key], depth)) {
                return false;
            }
            skip_blanks();
            if (at_ == end_) {
                return false;
            }
            if (*at_ == '}') {
                ++at_;
                return true;
            }
            if (*at_ != ',') {
                return false;
            }
            ++at_;
            skip_blanks();
        }
    }

    bool array(json& out, int depth) {
        ++at_;
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        skip_blanks();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            // The new element is filled in place. Its reference stays good because items grows
            // again only after value() has returned. In "[1,]" the element after the comma meets
            // the bracket, which number() refuses.
            if (!value(items.emplace_back(), depth)) {
                return false;
            }
            skip_blanks();
            if (at_ == end_) {
                return false;
            }
            if (*at_ == ']') {
                ++at_;
                return true;
            }
            if (*at_ != ',') {
                return false;
            }
            ++at_;
            skip_blanks();
        }
    }

    // The bytes of one UTF-8 sequence at at_, 0 when it is not one that nlohmann's lexer takes.
    std::size_t utf8_sequence() const {
        // Past the end this gives 0, which lies in none of the ranges below, so a sequence cut
        // short fails without reading outside the text.
        const auto byte = [&](std::size_t i) {
            return at_ + i < end_ ? static_cast<unsigned char>(at_[i]) : 0u;
        };
        const auto within = [&](std::size_t i, unsigned low, unsigned high) {
            return byte(i) >= low && byte(i) <= high;
        };
        // Leads that match no case fall through to 0: 0x80 to 0xBF are continuation bytes, 0xC0
        // and 0xC1 could only spell ASCII in two bytes, and 0xF5 upwards lies past U+10FFFF.
        const unsigned lead = byte(0);
        if (lead >= 0xC2 && lead <= 0xDF) {
            return within(1, 0x80, 0xBF) ? 2 : 0;
        }
        // A second byte below 0xA0 would spell a code under U+0800, which has a shorter form.
        if (lead == 0xE0) {
            return within(1, 0xA0, 0xBF) && within(2, 0x80, 0xBF) ? 3 : 0;
        }
        if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            return within(1, 0x80, 0xBF) && within(2, 0x80, 0xBF) ? 3 : 0;
        }
        // A second byte from 0xA0 on would spell a surrogate, U+D800 to U+DFFF, which UTF-8 does
        // not allow.
        if (lead == 0xED) {
            return within(1, 0x80, 0x9F) && within(2, 0x80, 0xBF) ? 3 : 0;
        }
        // Below 0x90 the code would be under U+10000 and belong in three bytes.
        if (lead == 0xF0) {
            return within(1, 0x90, 0xBF) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
        }
        if (lead >= 0xF1 && lead <= 0xF3) {
            return within(1, 0x80, 0xBF) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
        }
        // Above 0x8F the code would pass U+10FFFF, the last one there is.
        if (lead == 0xF4) {
            return within(1, 0x80, 0x8F) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    // Four hex digits after "\u", or -1.
    long hex4() {
        if (end_ - at_ < 4) {
            return -1;
        }
        // Highest digit first: "0041" gives 4, then 4 * 16 + 1 = 65, the letter A. The cursor
        // moves only once all four digits are good.
        long v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = platform::hex_digit(at_[i]);
            if (d < 0) {
                return -1;
            }
            v = v * 16 + d;
        }
        at_ += 4;
        return v;
    }

    // Expects a code up to 0x10FFFF that is no surrogate, which escape() ensures. The lead byte
    // carries the top bits and each following byte six more: 0xE9 becomes 0xC3 0xA9.
    static void append_utf8(std::string& out, long code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool escape(std::string& out) {
        ++at_;  // the backslash
        if (at_ == end_) {
            return false;
        }
        const char c = *at_++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u': {
                long code = hex4();
                // Besides a failed hex4(), this refuses a low surrogate with no high one before
                // it.
                if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
                    return false;
                }
                if (code >= 0xD800 && code <= 0xDBFF) {
                    // A high surrogate stands only before a low one.
                    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') {
                        return false;
                    }
                    at_ += 2;
                    const long low = hex4();
                    // The -1 of a failed hex4() is below the range too, so it needs no test of its
                    // own.
                    if (low < 0xDC00 || low > 0xDFFF) {
                        return false;
                    }
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600. The largest pair gives 0x10FFFF.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, code);
                return true;
            }
            default:
                return false;
        }
    }

    // Appends to out and leaves the cursor after the closing quote. Plain ASCII is copied a run at
    // a time; the inner loop stops at a byte that needs a decision: a quote, a backslash, a
    // control character or the start of a UTF-8 sequence.
    bool string(std::string& out) {
        ++at_;  // the opening quote
        for (;;) {
            const char* run = at_;
            while (at_ != end_) {
                const auto c = static_cast<unsigned char>(*at_);
                if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
                    break;
                }
                ++at_;
            }
            out.append(run, at_);
            // The text ended before the closing quote.
            if (at_ == end_) {
                return false;
            }
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c == '\\') {
                if (!escape(out)) {
                    return false;
                }
            } else if (c >= 0x80) {
                const std::size_t n = utf8_sequence();
                if (n == 0) {
                    return false;
                }
                out.append(at_, n);
                at_ += n;
            } else {
                return false;  // a control character
            }
        }
    }

    // JSON's number grammar; integers as nlohmann keeps them (unsigned when not negative), the
    // rest as doubles, read exactly as strtod reads them.
    bool number(json& out) {
        // The scan settles the grammar and the token's end, then from_chars reads the token again
        // from here. The scan is needed because from_chars alone would take forms that JSON
        // refuses, such as "01" or "1.".
        const char* start = at_;
        const bool negative = at_ != end_ && *at_ == '-';
        if (negative) {
            ++at_;
        }
        if (at_ == end_ || !is_digit(*at_)) {
            return false;
        }
        // A leading zero stands alone: in "01" the cursor stays on the 1, and the caller refuses
        // it.
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ != end_ && is_digit(*at_)) {
                ++at_;
            }
        }
        // A point or an exponent makes the value a double even when it is integral, as in 1.0 or
        // 1e2.
        bool whole = true;
        if (at_ != end_ && *at_ == '.') {
            whole = false;
            ++at_;
            if (at_ == end_ || !is_digit(*at_)) {
                return false;
            }
            while (at_ != end_ && is_digit(*at_)) {
                ++at_;
            }
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            whole = false;
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) {
                ++at_;
            }
            if (at_ == end_ || !is_digit(*at_)) {
                return false;
            }
            while (at_ != end_ && is_digit(*at_)) {
                ++at_;
            }
        }
        if (whole) {
            // 5 is kept unsigned and -5 signed. 18446744073709551615 still fits the unsigned type;
            // one more fails from_chars and goes on to the double below.
            if (negative) {
                std::int64_t v = 0;
                if (const auto r = std::from_chars(start, at_, v); r.ec == std::errc() && r.ptr == at_) {
                    out = v;
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                if (const auto r = std::from_chars(start, at_, v); r.ec == std::errc() && r.ptr == at_) {
                    out = v;
                    return true;
                }
            }
            // Out of range: nlohmann reads it as a double.
        }
        // from_chars ignores the locale, so the decimal point is read alike everywhere.
        double v = 0;
        const auto r = std::from_chars(start, at_, v);
        // Past a double's range either way (strtod's overflow is nlohmann's error, its underflow a
        // value that from_chars does not give): nlohmann's parser decides.
        if (r.ec != std::errc() || r.ptr != at_ || !std::isfinite(v)) {
            return false;
        }
        out = v;
        return true;
    }

    // The next unread character. The text need not end in a zero byte, so every read is preceded
    // by a comparison with end_.
    const char* at_;
    const char* end_;
};

}  // namespace

nlohmann::json parse_json(std::string_view text) {
    json tree;
    if (Reader(text).document(tree)) {
        return tree;
    }
    // Reads from the first character again, so a faulty text is scanned twice and the exception
    // carries nlohmann's own message and position.
    return json::parse(text);
}

}  // namespace content::layout
