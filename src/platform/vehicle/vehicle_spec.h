#pragma once
// Everything a car template sets on its physics: size, mass, wheels, suspension, tyres, drivetrain.
// Local axes of a car: +Z forward, +Y up, +X to the car's left.
#include <array>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

enum class WheelPosition : int { front_left = 0, front_right = 1, rear_left = 2, rear_right = 3 };

struct WheelSpec {
    glm::vec3 hardpoint{0.0f};  // top of the suspension, in car space
    float radius = 0.34f;
    bool steered = false;
    bool driven = false;
    bool handbrake = false;
};

struct VehicleSpec {
    float mass = 1350.0f;
    glm::vec3 body_half_extents{0.9f, 0.5f, 2.2f};
    // The body box sits this far above the centre of mass: a low centre of mass keeps the car on its
    // wheels in corners and after knocks.
    float centre_of_mass_drop = 0.45f;
    std::array<WheelSpec, 4> wheels{};

    float suspension_travel = 0.3f;     // hardpoint to wheel centre at full droop
    float suspension_frequency = 1.9f;  // Hz of each corner's spring with a quarter of the mass
    float suspension_damping = 0.5f;    // fraction of critical damping
    float anti_roll = 0.6f;             // roll stiffness as a share of the spring rate
    // Tyre forces act this share of the way from the contact up to the centre of mass, so cornering
    // loads roll the body less than a real car (an arcade choice that keeps cars upright).
    float roll_stability = 0.65f;

    float grip = 1.25f;              // friction coefficient on asphalt
    float peak_slip_degrees = 7.0f;  // slip angle of the highest side force
    float slide_grip = 0.85f;        // share of the grip left when sliding far past the peak
    float handbrake_grip = 0.45f;    // share of rear side grip with the handbrake on
    float max_steer_degrees = 33.0f;
    float steer_falloff_speed = 38.0f;  // m/s at which the steering lock is halved
    float steer_rate = 5.0f;            // full locks per second the wheel turns

    float drive_force = 4500.0f;  // N at relative torque 1 in top gear
    float kmh_per_krpm = 50.0f;   // road speed per 1000 rpm in top gear
    std::vector<float> gear_ratios{3.1f, 2.2f, 1.65f, 1.3f, 1.1f, 1.0f};  // relative to top gear
    float reverse_ratio = 3.0f;
    float shift_delay = 0.2f;
    float reverse_top_speed = 9.0f;  // m/s
    float idle_krpm = 0.8f;
    float engine_brake = 0.06f;  // share of the drive force that slows a car off the throttle

    float brake_force = 15000.0f;  // N over all four wheels
    bool brake_is_reverse = true;  // holding the brake at a standstill reverses

    float boost_force = 3500.0f;
    float boost_seconds = 3.0f;    // full tank
    float boost_recharge = 0.15f;  // tank seconds regained per second

    float downforce = 0.9f;           // N per (m/s)^2
    float rolling_resistance = 4.0f;  // N per m/s
    // Aerodynamic drag at the limiter speed as a share of the top gear's drive force there, so a car
    // reaches the top speed its gearing and curve give.
    float top_speed_drag_share = 0.35f;
    float air_control = 0.6f;  // torque per kg m^2 from the yaw and pitch inputs in the air
};

// A plain car of the given size: wheels at the corners, front steering, rear drive and handbrake.
VehicleSpec make_vehicle_spec(float wheelbase = 2.7f, float track = 1.6f, float wheel_radius = 0.34f);

}  // namespace platform
