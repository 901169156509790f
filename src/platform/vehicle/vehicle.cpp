#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace platform {
namespace {

constexpr float gravity = 9.81f;
constexpr std::uint32_t ground_mask = collision_group::static_world;

float sign(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

// Side force against slip angle, as a share of the available grip: linear up to the peak, then
// easing off to the sliding share.
float side_force_share(float slip_over_peak, float slide_share) {
    const float x = std::fabs(slip_over_peak);
    float share;
    if (x <= 1.0f) {
        share = x * (1.5f - 0.5f * x * x);  // smooth top at the peak
    } else {
        share = std::max(slide_share, 1.0f - (1.0f - slide_share) * std::min(1.0f, (x - 1.0f) / 3.0f));
    }
    return slip_over_peak < 0.0f ? -share : share;
}

float surface_grip(Surface s) {
    switch (s) {
        case Surface::asphalt:
            return 1.0f;
        case Surface::dirt:
            return 0.72f;
        case Surface::mud:
            return 0.55f;
        case Surface::ice:
            return 0.3f;
        case Surface::barrier:
            return 0.3f;
    }
    return 1.0f;
}

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Beyond these a car's state is a fault of the simulation, not driving: three times the car's top
// speed (a long fall stays under it), six turns a second, a hundred kilometres from the track.
constexpr float runaway_speed_share = 3.0f;
constexpr float runaway_speed_floor = 60.0f;  // m/s, for cars whose curve is not set yet
constexpr float runaway_spin = 40.0f;         // rad/s
constexpr float runaway_distance = 1.0e5f;    // m

}  // namespace

VehicleSpec make_vehicle_spec(float wheelbase, float track, float wheel_radius) {
    VehicleSpec params;
    const float x = track * 0.5f;
    const float z = wheelbase * 0.5f;
    const float y = -0.05f;  // hardpoints just below the body's centre
    params.wheels[0] = {{x, y, z}, wheel_radius, true, false, false};
    params.wheels[1] = {{-x, y, z}, wheel_radius, true, false, false};
    params.wheels[2] = {{x, y, -z}, wheel_radius, false, true, true};
    params.wheels[3] = {{-x, y, -z}, wheel_radius, false, true, true};
    return params;
}

Vehicle::Vehicle(PhysicsWorld& world, const VehicleSpec& params, const Pose& start)
    : world_(world),
      substeps_(world.settings().substeps),
      spec_(params),
      gearbox_(params.gear_ratios, params.reverse_ratio, params.shift_delay),
      marks_{TyreMarks{}, TyreMarks{}, TyreMarks{}, TyreMarks{}} {
    assert(params.mass > 0.0f && "Vehicle: the params needs a mass");
    BoxBodyDesc body;
    body.mass = params.mass;
    body.half_extents = params.body_half_extents;
    body.shape_offset = {0.0f, params.centre_of_mass_drop, 0.0f};
    body.material = {0.25f, 0.05f, Surface::asphalt};
    body.angular_damping = 0.05f;
    body.group = collision_group::vehicle;
    body.mask = collision_group::all;
    body.ccd_radius = std::min(params.body_half_extents.x, params.body_half_extents.y) * 0.8f;
    body_ = world_.add_box_body(body, start);

    const float corner_mass = params.mass * 0.25f;
    const float omega = 2.0f * std::numbers::pi_v<float> * params.suspension_frequency;
    spring_rate_ = corner_mass * omega * omega;
    damper_rate_ = 2.0f * params.suspension_damping * std::sqrt(spring_rate_ * corner_mass);
    boost_tank_ = params.boost_seconds;
    // A flat curve until the race code hands over the car's own.
    set_torque_curve(TorqueCurve({{0.0f, 0.9f}, {3.0f, 1.0f}, {6.0f, 0.2f}}));
    last_sane_pose_ = start;
    hook_ = world_.add_substep_hook([this](float h) { substep(h); });
    // Also after the world step, so a state that went wrong inside it never reaches the scene.
    after_step_hook_ = world_.add_after_step_hook([this](float) { catch_fault(); });
}

Vehicle::~Vehicle() {
    world_.remove_substep_hook(hook_);
    world_.remove_after_step_hook(after_step_hook_);
    if (world_.alive(body_)) {
        world_.remove_body(body_);
    }
}

void Vehicle::set_torque_curve(TorqueCurve curve) {
    curve_ = std::move(curve);
    const float v_top = top_speed();
    if (v_top > 0.0f) {
        const float end = std::max(curve_.evaluate(curve_.rev_limit()), 0.1f);
        drag_coefficient_ = spec_.top_speed_drag_share * end * spec_.drive_force / (v_top * v_top);
    } else {
        drag_coefficient_ = 0.0f;
    }
}

float Vehicle::top_speed() const {
    return spec_.kmh_per_krpm * curve_.rev_limit() / 3.6f;
}

Pose Vehicle::pose() const {
    return world_.pose(body_);
}
glm::vec3 Vehicle::velocity() const {
    return world_.linear_velocity(body_);
}
float Vehicle::speed() const {
    return glm::length(velocity());
}
float Vehicle::forward_speed() const {
    return glm::dot(velocity(), pose().rotation * glm::vec3(0.0f, 0.0f, 1.0f));
}

bool Vehicle::airborne() const {
    return std::none_of(wheels_.begin(), wheels_.end(), [](const WheelState& w) { return w.grounded; });
}

bool Vehicle::upside_down() const {
    return upside_down(pose());
}

bool Vehicle::upside_down(const Pose& pose) {
    return (pose.rotation * glm::vec3(0.0f, 1.0f, 0.0f)).y < 0.2f;
}

bool Vehicle::state_faulty() const {
    return state_faulty(world_.pose(body_), world_.linear_velocity(body_));
}

bool Vehicle::state_faulty(const Pose& p, glm::vec3 v) const {
    const glm::vec3 w = world_.angular_velocity(body_);
    if (!finite(p.position) || !finite(v) || !finite(w) || !std::isfinite(p.rotation.w) ||
        !std::isfinite(p.rotation.x) || !std::isfinite(p.rotation.y) || !std::isfinite(p.rotation.z)) {
        return true;
    }
    const float limit = std::max(runaway_speed_floor, runaway_speed_share * top_speed());
    return glm::length(v) > limit || glm::length(w) > runaway_spin || glm::length(p.position) > runaway_distance;
}

bool Vehicle::catch_fault() {
    return catch_fault(world_.pose(body_), world_.linear_velocity(body_));
}

bool Vehicle::catch_fault(const Pose& p, glm::vec3 v) {
    if (!state_faulty(p, v)) {
        return false;
    }
    reset_to(last_sane_pose_);
    ++faults_;
    fault_pending_ = true;
    return true;
}

bool Vehicle::take_fault() {
    const bool was = fault_pending_;
    fault_pending_ = false;
    return was;
}

void Vehicle::reset_to(const Pose& pose) {
    world_.set_pose(body_, pose, true);
    last_sane_pose_ = pose;
    gearbox_.shift_to(Gearbox::first);
    steer_ = 0.0f;
    reversing_ = false;
    want_reverse_ = false;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        wheels_[i] = WheelState{};
        marks_[i].update(false, {}, {}, 0.0f, Surface::asphalt);
    }
}

void Vehicle::update_drivetrain(float h, float v_fwd) {
    const VehicleInputs& in = inputs_;
    const float v_top = std::max(top_speed(), 1.0f);
    const float limit = curve_.rev_limit();
    gearbox_.advance(h);

    // Brake pedal at a standstill means reverse; throttle brings the car back into a forward gear.
    if (spec_.brake_is_reverse) {
        if (in.brake > 0.1f && in.throttle < 0.05f && v_fwd < 0.8f) {
            want_reverse_ = true;
        } else if (in.throttle > 0.05f) {
            want_reverse_ = false;
        }
    }
    if (want_reverse_) {
        gearbox_.shift_to(Gearbox::reverse);
    } else if (gearbox_.gear() < Gearbox::first) {
        gearbox_.shift_to(Gearbox::first);
    } else if (!gearbox_.shifting()) {
        gearbox_.shift_to(gearbox_.best_forward_gear(curve_, std::max(v_fwd, 0.0f) / v_top));
    }
    reversing_ = gearbox_.gear() == Gearbox::reverse && v_fwd < -0.1f;

    const int gear = gearbox_.gear();
    const float ratio = gearbox_.ratio(gear);
    const float road_krpm = std::fabs(v_fwd) / v_top * limit * ratio;
    const float pedal = gear == Gearbox::reverse ? in.brake : in.throttle;
    const float free_rev = spec_.idle_krpm + pedal * limit * 0.35f;
    engine_krpm_ = std::max(road_krpm, gear == Gearbox::neutral ? free_rev : spec_.idle_krpm);

    drive_force_ = 0.0f;
    const bool running = engine_.ignition && engine_.health > 0.0f;
    if (!running || gear == Gearbox::neutral || gearbox_.shifting()) {
        return;
    }
    if (gear == Gearbox::reverse) {
        if (-v_fwd < spec_.reverse_top_speed) {
            drive_force_ = -pedal * curve_.evaluate(road_krpm) * spec_.drive_force * ratio;
        }
        return;
    }
    if (road_krpm < limit) {
        drive_force_ = pedal * curve_.evaluate(road_krpm) * spec_.drive_force * ratio;
    }
    if (pedal < 0.05f && v_fwd > 0.5f) {
        drive_force_ =
            -spec_.engine_brake * spec_.drive_force * std::min(1.0f, road_krpm / std::max(limit, 0.1f));
    }
}

void Vehicle::substep(float h) {
    // The body's pose and velocity once: the fault check and the forces read the same state.
    const Pose p = world_.pose(body_);
    const glm::vec3 vel = world_.linear_velocity(body_);
    if (catch_fault(p, vel)) {
        return;
    }
    absorb_impacts();
    if (std::any_of(wheels_.begin(), wheels_.end(), [](const WheelState& w) { return w.grounded; })) {
        last_sane_pose_ = p;
    }
    const glm::vec3 up = p.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 fwd = p.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 left = p.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 com = world_.centre_of_mass(body_);
    const glm::vec3 spin = world_.angular_velocity(body_);
    // Bullet's own sums for a rigid body, worked out here on the state read above, to the bit: a
    // point's velocity (linear plus spin across the arm), and the force and torque totals, added in
    // the order the calls would have added them to the body's (cleared) totals.
    const auto velocity_at = [&](glm::vec3 point) { return vel + glm::cross(spin, point - com); };
    glm::vec3 force_total(0.0f);
    glm::vec3 torque_total(0.0f);
    const auto push_force = [&](glm::vec3 force, glm::vec3 point) {
        force_total += force;
        torque_total += glm::cross(point - com, force);
    };
    const float v_fwd = glm::dot(vel, fwd);
    const float speed = glm::length(vel);
    const VehicleInputs& in = inputs_;

    update_drivetrain(h, v_fwd);

    // Steering lock shrinks with speed so the car stays drivable at the top end.
    const float max_steer = spec_.max_steer_degrees * std::numbers::pi_v<float> / 180.0f /
                            (1.0f + std::fabs(v_fwd) / spec_.steer_falloff_speed);
    const float target = std::clamp(in.steering, -1.0f, 1.0f) * max_steer;
    const float rate = spec_.steer_rate * max_steer * h;
    steer_ += std::clamp(target - steer_, -rate, rate);

    const float corner_mass = spec_.mass * 0.25f;
    const float travel = spec_.suspension_travel;
    const float max_load = corner_mass * gravity * 8.0f;
    int driven = 0;
    for (const WheelSpec& w : spec_.wheels) {
        driven += w.driven ? 1 : 0;
    }

    // Suspension first: every wheel's load is known before the tyres share out grip.
    std::array<float, 4> compression{};
    std::array<glm::vec3, 4> tops{};
    std::array<std::optional<RayHit>, 4>& hits = ground_;
    // The ground is static: cast once per step and, in the substeps between, meet the plane that
    // cast found (the wheel moves a few centimetres in between).
    const bool cast = substep_count_ % static_cast<unsigned>(substeps_) == 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const WheelSpec& ws = spec_.wheels[i];
        const glm::vec3 top = p.transform_point(ws.hardpoint);
        tops[i] = top;
        const float reach = travel + ws.radius;
        if (cast || !hits[i]) {
            hits[i] = world_.raycast(top, top - up * reach, ground_mask, body_);
        } else {
            const float along = glm::dot(hits[i]->normal, -up);
            const float gap = glm::dot(hits[i]->point - top, hits[i]->normal);
            const float t = along < -1e-3f ? gap / along / reach : 2.0f;
            if (t >= 0.0f && t <= 1.0f) {
                hits[i]->point = top - up * (reach * t);
                hits[i]->fraction = t;
            } else {
                hits[i].reset();
            }
        }
        compression[i] = hits[i] ? std::clamp(reach * (1.0f - hits[i]->fraction), 0.0f, travel) : 0.0f;
    }
    const float roll_front = (compression[0] - compression[1]) * spring_rate_ * spec_.anti_roll;
    const float roll_rear = (compression[2] - compression[3]) * spring_rate_ * spec_.anti_roll;
    const std::array<float, 4> anti_roll{roll_front, -roll_front, roll_rear, -roll_rear};

    const float brake_pedal = gearbox_.gear() == Gearbox::reverse ? 0.0f : in.brake;
    // Throttle against backward motion brakes first, in a forward gear or still in reverse.
    const bool rolling_back = v_fwd < -0.5f && in.throttle > 0.05f;
    const float auto_brake = rolling_back && gearbox_.gear() != Gearbox::neutral ? in.throttle : 0.0f;
    const float service_brake = std::clamp(brake_pedal + auto_brake, 0.0f, 1.0f);
    const float handbrake = std::clamp(in.handbrake, 0.0f, 1.0f);
    // The steered wheels share one angle and the others have none: one sine and cosine for all.
    const float steer_cos = std::cos(steer_);
    const float steer_sin = std::sin(steer_);
    const float straight_cos = std::cos(0.0f);
    const float straight_sin = std::sin(0.0f);

    for (std::size_t i = 0; i < 4; ++i) {
        const WheelSpec& ws = spec_.wheels[i];
        WheelState& st = wheels_[i];
        const bool front = i < 2;
        st.steer_angle = ws.steered ? steer_ : 0.0f;
        if (!hits[i]) {
            st.grounded = false;
            st.compression = 0.0f;
            st.load = 0.0f;
            st.slip_speed = 0.0f;
            continue;
        }
        const RayHit& hit = *hits[i];
        // Compression speed from the body's motion, not from the last substep's compression: a
        // wheel that lands would otherwise see one huge jump and throw the car back up.
        const glm::vec3 top_point = tops[i];
        const float comp_speed = -glm::dot(velocity_at(top_point), up);
        st.compression = compression[i];
        st.grounded = true;
        st.contact = hit.point;
        st.normal = hit.normal;
        st.surface = hit.surface;
        const float load = std::clamp(
            spring_rate_ * compression[i] + damper_rate_ * comp_speed + anti_roll[i], 0.0f, max_load);
        st.load = load;
        push_force(up * load, top_point);

        // Tyre frame on the ground plane.
        const glm::vec3 n = hit.normal;
        const glm::vec3 heading =
            ws.steered ? fwd * steer_cos - left * steer_sin : fwd * straight_cos - left * straight_sin;
        glm::vec3 f = heading - n * glm::dot(heading, n);
        const float fl = glm::length(f);
        if (fl < 1e-4f) {
            continue;
        }
        f /= fl;
        const glm::vec3 s = glm::cross(n, f);
        const glm::vec3 v = velocity_at(hit.point);
        const float v_long = glm::dot(v, f);
        const float v_lat = glm::dot(v, s);
        st.spin += v_long / ws.radius * h;

        const float mu = spec_.grip * surface_grip(hit.surface) * load;
        float lat_mu = mu;
        if (ws.handbrake && handbrake > 0.0f) {
            lat_mu *= 1.0f - (1.0f - spec_.handbrake_grip) * handbrake;
        }
        const float peak = spec_.peak_slip_degrees * std::numbers::pi_v<float> / 180.0f;
        const float slip = std::atan2(v_lat, std::max(std::fabs(v_long), 1.0f));
        float f_lat = -lat_mu * side_force_share(slip / peak, spec_.slide_grip);
        // Never more than stops the sideways motion within this substep: no jitter at a standstill.
        const float lat_cap = corner_mass * std::fabs(v_lat) / h;
        f_lat = std::clamp(f_lat, -lat_cap, lat_cap);

        float f_long = ws.driven && driven > 0 ? drive_force_ / static_cast<float>(driven) : 0.0f;
        float brake = service_brake * spec_.brake_force * (front ? 0.3f : 0.2f);
        if (ws.handbrake) {
            brake += handbrake * spec_.brake_force * 0.35f;
        }
        const float stop_cap = corner_mass * std::fabs(v_long) / h;
        f_long -= sign(v_long) * std::min(brake, stop_cap);
        f_long -= v_long * spec_.rolling_resistance * 0.25f;
        // Side grip comes first; drive and brakes use what is left of the friction circle.
        const float room = std::sqrt(std::max(0.0f, mu * mu - f_lat * f_lat));
        const bool wheel_locked = std::fabs(f_long) > room && brake > 0.0f;
        f_long = std::clamp(f_long, -room, room);

        // Forces act part of the way up towards the centre of mass (see roll_stability).
        const glm::vec3 at = hit.point + n * (glm::dot(com - hit.point, n) * spec_.roll_stability);
        push_force(f * f_long + s * f_lat, at);

        st.slip_speed = std::max(0.0f, std::fabs(v_lat) - 1.5f) +
                        (wheel_locked && std::fabs(v_long) > 3.0f ? std::fabs(v_long) * 0.3f : 0.0f);
    }

    // Aerodynamics: drag against the motion, downforce into the ground. Downforce acts across the
    // airflow only: along it, on a car tumbling nose-first through the air, it would be a thrust
    // growing with the square of the speed, many times the drag, and the car would run away.
    if (speed > 0.01f) {
        force_total += -vel * (drag_coefficient_ * speed);
        const glm::vec3 along = vel / speed;
        const glm::vec3 down = -(up - along * glm::dot(up, along));
        force_total += down * (spec_.downforce * speed * speed);
    }

    boosting_ = in.boost && boost_tank_ > 0.0f && in.throttle > 0.1f && !want_reverse_;
    if (boosting_) {
        boost_tank_ = std::max(0.0f, boost_tank_ - h);
        force_total += fwd * spec_.boost_force;
    } else {
        boost_tank_ = std::min(spec_.boost_seconds, boost_tank_ + spec_.boost_recharge * h);
    }

    if (airborne()) {
        const float k = spec_.air_control * spec_.mass;
        torque_total += up * (-in.yaw * k) + left * (in.pitch * k);
    }
    // The body's totals were cleared after the last world step: adding ours to them gives ours.
    world_.apply_central_force(body_, force_total);
    world_.apply_torque(body_, torque_total);

    // Marks once per step, from the last substep.
    if (++substep_count_ % static_cast<unsigned>(substeps_) == 0) {
        for (std::size_t i = 0; i < 4; ++i) {
            const WheelState& st = wheels_[i];
            marks_[i].update(st.grounded, st.contact, st.normal, st.slip_speed / 6.0f, st.surface);
        }
    }
}

void Vehicle::absorb_impacts() {
    if (engine_.damage_per_impulse <= 0.0f ||
        ++impact_check_ % static_cast<unsigned>(substeps_) != 1u % static_cast<unsigned>(substeps_)) {
        return;
    }
    for (const auto& impact : world_.last_impacts()) {
        if ((impact.a == body_ || impact.b == body_) && impact.impulse > engine_.damage_impulse_threshold) {
            engine_.health =
                std::max(0.0f, engine_.health - (impact.impulse - engine_.damage_impulse_threshold) *
                                                    engine_.damage_per_impulse);
        }
    }
}

}  // namespace platform
