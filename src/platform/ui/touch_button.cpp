#include "platform/ui/touch_button.h"

#include "platform/engine.h"
#include "platform/ui/joystick_widget.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void TouchButton::refresh() {
    const auto* rect = owner().get<RectTransform>();
    const std::vector<CanvasTouch> touches = canvas_touches(engine());
    // The joysticks only matter to a touch; a frame without any (every headless one) walks no scene.
    std::vector<JoystickWidget*> sticks;
    if (!touches.empty()) {
        sticks = engine().scene().find_components<JoystickWidget>();
    }
    const auto taken = [&](int id) {
        for (const JoystickWidget* s : sticks) {
            if (s->captured_touch() == id) {
                return true;
            }
        }
        return false;
    };
    if (!touches.empty()) {
        apply_look(held_);  // the size first: a touch lands on the control as it is shown
    }
    int fingers = 0;
    if (rect != nullptr && !touches.empty()) {
        const UiRect area = rect->canvas_rect();
        for (const CanvasTouch& t : touches) {
            if (!t.ended && area.contains(t.point) && !taken(t.id) &&
                touch_reaches(engine(), owner(), t.point)) {
                ++fingers;
            }
        }
    }
    fingers_ = fingers;
    set_held(fingers > 0);
    apply_look(held_);
}

void TouchButton::on_destroy() {
    set_held(false);
}

void TouchButton::set_held(bool held) {
    if (held == held_) {
        return;
    }
    held_ = held;
    if (on_change) {
        const auto call = on_change;  // the handler may remove this component
        call(held);
    }
}

}  // namespace platform
