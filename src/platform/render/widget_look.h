#pragma once
// How a clickable widget is tinted in each state when it gives no colours of its own, and the
// colours of the parts the backend draws itself (check boxes, slider handles, level-bar handles).
#include <glm/vec4.hpp>

#include "platform/ui/widget_state.h"

namespace platform {

struct WidgetLook {
    glm::vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 hovered{0.9f, 0.9f, 0.9f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.6f, 0.6f, 0.6f, 0.5f};
    glm::vec4 focused{1.06f, 1.06f, 1.06f, 1.0f};
    // A button without an image of its own still shows a plate.
    glm::vec4 plate{0.17f, 0.21f, 0.27f, 0.95f};
    glm::vec4 accent{1.0f, 0.706f, 0.0f, 1.0f};
    glm::vec4 track{0.2f, 0.25f, 0.31f, 0.95f};
    glm::vec4 knob{0.96f, 0.97f, 0.98f, 1.0f};
    float plate_radius = 10.0f;

    glm::vec4 tint(WidgetState state) const {
        switch (state) {
            case WidgetState::hovered:
                return hovered;
            case WidgetState::pressed:
                return pressed;
            case WidgetState::disabled:
                return disabled;
            case WidgetState::focused:
                return focused;
            case WidgetState::normal:
                break;
        }
        return normal;
    }
};

}  // namespace platform
