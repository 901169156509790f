#include "platform/vehicle/ai_driver.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "platform/vehicle/vehicle.h"

namespace platform {
namespace {

constexpr float gravity = 9.81f;
constexpr float look_spacing = 4.0f;  // metres between the bends the driver looks at

glm::vec3 left_of(glm::vec3 dir) {
    return {dir.z, 0.0f, -dir.x};
}

}  // namespace

AiDriver::AiDriver(std::shared_ptr<const WaypointPath> path, AiSettings settings)
    : path_(std::move(path)), settings_(settings) {
    assert(path_ && "AiDriver: needs a path");
}

void AiDriver::restart(float progress) {
    progress_ = path_->wrap(progress);
    best_progress_ = 0.0f;
    since_progress_ = 0.0f;
    stuck_time_ = 0.0f;
    mode_ = Mode::drive;
    mode_time_ = 0.0f;
    wants_reset_ = false;
    placed_ = true;
}

glm::vec3 AiDriver::reset_position(float progress) const {
    const glm::vec3 dir = path_->direction_at(progress);
    return path_->point_at(progress) + left_of(dir) * settings_.lane_offset;
}

float AiDriver::corner_speed(float curvature, float grip, float downforce_per_mass) const {
    const float mu = grip * settings_.pace;
    // v^2 k = mu (g + d v^2): downforce adds grip as speed rises.
    const float denom = curvature - mu * downforce_per_mass;
    if (denom <= 1e-5f) {
        return 1e3f;
    }
    return std::sqrt(mu * gravity / denom);
}

void AiDriver::update(Vehicle& car, float dt, std::optional<glm::vec3> target_override) {
    // The body's state once (each read works the rotation out of Bullet's matrix again).
    const Pose pose = car.pose();
    const glm::vec3 vel = car.velocity();
    const glm::vec3 fwd3 = pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 fwd = glm::normalize(glm::vec3(fwd3.x, 0.0f, fwd3.z) + glm::vec3(1e-6f, 0.0f, 0.0f));
    const float v = glm::dot(vel, fwd3);  // as Vehicle::forward_speed()
    const float speed = glm::length(vel);  // as Vehicle::speed()
    if (!std::isfinite(pose.position.x) || !std::isfinite(pose.position.y) || !std::isfinite(pose.position.z) ||
        !std::isfinite(speed) || !std::isfinite(v)) {
        wants_reset_ = true;  // nothing to steer by: the inputs stay as they were, the car's owner puts it back
        return;
    }

    progress_ = placed_ ? path_->project(pose.position, progress_) : path_->project(pose.position);
    placed_ = true;

    const float lead = settings_.lookahead + settings_.lookahead_per_speed * std::max(speed, 0.0f);
    const float target_s = progress_ + lead;
    target_ = target_override ? *target_override : reset_position(target_s);
    if (!enabled_) {
        return;
    }
    VehicleInputs& in = car.inputs();

    // Headway: distance gained along the path, unwrapped across the finish line.
    float gained = progress_ - best_progress_;
    if (gained < -path_->length() * 0.5f) {
        gained += path_->length();
    }
    if (gained > 1.0f && gained < path_->length() * 0.5f) {
        best_progress_ = progress_;
        since_progress_ = 0.0f;
    } else {
        since_progress_ += dt;
    }
    // Far from the path (over a barrier, falling under the track) there is no way back by driving.
    const glm::vec3 on_path = path_->point_at(progress_);
    const float astray = glm::length(pose.position - on_path);
    wants_reset_ = since_progress_ > settings_.reset_seconds ||
                   (Vehicle::upside_down(pose) && since_progress_ > 2.0f) || !(astray < settings_.astray_distance);

    // Angle to the target, positive to the right.
    const glm::vec3 to_target = target_ - pose.position;
    const glm::vec3 flat_to = glm::vec3(to_target.x, 0.0f, to_target.z);
    const float dist = std::max(glm::length(flat_to), 0.1f);
    const glm::vec3 right = -left_of(fwd);
    const float alpha = std::atan2(glm::dot(flat_to, right), glm::dot(flat_to, fwd));

    if (mode_ == Mode::reverse) {
        mode_time_ += dt;
        in.throttle = 0.0f;
        in.brake = 1.0f;
        in.handbrake = 0.0f;
        in.boost = false;
        in.steering = reverse_steer_;
        if (mode_time_ > settings_.reverse_seconds &&
            (std::fabs(alpha) < 1.4f || mode_time_ > 3.0f * settings_.reverse_seconds)) {
            mode_ = Mode::drive;
            mode_time_ = 0.0f;
            stuck_time_ = 0.0f;
        }
        return;
    }

    // Pure pursuit: the wheel angle that arcs the car through the target.
    const VehicleSpec& params = car.params();
    const float wheelbase = std::fabs(params.wheels[0].hardpoint.z - params.wheels[2].hardpoint.z);
    const float wheel_angle = std::atan(2.0f * wheelbase * std::sin(alpha) / dist);
    const float max_steer = params.max_steer_degrees * std::numbers::pi_v<float> / 180.0f /
                            (1.0f + std::fabs(v) / params.steer_falloff_speed);
    // Catch a slide: steer the way the car is sliding (velocity right of the nose: steer right).
    float slip = 0.0f;
    if (speed > 5.0f) {
        slip = std::atan2(glm::dot(vel, right), std::max(glm::dot(vel, fwd), 1.0f));
    }
    in.steering = std::clamp(
        wheel_angle / max_steer * settings_.steer_gain + slip * settings_.countersteer / max_steer * 0.5f,
        -1.0f, 1.0f);

    // Speed: the slowest of what each bend ahead allows, given the braking distance to it.
    // The tyres hold a little less than their friction coefficient once load shifts in a bend.
    const float grip = params.grip * 0.85f;
    const float df = params.downforce / params.mass;
    const float decel = grip * settings_.pace * gravity * 0.85f;
    // Never further than a lap: beyond it the same bends come round again.
    const float horizon = std::min(speed * speed / (2.0f * decel) + 20.0f, path_->length());
    float allowed = corner_speed(path_->curvature_at(progress_), grip, df);
    looks_.resize(static_cast<std::size_t>(horizon / look_spacing));
    path_->curvatures_ahead(progress_, look_spacing, looks_);
    for (std::size_t k = 1; k <= looks_.size(); ++k) {
        const float d = look_spacing * static_cast<float>(k);
        const float vc = corner_speed(looks_[k - 1], grip, df);
        const float reach = std::max(0.0f, d - speed * 0.15f);
        allowed = std::min(allowed, std::sqrt(vc * vc + 2.0f * decel * reach));
    }
    // Off the line: ease off until back on it.
    const glm::vec3 on_line = on_path + left_of(path_->direction_at(progress_)) * settings_.lane_offset;
    const float off_line = glm::length(glm::vec3(on_line - pose.position) * glm::vec3(1, 0, 1));
    if (off_line > 2.5f) {
        allowed *= std::max(0.7f, 1.0f - (off_line - 2.5f) * 0.04f);
    }
    // Facing far off the path: slow down and turn.
    if (std::fabs(alpha) > 1.2f) {
        allowed = std::min(allowed, 8.0f);
    }

    const float error = allowed - v;
    if (error > 0.0f) {
        in.throttle = std::clamp(error / 2.0f, 0.2f, 1.0f);
        in.brake = 0.0f;
    } else {
        in.throttle = 0.0f;
        in.brake = std::clamp(-error / 4.0f, 0.0f, 1.0f);
        if (v < 1.0f) {
            in.brake = 0.0f;  // at a crawl the pedal would mean reverse
        }
    }
    in.handbrake = 0.0f;
    in.boost = false;
    in.yaw = 0.0f;
    in.pitch = 0.0f;

    // Stuck against something, or turned round: back out, wheel the other way.
    const bool crawling = std::fabs(v) < 1.0f && in.throttle > 0.1f;
    const bool turned = std::fabs(alpha) > 1.9f && speed < 6.0f;
    stuck_time_ = (crawling || turned) ? stuck_time_ + dt : 0.0f;
    if (stuck_time_ > settings_.stuck_seconds) {
        mode_ = Mode::reverse;
        mode_time_ = 0.0f;
        reverse_steer_ = alpha > 0.0f ? -1.0f : 1.0f;
        stuck_time_ = 0.0f;
    }
}

}  // namespace platform
