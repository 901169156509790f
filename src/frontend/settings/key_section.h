#pragma once
// The settings screen's key section without its scene: an edited copy of the driving and race keys
// and the wait for the key the player presses next for one action's slot.
#include <optional>
#include <string>

#include "platform/input/input.h"
#include "platform/settings/key_map_settings.h"

namespace settings_keys {

struct KeySlot {
    platform::Action action;
    int slot = 0;
    friend bool operator==(const KeySlot&, const KeySlot&) = default;
};

// "throttle" (the first slot) or "throttle:1", the way the key buttons name their slot; nothing for
// an unknown action or a slot the key map does not have.
std::optional<KeySlot> slot_from_text(const std::string& text);

class KeySection {
  public:
    explicit KeySection(platform::Input& input) : editor_(input) {}

    platform::KeyMapEditor& editor() { return editor_; }
    const platform::KeyMapEditor& editor() const { return editor_; }

    // Starts waiting for the key of `text`'s slot (see slot_from_text); false, and no wait, when
    // the text names none.
    bool choose(const std::string& text);
    const std::optional<KeySlot>& waiting_for() const { return waiting_; }
    void cancel() { waiting_.reset(); }

    // While waiting, once a frame: Escape ends the wait with nothing changed (it stays the Back
    // key); any other key pressed this frame becomes the slot's key. True when the wait ended.
    bool take_key(const platform::Input& input);

    // The name of the key in the slot, or "" when it has none.
    std::string key_text(KeySlot slot) const;

  private:
    platform::KeyMapEditor editor_;
    std::optional<KeySlot> waiting_;
};

}  // namespace settings_keys
