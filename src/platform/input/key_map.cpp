/*
 * Holds the fixed tables that describe each driving action, and the key bindings a player can
 * change. The name, label and binding tables are indexed by the action's numeric value, which at()
 * supplies. A KeyMap starts from defaults() and is changed through set(), which keeps a key from
 * standing in two places. action_of() searches those bindings the other way, from key to action.
 */
#include "platform/input/key_map.h"

#include <cassert>

namespace platform {

namespace {

struct ActionInfo {
    Action action;
    std::string_view name;
    std::string_view label;
};

// Rows must stand in the order of the Action enum: action_name() and action_label() index by value
// and do not look at the row's action field. Swapping the first two rows would label the throttle
// "Brake / reverse".
constexpr std::array<ActionInfo, action_count> infos = {{
    {Action::throttle, "throttle", "Throttle"},
    {Action::brake, "brake", "Brake / reverse"},
    {Action::steer_left, "steer_left", "Steer left"},
    {Action::steer_right, "steer_right", "Steer right"},
    {Action::handbrake, "handbrake", "Handbrake"},
    {Action::boost, "boost", "Boost"},
    {Action::camera, "camera", "Change camera"},
    {Action::reset, "reset", "Back on the road"},
    {Action::pause, "pause", "Pause"},
}};

constexpr std::array<Action, action_count> order = {
    Action::throttle, Action::brake,  Action::steer_left, Action::steer_right, Action::handbrake,
    Action::boost,    Action::camera, Action::reset,      Action::pause};

// SDL game-controller buttons: A 0, B 1, X 2, Y 3, Back 4, Guide 5, Start 6, left stick 7, right
// stick 8, left shoulder 9, right shoulder 10.
constexpr int pad_handbrake[] = {0, 10};
constexpr int pad_boost[] = {2, 9};
constexpr int pad_camera[] = {3};
constexpr int pad_reset[] = {4};
constexpr int pad_pause[] = {6};

// The nine actions give indices 0 to 8. Action::count would be 9, one past the end of the tables,
// so the assert stops it.
std::size_t at(Action a) {
    assert(a != Action::count && "Action::count is not an action");
    return static_cast<std::size_t>(a);
}

}  // namespace

std::span<const Action> all_actions() {
    return order;
}

std::string_view action_name(Action action) {
    return infos[at(action)].name;
}

std::string_view action_label(Action action) {
    return infos[at(action)].label;
}

std::optional<Action> action_from_name(std::string_view name) {
    for (const ActionInfo& i : infos) {
        if (i.name == name) {
            return i.action;
        }
    }
    return std::nullopt;
}

// The spans point at constant arrays of static lifetime, so a caller may keep them. Throttle,
// brake and the two steering actions reach the default and get an empty span.
std::span<const int> gamepad_buttons(Action action) {
    switch (action) {
        case Action::handbrake:
            return pad_handbrake;
        case Action::boost:
            return pad_boost;
        case Action::camera:
            return pad_camera;
        case Action::reset:
            return pad_reset;
        case Action::pause:
            return pad_pause;
        default:
            return {};
    }
}

KeyMap KeyMap::defaults() {
    KeyMap m;
    const auto bind = [&m](Action a, Key k0, std::optional<Key> k1) { m.keys_[at(a)] = {k0, k1}; };
    bind(Action::throttle, Key::up, Key::w);
    bind(Action::brake, Key::down, Key::s);
    bind(Action::steer_left, Key::left, Key::a);
    bind(Action::steer_right, Key::right, Key::d);
    bind(Action::handbrake, Key::space, std::nullopt);
    bind(Action::boost, Key::left_shift, Key::right_shift);
    bind(Action::camera, Key::c, std::nullopt);
    bind(Action::reset, Key::r, std::nullopt);
    bind(Action::pause, Key::p, std::nullopt);
    return m;
}

std::optional<Key> KeyMap::key(Action action, int slot) const {
    if (slot < 0 || slot >= slots) {
        return std::nullopt;
    }
    return keys_[at(action)][static_cast<std::size_t>(slot)];
}

// Starting from the defaults, binding Key::w to boost in slot 0 takes it from slot 1 of throttle,
// and that slot receives left_shift, the key boost had.
bool KeyMap::set(Action action, int slot, std::optional<Key> key) {
    if (slot < 0 || slot >= slots || key == Key::escape || key == Key::count) {
        return false;
    }
    auto& here = keys_[at(action)][static_cast<std::size_t>(slot)];
    const std::optional<Key> old = here;
    // Clearing a slot skips the search: an empty key would compare equal to the other empty slots
    // and fill them with the old key.
    if (key) {
        for (auto& row : keys_) {
            for (auto& k : row) {
                if (k == key && &k != &here) {
                    k = old;
                }
            }
        }
    }
    here = key;
    return true;
}

std::optional<Action> KeyMap::action_of(Key key) const {
    for (std::size_t a = 0; a < action_count; ++a) {
        for (const auto& k : keys_[a]) {
            if (k == key) {
                return static_cast<Action>(a);
            }
        }
    }
    return std::nullopt;
}

}  // namespace platform
