#pragma once
// The chase camera: sits `distance` behind and `height` above its target and looks at a point a
// little ahead of it. Its heading trails the target's, so in a bend it swings out and shows the
// road the car turns into; it keeps the distance itself rigid, so the car does not shake on the
// screen when the physics steps and the frames fall unevenly. It keeps out of other cars and of
// barriers: when one stands between the car and the camera, or around the camera, the camera closes
// in over it. The race sets target, height and distance from the car's catalogue row.
#include <functional>
#include <span>

#include <glm/vec3.hpp>

#include "platform/physics/physics_types.h"

namespace platform {

struct FollowCameraSettings {
    float height = 2.5f;
    float distance = 6.0f;
    float smooth = 5.0f;       // how fast the heading and the height catch up, per second
    float look_height = 1.0f;  // aims this far above the target's origin
    float look_ahead = 4.0f;   // and this far ahead of it along its heading
};

// Something the camera must not sit in or look through: a box around a pose.
struct CameraObstacle {
    Pose pose{};
    glm::vec3 half_extents{1.0f};
};

// How far along the segment from `from` to `to` (0..1) stays clear of the static world (barriers,
// walls, the road); 1 when nothing is in the way.
using CameraRay = std::function<float(glm::vec3 from, glm::vec3 to)>;

class FollowCamera {
  public:
    explicit FollowCamera(FollowCameraSettings settings = {}) : settings_(settings) {}
    FollowCameraSettings& settings() { return settings_; }

    // Moves towards the spot behind `target` for `dt` seconds; the first call jumps straight there.
    const Pose& update(const Pose& target, float dt, std::span<const CameraObstacle> obstacles = {},
                       const CameraRay& walls = {});
    void snap(const Pose& target);
    const Pose& pose() const { return pose_; }

    // How far along the segment from `from` to `to` (0..1) stays outside every obstacle.
    static float clear_share(glm::vec3 from, glm::vec3 to, std::span<const CameraObstacle> obstacles);

  private:
    Pose place(const Pose& target, float yaw, float lift, float pull) const;
    FollowCameraSettings settings_;
    Pose pose_{};
    bool placed_ = false;
    float yaw_ = 0.0f;     // the camera's heading, trailing the target's
    float height_ = 0.0f;  // of the target, smoothed over bumps
    float pull_ = 1.0f;    // share of the distance kept (1: all; less while a car or a wall is in the way)
};

}  // namespace platform
