#pragma once
// The base of widgets that take clicks (button, toggle, slider). A mouse click in a window, a touch
// and a test all end in click().
#include <glm/vec2.hpp>

#include "platform/core/component.h"

namespace platform {

class Selectable : public Component {
  public:
    bool interactable = true;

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

  protected:
    virtual void on_click(glm::vec2 canvas_point) = 0;
};

}  // namespace platform
