/*
 * Gathers key, pointer and gamepad changes as they arrive and turns them into per-frame edges. The
 * setters update the held state at once and remember each change; end_poll then combines those
 * notes with the previous frame's state and clears them. The "went down" and "went up" queries
 * therefore show nothing new until end_poll has run. Actions are answered from both the mapped
 * keys and the gamepads.
 */
#include "platform/input/input.h"

#include <cassert>

namespace platform {

void Input::set_key(Key key, bool down) {
    assert(key != Key::count && "Key::count is not a key");
    const std::size_t i = index(key);
    // Only a real change is noted, so repeated down calls make one press. A tap inside one poll
    // leaves held_ false but both notes set.
    if (down && !held_[i]) {
        pressed_[i] = true;
    } else if (!down && held_[i]) {
        released_[i] = true;
    }
    held_[i] = down;
}

void Input::set_pointer_button(int button, bool down) {
    assert(button >= 0 && button < pointer_button_count && "pointer button out of range");
    const auto i = static_cast<std::size_t>(button);
    if (down && !buttons_[i]) {
        buttons_pressed_[i] = true;
    } else if (!down && buttons_[i]) {
        buttons_released_[i] = true;
    }
    buttons_[i] = down;
}

bool Input::pointer_button(int button) const {
    // An out-of-range button reads as not held here, while the setter asserts on it.
    return button >= 0 && button < pointer_button_count && buttons_[static_cast<std::size_t>(button)];
}

bool Input::pointer_went_down(int button) const {
    return button >= 0 && button < pointer_button_count && buttons_down_[static_cast<std::size_t>(button)];
}

bool Input::pointer_went_up(int button) const {
    return button >= 0 && button < pointer_button_count && buttons_up_[static_cast<std::size_t>(button)];
}

void Input::set_gamepad_button(std::size_t slot, int button, bool down) {
    assert(slot < gamepads_.size() && "no gamepad in that slot");
    // Unknown button numbers are dropped quietly, whereas the slot must exist.
    if (button < 0 || button >= Gamepad::button_count) {
        return;
    }
    Gamepad& g = gamepads_[slot];
    const auto b = static_cast<std::size_t>(button);
    if (down && !g.buttons[b]) {
        g.pressed_[b] = true;
    } else if (!down && g.buttons[b]) {
        g.released_[b] = true;
    }
    g.buttons[b] = down;
}

const Gamepad* Input::first_gamepad() const {
    for (const Gamepad& g : gamepads_) {
        if (g.connected) {
            // Points into the gamepad vector, so it must not be kept across a change to that
            // vector.
            return &g;
        }
    }
    return nullptr;
}

bool Input::action(Action a) const {
    for (int slot = 0; slot < KeyMap::slots; ++slot) {
        // An unbound slot yields no key. key() includes the gamepad's A and B as Enter and Escape,
        // so an action mapped to those keys answers to them too.
        if (const auto k = key_map_.key(a, slot); k && key(*k)) {
            return true;
        }
    }
    for (const Gamepad& g : gamepads_) {
        for (int b : gamepad_buttons(a)) {
            if (g.connected && g.buttons[static_cast<std::size_t>(b)]) {
                return true;
            }
        }
    }
    return false;
}

// Edges belong to single keys and buttons: pressing a second binding while the first is held
// reports the action again.
bool Input::action_went_down(Action a) const {
    for (int slot = 0; slot < KeyMap::slots; ++slot) {
        if (const auto k = key_map_.key(a, slot); k && key_went_down(*k)) {
            return true;
        }
    }
    for (const Gamepad& g : gamepads_) {
        for (int b : gamepad_buttons(a)) {
            if (g.connected && g.went_down[static_cast<std::size_t>(b)]) {
                return true;
            }
        }
    }
    return false;
}

// Call once per frame after polling; a second call with no new input would wipe the frame's edges.
void Input::end_poll() {
    // Gamepads: their edges, and A and B as the menu keys.
    pad_held_.reset();
    std::bitset<key_count> pad_pressed, pad_released;
    const auto as_key = [&](Key k, bool held, bool pressed, bool released) {
        const std::size_t i = index(k);
        // Merged with "or", so several pads can drive the same key.
        pad_held_[i] = pad_held_[i] || held;
        pad_pressed[i] = pad_pressed[i] || pressed;
        pad_released[i] = pad_released[i] || released;
    };
    for (Gamepad& g : gamepads_) {
        // The comparison finds changes that lasted until the poll; pressed_ adds taps that were
        // already over.
        g.went_down = (g.buttons & ~g.before_) | g.pressed_;
        g.went_up = (~g.buttons & g.before_) | g.released_;
        g.before_ = g.buttons;
        g.pressed_.reset();
        g.released_.reset();
        // A disconnected pad keeps its own history current but no longer holds menu keys, so an A
        // held at that moment shows up as Enter released.
        if (!g.connected) {
            continue;
        }
        for (auto [button, key] :
             {std::pair{Gamepad::button_a, Key::enter}, std::pair{Gamepad::button_b, Key::escape}}) {
            const auto b = static_cast<std::size_t>(button);
            as_key(key, g.buttons[b], g.went_down[b], g.went_up[b]);
        }
    }
    const std::bitset<key_count> held = held_ | pad_held_;
    went_down_ = (held & ~held_before_) | pressed_ | pad_pressed;
    went_up_ = (~held & held_before_) | released_ | pad_released;
    // Saved only after both edge sets are worked out, or the comparison would find no change.
    held_before_ = held;
    pressed_.reset();
    released_.reset();

    buttons_down_ = (buttons_ & ~buttons_before_) | buttons_pressed_;
    buttons_up_ = (~buttons_ & buttons_before_) | buttons_released_;
    buttons_before_ = buttons_;
    buttons_pressed_.reset();
    buttons_released_.reset();

    // Notches collected since the last poll become this frame's value; clearing the pending sum
    // lets the wheel read zero next time.
    wheel_ = wheel_pending_;
    wheel_pending_ = glm::vec2{0.0f};

    gamepad_lost_ = gamepad_lost_pending_;
    gamepad_lost_pending_ = false;
}

}  // namespace platform
