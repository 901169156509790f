/*
 * Scales each axis separately: on a 1920 x 1080 screen, (960, 540) becomes (640, 360). A screen
 * without area returns the point unchanged, avoiding division by zero.
 */
#include "platform/ui/canvas.h"

namespace platform {

glm::vec2 screen_to_canvas(glm::vec2 screen_point, int screen_width, int screen_height) {
    if (screen_width <= 0 || screen_height <= 0) {
        return screen_point;
    }
    return {screen_point.x * reference_canvas_width / static_cast<float>(screen_width),
            screen_point.y * reference_canvas_height / static_cast<float>(screen_height)};
}

}  // namespace platform
