#pragma once
// Keyboard and gamepad navigation of the UI, and dragging and wheeling of scroll views: arrow keys, the d-pad
// and the left stick move the focus among the interactable widgets of the top-most modal window
// (or of the navigable canvases when none is open); Tab and Shift+Tab go through them in order;
// Enter and gamepad A submit the focused one; left and right change a focused slider. The first
// key or button press only shows the focus, on the first interactable button. The mouse and
// touches hide the focus ring and work as before. Escape and gamepad B are the game's Back key,
// not the navigator's.
#include <bitset>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/input/input.h"

namespace platform {

class Engine;
class Selectable;
class ScrollView;
struct UiWalk;

class UiNavigator {
  public:
    // Step 1 of the frame, after input is polled and before pointer presses reach the widgets.
    void update(Engine& engine);

    Selectable* focused() const;
    // Moves the focus (null clears it) and scrolls the views around the widget to show it.
    void set_focus(Selectable* selectable);
    // The focus ring shows while the keyboard or a gamepad was used last.
    bool ring_visible() const;
    void set_ring_visible(bool visible) { ring_visible_ = visible; }
    // The pointer's current press has dragged a scroll view: its release clicks nothing.
    bool pointer_dragged() const { return dragged_; }

    // Distance (canvas units) a press must move before it counts as a drag.
    static constexpr float drag_threshold = 12.0f;

  private:
    enum class Move { none, up, down, left, right, next, previous };
    struct Commands {
        Move move = Move::none;
        bool submit = false;
        bool any() const { return move != Move::none || submit; }
    };
    Commands read_commands(const Input& input);
    void navigate(const UiWalk& walk, const Commands& commands);
    void drag(Engine& engine, const UiWalk& walk);
    void scroll_by_wheel(Engine& engine, const UiWalk& walk);

    ComponentRef<Selectable> focused_;
    bool ring_visible_ = false;
    std::vector<std::bitset<Gamepad::button_count>> pads_before_;
    std::vector<char> sticks_latched_;  // per pad: a push was counted

    ComponentRef<ScrollView> drag_view_;
    glm::vec2 drag_start_{0.0f};
    glm::vec2 drag_last_{0.0f};
    bool dragged_ = false;
    bool released_ = false;
};

}  // namespace platform
