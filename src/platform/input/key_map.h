#pragma once
// What the driving and race keys do, by action, with the keys the player chose for each. Two keys
// per action (arrows and WASD by default). Gamepad buttons have fixed actions of their own.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/input/key.h"

namespace platform {

enum class Action { throttle, brake, steer_left, steer_right, handbrake, boost, camera, reset, pause, count };

inline constexpr std::size_t action_count = static_cast<std::size_t>(Action::count);

// Every action in the order a settings screen lists them.
std::span<const Action> all_actions();
// "throttle", "steer_left", ...: the names the settings file uses.
std::string_view action_name(Action action);
std::optional<Action> action_from_name(std::string_view name);
// "Throttle", "Steer left", ...: what a settings screen shows.
std::string_view action_label(Action action);

// Game-controller buttons (SDL's order) that act as each action, besides the sticks and triggers
// that drive analogue values. Empty for the analogue actions.
std::span<const int> gamepad_buttons(Action action);

class KeyMap {
  public:
    static constexpr int slots = 2;

    // Arrows and WASD, space the handbrake, shift the boost, C the camera, R the reset, P pause
    // (Escape always pauses too: it is the device Back key).
    static KeyMap defaults();

    std::optional<Key> key(Action action, int slot = 0) const;
    // Binds `key` to `action` in `slot`. A key can do one thing only: where another action (or the
    // other slot) held it, that place takes the key this slot had, so nothing is lost by a swap.
    // Escape cannot be bound (it is the Back key) and is refused with false, as is a bad slot.
    bool set(Action action, int slot, std::optional<Key> key);
    // The action `key` is bound to, if any.
    std::optional<Action> action_of(Key key) const;

    friend bool operator==(const KeyMap&, const KeyMap&) = default;

  private:
    std::array<std::array<std::optional<Key>, slots>, action_count> keys_{};
};

}  // namespace platform
