#pragma once
// Keyboard keys the game and the automation driver name. The device Back key is Escape.
#include <optional>
#include <string_view>

namespace platform {

enum class Key {
    escape,
    enter,
    space,
    tab,
    backspace,
    up,
    down,
    left,
    right,
    left_shift,
    right_shift,
    left_control,
    right_control,
    left_alt,
    right_alt,
    a,
    b,
    c,
    d,
    e,
    f,
    g,
    h,
    i,
    j,
    k,
    l,
    m,
    n,
    o,
    p,
    q,
    r,
    s,
    t,
    u,
    v,
    w,
    x,
    y,
    z,
    digit_0,
    digit_1,
    digit_2,
    digit_3,
    digit_4,
    digit_5,
    digit_6,
    digit_7,
    digit_8,
    digit_9,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    count
};

inline constexpr Key back_key = Key::escape;

// "Escape" (also "Back"), "Enter" (also "Return"), "Space", "Tab", "Backspace", "Up", "Down",
// "Left", "Right", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
// "RightAlt", "A".."Z", "0".."9", "F1".."F12"; case does not matter.
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

}  // namespace platform
