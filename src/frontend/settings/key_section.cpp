/*
 * Parses the slot names used by the key buttons and captures the next key press for the chosen
 * slot. Choosing opens a wait, and a later poll either assigns a key to the edited copy or calls
 * the wait off.
 */
#include "frontend/settings/key_section.h"

#include <string_view>

namespace settings_keys {

std::optional<KeySlot> slot_from_text(const std::string& text) {
    const std::string_view all(text);
    const auto colon = all.find(':');
    // Without a colon, substr takes the whole text as the action's name.
    const auto action = platform::action_from_name(all.substr(0, colon));
    if (!action) {
        return std::nullopt;
    }
    if (colon == std::string_view::npos) {
        return KeySlot{*action, 0};
    }
    const std::string_view slot = all.substr(colon + 1);
    // Just one digit below the slot count is accepted, so "throttle:", "throttle:x" and
    // "throttle:01" all give nothing.
    if (slot.size() != 1 || slot[0] < '0' || slot[0] >= '0' + platform::KeyMap::slots) {
        return std::nullopt;
    }
    return KeySlot{*action, slot[0] - '0'};
}

bool KeySection::choose(const std::string& text) {
    waiting_ = slot_from_text(text);
    return waiting_.has_value();
}

bool KeySection::take_key(const platform::Input& input) {
    if (!waiting_) {
        return false;
    }
    if (input.key_went_down(platform::back_key)) {
        waiting_.reset();
        return true;
    }
    // Keys are tried in enum order, so when two go down in the same frame the lower value wins and
    // the other is ignored.
    for (int k = 0; k < static_cast<int>(platform::Key::count); ++k) {
        const auto key = static_cast<platform::Key>(k);
        if (key != platform::back_key && input.key_went_down(key)) {
            editor_.set(waiting_->action, waiting_->slot, key);
            waiting_.reset();
            return true;
        }
    }
    return false;
}

std::string KeySection::key_text(KeySlot slot) const {
    const auto key = editor_.key(slot.action, slot.slot);
    return key ? std::string(platform::key_name(*key)) : std::string();
}

}  // namespace settings_keys
