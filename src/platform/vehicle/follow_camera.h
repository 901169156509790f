#pragma once
// The chase camera: sits `distance` behind and `height` above its target, eases towards that spot
// and looks at the target. The race sets target, height and distance from the car's catalogue row.
#include "platform/physics/physics_types.h"

namespace platform {

struct FollowCameraSettings {
    float height = 2.5f;
    float distance = 6.0f;
    float smooth = 5.0f;       // how fast it closes in, per second
    float look_height = 1.0f;  // aims this far above the target's origin
};

class FollowCamera {
  public:
    explicit FollowCamera(FollowCameraSettings settings = {}) : settings_(settings) {}
    FollowCameraSettings& settings() { return settings_; }

    // Moves towards the spot behind `target` for `dt` seconds; the first call jumps straight there.
    const Pose& update(const Pose& target, float dt);
    void snap(const Pose& target);
    const Pose& pose() const { return pose_; }

  private:
    Pose ideal(const Pose& target) const;
    FollowCameraSettings settings_;
    Pose pose_{};
    bool placed_ = false;
};

}  // namespace platform
