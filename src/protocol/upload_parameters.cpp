/*
 * Converts an Upload to a query string and back, with one ordered rule table driving both
 * directions. Writing runs from wire_values to upload_query, which pairs each value with the rule
 * at the same index. Reading runs from parse_query, which splits and decodes, to parse_upload,
 * which matches names, applies check to each value and fills the fields. The table, wire_values
 * and parse_upload share nothing but the position of a parameter, so a change of order has to be
 * made in all three. Bad input comes back as nullopt or a ParameterError, not as an exception
 * thrown here.
 */
#include "protocol/upload_parameters.h"

#include <charconv>
#include <limits>

#include "platform/text/hex_digit.h"

namespace protocol {

namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Copies ordinary bytes as they are and joins each "%XY" into one byte. The result may hold any
// byte value, even invalid UTF-8 or a zero byte; check() judges the text later.
std::optional<std::string> percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text. For "%4" the sum is 0 + 2 against a size of 2, so
        // it is refused, while "%41" has size 3 and passes.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = platform::hex_digit(text[i + 1]);
        const int low = platform::hex_digit(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment steps past the percent sign.
        i += 2;
    }
    return out;
}

// A name from the request, fit to appear in an error message: printable ASCII, cut short.
std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text.substr(0, 32)) {
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (text.size() > 32) {
        out += "...";
    }
    return out;
}

bool is_identifier_char(unsigned char c) {
    // The set differs from the unreserved one in two places: "~" is refused and ":" is accepted,
    // although percent_encode still writes the colon as %3A.
    return (is_unreserved(c) && c != '~') || c == ':';
}

// Accepts a single spelling per number, the one std::to_string produces. "007", "-0", "+5" and a
// lone "-" all give nullopt.
std::optional<std::int32_t> read_int32(std::string_view text) {
    std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0') ||
        (text.starts_with('-') && digits == "0")) {
        return std::nullopt;
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // Parsing into 64 bits lets the range test see values just outside 32 bits: 2147483648 parses
    // and is then refused by the comparison. A number too long even for 64 bits is reported by
    // from_chars through fault.
    std::int64_t value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size() ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Nullopt when the value keeps the rule; otherwise why not.
std::optional<std::string> check(const ParameterRule& rule, std::string_view value) {
    if (!is_valid_utf8(value)) {
        return "not valid UTF-8";
    }
    // The limit counts bytes of the decoded value, not characters, so an accented letter in UTF-8
    // uses two.
    if (value.size() > rule.max_length) {
        return "longer than " + std::to_string(rule.max_length) + " bytes";
    }
    // Emptiness is settled before the switch. That is why the arrow-key control, an empty string,
    // passes without being in the allowed list, and why the digit loop for catalogue numbers need
    // not consider an empty value.
    if (value.empty()) {
        return rule.may_be_empty ? std::nullopt : std::optional<std::string>("must not be empty");
    }
    switch (rule.kind) {
        case ValueKind::identifier:
            for (unsigned char c : value) {
                if (!is_identifier_char(c)) {
                    return "only letters, digits and . _ : - are allowed";
                }
            }
            return std::nullopt;
        case ValueKind::int32:
            if (!read_int32(value)) {
                return "not a 32-bit decimal integer";
            }
            return std::nullopt;
        case ValueKind::catalogue_id:
            for (char c : value) {
                if (c < '0' || c > '9') {
                    return "not a catalogue number (digits only)";
                }
            }
            return std::nullopt;
        case ValueKind::one_of:
            for (std::string_view allowed : rule.allowed) {
                if (value == allowed) {
                    return std::nullopt;
                }
            }
            return "not one of the allowed values";
    }
    return "unknown rule";
}

}  // namespace

const std::array<ParameterRule, kParameterCount>& upload_parameters() {
    using namespace values;
    // Built once, on the first call, and shared by reference afterwards. A row's position is its
    // wire position. The length 11 leaves room for "-2147483648", and 9 for "_1280x720".
    static const std::array<ParameterRule, kParameterCount> rules = {{
        {"Cu", ValueKind::identifier, 64, false, {}},
        {"Bs", ValueKind::int32, 11, false, {}},
        {"Xp", ValueKind::int32, 11, false, {}},
        {"Ue", ValueKind::catalogue_id, 8, true, {}},
        {"CS", ValueKind::catalogue_id, 8, true, {}},
        {"Rs", ValueKind::one_of, 9, false, {kResolution800, kResolution1024, kResolution1280}},
        {"Tc", ValueKind::one_of, 1, true, {kControlTilt, kControlGamepad, kControlJoystick}},
        {"Idm", ValueKind::one_of, 1, false, {kLanguageEnglish, kLanguageSpanish}},
        {"CJ", ValueKind::int32, 11, false, {}},
        {"Vl", ValueKind::one_of, 1, false, {kSpeedKph, kSpeedMph}},
    }};
    return rules;
}

// Must list the fields in the order of the rows in upload_parameters(), because upload_query
// attaches the names by index alone.
std::array<std::string, kParameterCount> wire_values(const Upload& u) {
    return {u.player_id,
            std::to_string(u.money),
            std::to_string(u.experience),
            u.last_event,
            u.selected_car,
            u.resolution,
            u.control,
            u.language,
            std::to_string(u.races_played),
            u.speed_unit};
}

std::string percent_encode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // The unsigned type matters: a negative char shifted right would give an index outside kHex.
    // Byte 0xC3 gives indexes 12 and 3, hence "%C3".
    for (unsigned char c : value) {
        if (is_unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

// Applies no rules to the values; it only encodes them. Names go out unencoded, which works
// because those in the table are plain letters.
std::string upload_query(const std::array<std::string, kParameterCount>& values) {
    std::string query;
    const auto& rules = upload_parameters();
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        query += i == 0 ? '?' : '&';
        query += rules[i].name;
        query += '=';
        query += percent_encode(values[i]);
    }
    return query;
}

std::optional<std::vector<std::pair<std::string, std::string>>> parse_query(std::string_view query) {
    if (const auto mark = query.find('?'); mark != std::string_view::npos) {
        query.remove_prefix(mark + 1);
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    // An empty query is a valid result with no pairs, distinct from the nullopt of a malformed
    // escape.
    if (query.empty()) {
        return pairs;
    }
    // Runs once more after a final "&", so "a=1&" yields the pair a/1 and then a pair with empty
    // name and value, which parse_upload refuses as an unknown parameter.
    for (;;) {
        const auto amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value. Only
        // the first "=" separates: "a=b=c" gives the value "b=c".
        const auto eq = item.find('=');
        auto name = percent_decode(item.substr(0, eq));
        auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                  : percent_decode(item.substr(eq + 1));
        if (!name || !value) {
            return std::nullopt;
        }
        pairs.emplace_back(std::move(*name), std::move(*value));
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
    return pairs;
}

// Reads the lead byte for the sequence length, gathers the continuation bits, then checks the
// finished code point. Lead bytes 0xC0 and 0xC1 could only start overlong forms, and those above
// 0xF4 only values past the Unicode range, so they fail at once, as does a stray continuation
// byte.
bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xc2 && c <= 0xdf) {
            extra = 1;
            code = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2;
            code = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must exist, so a sequence cut off by
        // the end of the text is refused before it is read.
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits. For E2 82 AC the code goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (next & 0x3f);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10ffff ||
            (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Works in two passes: the first matches names, the second checks values in table order. An
// unknown or repeated name is therefore reported ahead of any missing or faulty value, and only
// the first fault found is returned.
ParseResult parse_upload(const std::vector<std::pair<std::string, std::string>>& parameters) {
    const auto& rules = upload_parameters();
    // Null means the name has not appeared; a parameter given with an empty value still has a
    // pointer. The pointers refer into the caller's vector and are used only during this call.
    std::array<const std::string*, kParameterCount> seen{};
    for (const auto& [name, value] : parameters) {
        std::size_t index = kParameterCount;
        for (std::size_t i = 0; i < kParameterCount; ++i) {
            if (name == rules[i].name) {
                index = i;
                break;
            }
        }
        if (index == kParameterCount) {
            return {std::nullopt, {printable(name), "unknown parameter"}};
        }
        if (seen[index] != nullptr) {
            return {std::nullopt, {name, "given more than once"}};
        }
        seen[index] = &value;
    }
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const std::string name(rules[i].name);
        if (seen[i] == nullptr) {
            return {std::nullopt, {name, "missing"}};
        }
        if (auto fault = check(rules[i], *seen[i])) {
            return {std::nullopt, {name, std::move(*fault)}};
        }
    }
    Upload upload;
    upload.player_id = *seen[0];
    // The three read_int32 results hold a value here because check() has already accepted the same
    // strings as int32.
    upload.money = *read_int32(*seen[1]);
    upload.experience = *read_int32(*seen[2]);
    upload.last_event = *seen[3];
    upload.selected_car = *seen[4];
    upload.resolution = *seen[5];
    upload.control = *seen[6];
    upload.language = *seen[7];
    upload.races_played = *read_int32(*seen[8]);
    upload.speed_unit = *seen[9];
    return {std::move(upload), {}};
}

ParseResult parse_upload_target(std::string_view target) {
    auto pairs = parse_query(
        target.find('?') == std::string_view::npos && target.starts_with('/') ? std::string_view() : target);
    if (!pairs) {
        return {std::nullopt, {"", "malformed percent-encoding in the query"}};
    }
    return parse_upload(*pairs);
}

}  // namespace protocol
