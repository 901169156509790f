#pragma once
// The root of a user interface: widgets below it are laid out on the 1280 x 720 reference canvas,
// which backends scale to the screen. Higher sort orders draw over (and take clicks before) lower.
#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace platform {

inline constexpr float reference_canvas_width = 1280.0f;
inline constexpr float reference_canvas_height = 720.0f;

class Canvas : public Component {
  public:
    int sort_order = 0;
    // Arrow keys and the d-pad move the focus among this canvas's widgets. Off for a race's HUD,
    // where the arrows steer; a modal window on it is navigable all the same.
    bool focus_navigation = true;
    UiRect rect() const { return {0.0f, 0.0f, reference_canvas_width, reference_canvas_height}; }
};

// Screen pixels to reference-canvas units, for a screen of the given size.
glm::vec2 screen_to_canvas(glm::vec2 screen_point, int screen_width, int screen_height);

}  // namespace platform
