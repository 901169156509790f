#include "platform/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

Pose FollowCamera::ideal(const Pose& target) const {
    // Behind along the target's heading, ignoring its pitch and roll so the view stays level.
    glm::vec3 fwd = target.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    fwd.y = 0.0f;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0.0f, 0.0f, 1.0f);
    Pose p;
    p.position = target.position - fwd * settings_.distance + glm::vec3(0.0f, settings_.height, 0.0f);
    const glm::vec3 look = target.position + glm::vec3(0.0f, settings_.look_height, 0.0f) - p.position;
    // The renderer's cameras look down their +Z axis (a left-handed view).
    p.rotation = glm::quatLookAtLH(glm::normalize(look), glm::vec3(0.0f, 1.0f, 0.0f));
    return p;
}

void FollowCamera::snap(const Pose& target) {
    pose_ = ideal(target);
    placed_ = true;
}

const Pose& FollowCamera::update(const Pose& target, float dt) {
    if (!placed_) {
        snap(target);
        return pose_;
    }
    const Pose goal = ideal(target);
    const float k = 1.0f - std::exp(-settings_.smooth * std::max(dt, 0.0f));
    pose_.position += (goal.position - pose_.position) * k;
    const glm::vec3 look = target.position + glm::vec3(0.0f, settings_.look_height, 0.0f) - pose_.position;
    if (glm::length(look) > 1e-4f) {
        pose_.rotation = glm::quatLookAtLH(glm::normalize(look), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    return pose_;
}

}  // namespace platform
