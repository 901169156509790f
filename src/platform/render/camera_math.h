#pragma once
// Camera and canvas maths shared by the backends. World axes as the scene objects name them: +X
// right, +Y up, +Z forward (left-handed), so a camera looking along +Z shows +X on its right and a
// positive turn about +Y turns to the right.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

inline constexpr glm::vec3 forward_axis{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 up_axis{0.0f, 1.0f, 0.0f};

// Part of the target a camera draws into, in 0..1 with (0,0) the bottom left, as camera rects are given.
struct ViewportRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

glm::mat4 view_matrix(glm::vec3 position, glm::quat rotation);
// Vertical field of view in degrees; `aspect` is width / height.
glm::mat4 projection_matrix(float fov_degrees, float aspect, float near_plane, float far_plane);
// Rounded to whole pixels; an empty or inverted rect gives a zero-size result.
PixelRect viewport_pixels(const ViewportRect& rect, int target_width, int target_height);

// The UI is laid out on a 1280 x 720 reference canvas stretched over the whole window, the way
// pointer positions are mapped back onto it (screen_to_canvas), so what is drawn is what is hit.
// Text keeps its shape: it is scaled by the smaller of the two factors.
inline constexpr float canvas_width = 1280.0f;
inline constexpr float canvas_height = 720.0f;

struct CanvasScale {
    glm::vec2 scale{1.0f};

    static CanvasScale fit(int window_width, int window_height);
    float text_scale() const { return scale.x < scale.y ? scale.x : scale.y; }
    // Canvas units (top-left origin, y down) to window pixels (same orientation) and back.
    glm::vec2 to_window(glm::vec2 canvas_point) const { return canvas_point * scale; }
    glm::vec2 to_canvas(glm::vec2 window_point) const { return window_point / scale; }
};

}  // namespace platform
