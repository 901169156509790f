#include "platform/input/input.h"

#include <cassert>

namespace platform {

void Input::set_key(Key key, bool down) {
    assert(key != Key::count && "Key::count is not a key");
    held_[index(key)] = down;
}

void Input::set_pointer_button(int button, bool down) {
    assert(button >= 0 && button < pointer_button_count && "pointer button out of range");
    buttons_[static_cast<std::size_t>(button)] = down;
}

bool Input::pointer_button(int button) const {
    return button >= 0 && button < pointer_button_count && buttons_[static_cast<std::size_t>(button)];
}

bool Input::pointer_went_down(int button) const {
    return button >= 0 && button < pointer_button_count && buttons_down_[static_cast<std::size_t>(button)];
}

bool Input::pointer_went_up(int button) const {
    return button >= 0 && button < pointer_button_count && buttons_up_[static_cast<std::size_t>(button)];
}

void Input::end_poll() {
    went_down_ = held_ & ~held_before_;
    went_up_ = ~held_ & held_before_;
    held_before_ = held_;
    buttons_down_ = buttons_ & ~buttons_before_;
    buttons_up_ = ~buttons_ & buttons_before_;
    buttons_before_ = buttons_;
}

}  // namespace platform
