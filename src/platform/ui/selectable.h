#pragma once
// The base of widgets that take clicks (button, toggle, slider). A mouse click in a window, a touch,
// a key or gamepad press on the focused widget and a test all end in click().
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/ui/widget_state.h"

namespace platform {

// How a selectable looks in each state. Unset parts fall back to the backend's tint.
struct SelectableLook {
    // The colour of the widget's own image (and its top colour when the image has a gradient).
    std::optional<StateColours> fill;
    // The colour of the labels on the widget and on its direct children.
    std::optional<StateColours> text;
    // The ring drawn around the widget while it has the keyboard and gamepad focus.
    glm::vec4 focus_ring{1.0f, 0.706f, 0.0f, 1.0f};
    float focus_ring_width = 3.0f;
    // Room between the widget's edge and the ring.
    float focus_ring_gap = 3.0f;
};

class Selectable : public Component {
  public:
    bool interactable = true;
    SelectableLook look;

    // Interactable, enabled, active in the hierarchy, and no panel group above it says otherwise.
    bool interactable_in_effect() const;

    // A click at a canvas point inside the widget. Returns false (doing nothing) when the widget
    // does not take clicks now.
    bool click(glm::vec2 canvas_point) {
        if (!interactable_in_effect()) {
            return false;
        }
        on_click(canvas_point);
        return true;
    }

    // What Enter or gamepad A does to the focused widget: a click in its middle, unless the
    // widget has a better meaning for it.
    virtual bool submit();
    // Left or right on the focused widget (-1, +1). True when the widget used it (a slider's
    // value); otherwise the focus moves.
    virtual bool step(int direction) {
        (void)direction;
        return false;
    }

  protected:
    virtual void on_click(glm::vec2 canvas_point) = 0;
};

}  // namespace platform
