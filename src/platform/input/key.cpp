/*
 * Translates between keys and their names through one table indexed by the key's numeric value.
 * Lookup by name ignores case and also takes two aliases, while the way back gives the table's
 * spelling, so a listed name survives a round trip.
 */
#include "platform/input/key.h"

#include <array>
#include <cctype>
#include <string>

namespace platform {

namespace {

constexpr std::size_t key_count = static_cast<std::size_t>(Key::count);

// The order must follow the Key enumerators. A forgotten entry still compiles: later names shift
// and the last one is left empty.
constexpr std::array<std::string_view, key_count> names = {
    "Escape",
    "Enter",
    "Space",
    "Tab",
    "Backspace",
    "Up",
    "Down",
    "Left",
    "Right",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
};

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
    // Aliases are absent from the table, so "back" comes back from key_name as "Escape". Whole
    // names are compared, so "Backspace" is unaffected.
    if (same_ignoring_case(name, "Back")) {
        return Key::escape;
    }
    if (same_ignoring_case(name, "Return")) {
        return Key::enter;
    }
    for (std::size_t i = 0; i < key_count; ++i) {
        if (same_ignoring_case(name, names[i])) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

std::string_view key_name(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // Key::count and anything above it give "?", which key_from_name does not recognise.
    return i < key_count ? names[i] : std::string_view{"?"};
}

}  // namespace platform
