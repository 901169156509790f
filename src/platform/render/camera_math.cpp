/*
 * Camera and canvas arithmetic that keeps no state: each result depends on the arguments alone.
 * World-to-view and view-to-clip matrices are both left-handed, so they can be multiplied
 * together.
 */
#include "platform/render/camera_math.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

glm::mat4 view_matrix(glm::vec3 position, glm::quat rotation) {
    return glm::lookAtLH(position, position + rotation * forward_axis, rotation * up_axis);
}

glm::mat4 projection_matrix(float fov_degrees, float aspect, float near_plane, float far_plane) {
    assert(aspect > 0.0f && near_plane > 0.0f && far_plane > near_plane &&
           "projection_matrix needs a positive aspect and 0 < near < far");
    // NO keeps clip depth in -1..1, the OpenGL range.
    return glm::perspectiveLH_NO(glm::radians(fov_degrees), aspect, near_plane, far_plane);
}

PixelRect viewport_pixels(const ViewportRect& rect, int target_width, int target_height) {
    // The edges are clamped, not the size: x = -0.25 with width 0.5 leaves 0..0.25.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f);
    const float y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    const float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    if (x1 <= x0 || y1 <= y0)
        return {};
    const auto px = [](float f, int size) {
        return static_cast<int>(std::lround(f * static_cast<float>(size)));
    };
    const int left = px(x0, target_width);
    const int bottom = px(y0, target_height);
    // Sizes are differences of rounded edges, so neighbours meet without gap or overlap: halves of
    // 101 pixels become 0..51 and 51..101, widths 51 and 50.
    return {left, bottom, px(x1, target_width) - left, px(y1, target_height) - bottom};
}

CanvasScale CanvasScale::fit(int window_width, int window_height) {
    const float w = static_cast<float>(window_width);
    const float h = static_cast<float>(window_height);
    assert(w > 0.0f && h > 0.0f && "the canvas needs a window with a size");
    // A 1920 x 720 window gives factors 1.5 and 1.
    return CanvasScale{{w / canvas_width, h / canvas_height}};
}

}  // namespace platform
