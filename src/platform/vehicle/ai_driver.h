#pragma once
// The artificial driver: keeps a target point moving along the waypoints ahead of its car, steers
// for it, slows for the bends it sees coming, and backs out when it is stuck or facing the wrong way.
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/vehicle/waypoint_path.h"

namespace platform {

class Vehicle;

struct AiSettings {
    // Share of the car's grip the driver dares to use in bends and under braking: its pace.
    float pace = 0.92f;
    float lookahead = 7.0f;             // metres of target lead at a standstill...
    float lookahead_per_speed = 0.38f;  // ...plus this many metres per m/s
    float lane_offset = 0.0f;           // metres to the left of the path (negative: right)
    float steer_gain = 1.0f;
    float countersteer = 1.2f;     // steering into a slide, per radian of slip
    float stuck_seconds = 1.2f;    // crawling this long with the throttle open means stuck
    float reverse_seconds = 1.4f;  // then back out this long
    float reset_seconds = 8.0f;    // no progress along the path this long asks for a reset
    float astray_distance = 30.0f;  // metres from the path that ask for a reset at once
};

class AiDriver {
  public:
    enum class Mode { drive, reverse };

    AiDriver(std::shared_ptr<const WaypointPath> path, AiSettings settings = {});

    bool enabled() const { return enabled_; }
    // A disabled driver leaves the car's inputs alone.
    void set_enabled(bool on) { enabled_ = on; }
    AiSettings& settings() { return settings_; }
    const WaypointPath& path() const { return *path_; }

    // Works out this step's inputs and writes them to the car. With `target_override` the driver
    // steers for that point instead of its own target (a target object moved by someone else).
    void update(Vehicle& car, float dt, std::optional<glm::vec3> target_override = std::nullopt);

    // Where the target object should be.
    glm::vec3 target() const { return target_; }
    float progress() const { return progress_; }  // distance along the path of the car
    Mode mode() const { return mode_; }
    // True once the car has made no headway for `reset_seconds`, or is `astray_distance` from the
    // path; cleared by `restart`.
    bool wants_reset() const { return wants_reset_; }
    // Forget the past (after the car was put back on the road).
    void restart(float progress);
    // Pose on the path to put a car back at.
    glm::vec3 reset_position(float progress) const;

    // Fastest speed the driver allows where the path bends with `curvature`, for a car with `grip`.
    float corner_speed(float curvature, float grip, float downforce_per_mass) const;

  private:
    std::shared_ptr<const WaypointPath> path_;
    AiSettings settings_;
    bool enabled_ = true;
    bool placed_ = false;
    Mode mode_ = Mode::drive;
    float progress_ = 0.0f;
    float best_progress_ = 0.0f;
    float since_progress_ = 0.0f;
    float stuck_time_ = 0.0f;
    float mode_time_ = 0.0f;
    float reverse_steer_ = 0.0f;
    bool wants_reset_ = false;
    glm::vec3 target_{0.0f};
    std::vector<float> looks_;  // the bends ahead, reused from step to step
};

}  // namespace platform
