#include "platform/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

namespace {

float heading_of(const Pose& target) {
    const glm::vec3 fwd = target.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    if (fwd.x * fwd.x + fwd.z * fwd.z < 1e-8f) {
        return 0.0f;
    }
    return std::atan2(fwd.x, fwd.z);
}

float wrap_angle(float a) {
    const float two_pi = 2.0f * std::numbers::pi_v<float>;
    a = std::fmod(a + std::numbers::pi_v<float>, two_pi);
    if (a < 0.0f) a += two_pi;
    return a - std::numbers::pi_v<float>;
}

glm::vec3 flat_direction(float yaw) {
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

// Slab test of a segment against an oriented box: the entry share, or 2 when it misses.
float segment_entry(glm::vec3 from, glm::vec3 to, const CameraObstacle& box) {
    const glm::quat inverse = glm::inverse(box.pose.rotation);
    const glm::vec3 a = inverse * (from - box.pose.position);
    const glm::vec3 d = inverse * (to - from);
    float enter = 0.0f;
    float leave = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-7f) {
            if (std::fabs(a[i]) > box.half_extents[i]) return 2.0f;
            continue;
        }
        float t0 = (-box.half_extents[i] - a[i]) / d[i];
        float t1 = (box.half_extents[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return 2.0f;
    }
    return enter;
}

}  // namespace

float FollowCamera::clear_share(glm::vec3 from, glm::vec3 to, std::span<const CameraObstacle> obstacles) {
    float clear = 1.0f;
    for (const CameraObstacle& o : obstacles) {
        clear = std::min(clear, segment_entry(from, to, o));
    }
    return std::clamp(clear, 0.0f, 1.0f);
}

Pose FollowCamera::place(const Pose& target, float yaw, float lift, float pull) const {
    const glm::vec3 behind = flat_direction(yaw);
    glm::vec3 base = target.position;
    base.y = height_;
    Pose p;
    // Closer in and a little higher while something is in the way, so the car stays in view.
    p.position = base - behind * (settings_.distance * pull) +
                 glm::vec3(0.0f, settings_.height + lift * (1.0f - pull), 0.0f);
    const glm::vec3 fwd = flat_direction(heading_of(target));
    const glm::vec3 aim = base + glm::vec3(0.0f, settings_.look_height, 0.0f) + fwd * settings_.look_ahead;
    const glm::vec3 look = aim - p.position;
    // The renderer's cameras look down their +Z axis (a left-handed view).
    p.rotation = glm::length(look) > 1e-4f ? glm::quatLookAtLH(glm::normalize(look), glm::vec3(0.0f, 1.0f, 0.0f))
                                           : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return p;
}

void FollowCamera::snap(const Pose& target) {
    yaw_ = heading_of(target);
    height_ = target.position.y;
    pull_ = 1.0f;
    pose_ = place(target, yaw_, 0.0f, pull_);
    placed_ = true;
}

const Pose& FollowCamera::update(const Pose& target, float dt, std::span<const CameraObstacle> obstacles,
                                 const CameraRay& walls) {
    if (!placed_) {
        snap(target);
    }
    dt = std::max(dt, 0.0f);
    const float k = 1.0f - std::exp(-settings_.smooth * dt);
    yaw_ = wrap_angle(yaw_ + wrap_angle(heading_of(target) - yaw_) * k);
    height_ += (target.position.y - height_) * k;

    // Where the camera would be with the whole distance, and how much of it is clear of cars.
    glm::vec3 base = target.position;
    base.y = height_;
    const glm::vec3 eye = base + glm::vec3(0.0f, settings_.look_height, 0.0f);
    const Pose full = place(target, yaw_, 0.0f, 1.0f);
    // A little room past the obstacle so the camera is not in its paint.
    const float room = 0.8f / std::max(settings_.distance, 0.5f);
    float wanted = 1.0f;
    const float clear = clear_share(eye, full.position, obstacles);
    if (clear < 1.0f) {
        wanted = std::clamp(clear - room, 0.2f, 1.0f);
    }
    // A wall just behind the wanted spot counts too: the ray reaches the room past it, and the
    // camera stops that room short of the hit, so the near plane does not cut into the wall.
    const glm::vec3 reach = full.position - eye;
    const float length = glm::length(reach);
    if (walls && length > 1e-3f) {
        const float margin = 0.8f;
        const float hit = std::clamp(walls(eye, full.position + reach * (margin / length)), 0.0f, 1.0f);
        if (hit < 1.0f) {
            const float share = (hit * (length + margin) - margin) / length;
            wanted = std::min(wanted, std::clamp(share, 0.2f, 1.0f));
        }
    }
    // Close in at once (a camera behind a barrier shows the barrier, not the car), open out again
    // gently.
    pull_ = wanted < pull_ ? wanted : pull_ + (wanted - pull_) * (1.0f - std::exp(-1.5f * dt));
    pose_ = place(target, yaw_, 1.2f, pull_);
    return pose_;
}

}  // namespace platform
