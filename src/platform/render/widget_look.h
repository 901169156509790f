#pragma once
// How a clickable widget is tinted in each state, and the colours of the parts the backend draws
// itself (check boxes, slider handles, level-bar handles).
#include <glm/vec4.hpp>

namespace platform {

enum class WidgetState { normal, hovered, pressed, disabled };

struct WidgetLook {
    glm::vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 hovered{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
    // A button without an image of its own still shows a plate.
    glm::vec4 plate{0.22f, 0.24f, 0.28f, 0.9f};
    glm::vec4 accent{0.95f, 0.75f, 0.1f, 1.0f};
    glm::vec4 track{0.1f, 0.1f, 0.12f, 0.8f};

    glm::vec4 tint(WidgetState state) const {
        switch (state) {
            case WidgetState::hovered:
                return hovered;
            case WidgetState::pressed:
                return pressed;
            case WidgetState::disabled:
                return disabled;
            case WidgetState::normal:
                break;
        }
        return normal;
    }
};

}  // namespace platform
