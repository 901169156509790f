#pragma once
// The profile upload as both ends see it: the path, the ten query parameters in the order the
// game sends them, their rules, the accepted reply, and the query's encoding and decoding.
// Standard library only: the game and the web service both link it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace protocol {

inline constexpr std::string_view kUploadPath = "/api/zvk/InfoUsuarios/updusuario_alt";
// A JSON string: double quote, O, K, double quote. Any other body is a refusal.
inline constexpr std::string_view kAcceptedReply = "\"OK\"";

// The enumerated values the game sends.
namespace values {
inline constexpr std::string_view kResolution800 = "_800x480";
inline constexpr std::string_view kResolution1024 = "_1024x600";
inline constexpr std::string_view kResolution1280 = "_1280x720";
inline constexpr std::string_view kControlTilt = "1";
inline constexpr std::string_view kControlGamepad = "2";
inline constexpr std::string_view kControlJoystick = "3";
inline constexpr std::string_view kControlArrows = "";  // the arrow keys send no value
inline constexpr std::string_view kLanguageEnglish = "I";
inline constexpr std::string_view kLanguageSpanish = "E";
inline constexpr std::string_view kSpeedKph = "K";
inline constexpr std::string_view kSpeedMph = "M";
}  // namespace values

enum class ValueKind {
    identifier,    // letters, digits and . _ : - (a device identifier)
    int32,         // decimal, optional minus, no leading zeros, within 32 bits
    catalogue_id,  // digits ("001"); empty when there is none
    one_of,        // one of the listed values
};

struct ParameterRule {
    std::string_view name;
    ValueKind kind;
    std::size_t max_length;
    bool may_be_empty;
    std::vector<std::string_view> allowed;  // one_of only
};

inline constexpr std::size_t kParameterCount = 10;

// The ten parameters in wire order: Cu Bs Xp Ue CS Rs Tc Idm CJ Vl.
const std::array<ParameterRule, kParameterCount>& upload_parameters();

// One upload, as the service stores it.
struct Upload {
    std::string player_id;          // Cu
    std::int32_t money = 0;         // Bs
    std::int32_t experience = 0;    // Xp
    std::string last_event;         // Ue
    std::string selected_car;       // CS
    std::string resolution;         // Rs
    std::string control;            // Tc
    std::string language;           // Idm
    std::int32_t races_played = 0;  // CJ
    std::string speed_unit;         // Vl

    bool operator==(const Upload&) const = default;
};

// The values in wire order, as text.
std::array<std::string, kParameterCount> wire_values(const Upload& upload);

// Percent-encodes everything but the unreserved characters (letters, digits, - . _ ~), so that
// "&", "=", "#", "+" and spaces in a value reach the server as they are.
std::string percent_encode(std::string_view value);

// "?Cu=...&Bs=...&...&Vl=..." with every value percent-encoded.
std::string upload_query(const std::array<std::string, kParameterCount>& values);

// The query of a request target (the part after "?"; the whole text when there is none) split into
// decoded name/value pairs in order. Nullopt for a malformed escape ("%4" or "%zz"). "+" stays a
// plus: the game encodes spaces as %20.
std::optional<std::vector<std::pair<std::string, std::string>>> parse_query(std::string_view query);

bool is_valid_utf8(std::string_view text);

struct ParameterError {
    std::string parameter;  // empty when the fault is not one parameter's
    std::string reason;
};

struct ParseResult {
    std::optional<Upload> upload;
    ParameterError error;  // when there is no upload
};

// Checks every rule: each of the ten exactly once, no other names, valid UTF-8, length, kind and
// the enumerated values.
ParseResult parse_upload(const std::vector<std::pair<std::string, std::string>>& parameters);

// Reads a request target ("/path?query" or just the query) as an upload.
ParseResult parse_upload_target(std::string_view target);

}  // namespace protocol
