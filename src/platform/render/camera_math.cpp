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
    return glm::perspectiveLH_NO(glm::radians(fov_degrees), aspect, near_plane, far_plane);
}

PixelRect viewport_pixels(const ViewportRect& rect, int target_width, int target_height) {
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
    return {left, bottom, px(x1, target_width) - left, px(y1, target_height) - bottom};
}

FollowPose follow_goal(glm::vec3 target_position, glm::quat target_rotation, float height, float distance) {
    glm::vec3 heading = target_rotation * forward_axis;
    heading.y = 0.0f;
    // A car on its nose or tail has no heading on the ground; keep looking along world forward.
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : forward_axis;
    FollowPose pose;
    pose.position = target_position - heading * distance + up_axis * height;
    const glm::vec3 look = target_position - pose.position;
    if (glm::length(look) > 1e-4f) {
        pose.rotation = glm::quatLookAtLH(glm::normalize(look), up_axis);
    }
    return pose;
}

FollowPose follow_step(const FollowPose& current, const FollowPose& goal, float stiffness, float dt) {
    const float t = 1.0f - std::exp(-std::max(stiffness, 0.0f) * std::max(dt, 0.0f));
    return {glm::mix(current.position, goal.position, t), glm::slerp(current.rotation, goal.rotation, t)};
}

CanvasScale CanvasScale::fit(int window_width, int window_height) {
    const float w = static_cast<float>(window_width);
    const float h = static_cast<float>(window_height);
    assert(w > 0.0f && h > 0.0f && "the canvas needs a window with a size");
    return CanvasScale{{w / canvas_width, h / canvas_height}};
}

}  // namespace platform
