#pragma once
// A car on Bullet: one rigid body on four raycast wheels with our own tyre, engine and gearbox
// model. The forces are worked out before every physics substep.
#include <array>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/physics/physics_world.h"
#include "platform/vehicle/engine_state.h"
#include "platform/vehicle/gearbox.h"
#include "platform/vehicle/torque_curve.h"
#include "platform/vehicle/tyre_marks.h"
#include "platform/vehicle/vehicle_spec.h"

namespace platform {

struct VehicleInputs {
    float throttle = 0.0f;   // 0..1
    float brake = 0.0f;      // 0..1
    float steering = 0.0f;   // -1 full left .. 1 full right
    float handbrake = 0.0f;  // 0..1
    bool boost = false;
    float yaw = 0.0f;    // -1..1, turns the car in the air
    float pitch = 0.0f;  // -1..1, tips the nose in the air
};

struct WheelState {
    bool grounded = false;
    float compression = 0.0f;  // metres of travel used
    float load = 0.0f;         // N
    float slip_speed = 0.0f;   // m/s of sideways plus locked-wheel sliding
    float spin = 0.0f;         // rolling angle, radians
    float steer_angle = 0.0f;  // radians
    glm::vec3 contact{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    Surface surface = Surface::asphalt;
};

class Vehicle {
  public:
    Vehicle(PhysicsWorld& world, const VehicleSpec& params, const Pose& start);
    ~Vehicle();
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    const VehicleSpec& params() const { return spec_; }
    BodyId body() const { return body_; }
    PhysicsWorld& world() { return world_; }

    VehicleInputs& inputs() { return inputs_; }
    const VehicleInputs& inputs() const { return inputs_; }

    // The car's engine curve; top speed follows from its rev limit and the top gear.
    void set_torque_curve(TorqueCurve curve);
    const TorqueCurve& torque_curve() const { return curve_; }
    float top_speed() const;  // m/s at the limiter in top gear

    Pose pose() const;
    glm::vec3 velocity() const;
    float speed() const;          // magnitude, m/s
    float forward_speed() const;  // along the car's nose, m/s (negative backwards)
    bool reversing() const { return reversing_; }
    bool airborne() const;
    bool upside_down() const;
    // The same for a pose already read.
    static bool upside_down(const Pose& pose);

    const Gearbox& gearbox() const { return gearbox_; }
    // Engine speed fed back from the road wheels, revolutions per minute.
    float engine_rpm() const { return engine_krpm_ * 1000.0f; }
    float drive_force() const { return drive_force_; }
    EngineState& engine() { return engine_; }
    const EngineState& engine() const { return engine_; }
    float boost_tank() const { return boost_tank_; }
    bool boosting() const { return boosting_; }

    const std::array<WheelState, 4>& wheels() const { return wheels_; }
    const TyreMarks& tyre_marks(WheelPosition w) const { return marks_[static_cast<std::size_t>(w)]; }

    // Puts the car at `pose` at rest, in first gear.
    void reset_to(const Pose& pose);

    // A state no car on the road can reach: a non-finite pose or velocity, or a speed, spin or
    // distance from the origin far beyond the car's own. Such a state is never stepped on: the car is
    // put back at rest where it last stood on its wheels, and the fault waits for its owner to say
    // where the car really belongs (take_fault).
    bool state_faulty() const;
    // True once after a fault was caught; the owner then puts the car back on the road.
    bool take_fault();
    unsigned faults() const { return faults_; }
    // Where the car last stood on a wheel with a sane state (its start until then).
    const Pose& last_sane_pose() const { return last_sane_pose_; }

  private:
    void substep(float h);
    void update_drivetrain(float h, float forward_speed);
    void absorb_impacts();
    bool state_faulty(const Pose& p, glm::vec3 v) const;
    // Puts a faulty car back at its last sane pose; true when it did.
    bool catch_fault();
    bool catch_fault(const Pose& p, glm::vec3 v);

    PhysicsWorld& world_;
    int substeps_;  // the world's substeps per step
    VehicleSpec spec_;
    BodyId body_;
    int hook_ = 0;
    int after_step_hook_ = 0;
    VehicleInputs inputs_{};
    TorqueCurve curve_;
    Gearbox gearbox_;
    EngineState engine_{};
    std::array<WheelState, 4> wheels_{};
    std::array<TyreMarks, 4> marks_;
    float spring_rate_ = 0.0f;
    float damper_rate_ = 0.0f;
    float drag_coefficient_ = 0.0f;
    float steer_ = 0.0f;
    float engine_krpm_ = 0.0f;
    float drive_force_ = 0.0f;
    float boost_tank_ = 0.0f;
    bool boosting_ = false;
    bool reversing_ = false;
    bool want_reverse_ = false;
    unsigned substep_count_ = 0;
    std::array<std::optional<RayHit>, 4> ground_{};
    unsigned impact_check_ = 0;
    Pose last_sane_pose_{};
    unsigned faults_ = 0;
    bool fault_pending_ = false;
};

}  // namespace platform
