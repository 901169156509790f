#pragma once
// What the race code sets and reads on the pieces of the vehicle package, and nothing more. The race
// finds these on scene objects (SceneObject::get<VehiclePort>() and so on); content attaches the
// components that implement them, and tests attach small fakes.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/object_handle.h"

namespace port {

struct TorqueKey {
    float time = 0.0f;  // thousands of revolutions per minute
    float value = 0.0f;
};

// The vehicle root on the car's root object.
class VehiclePort {
  public:
    virtual ~VehiclePort() = default;
    virtual float speed() const = 0;  // magnitude, m/s
    virtual float throttle_input() const = 0;
    virtual float brake_input() const = 0;
    virtual bool reversing() const = 0;
    // Braking at a standstill and beyond drives backwards.
    virtual bool brake_is_reverse() const = 0;

    virtual void set_throttle(float value) = 0;
    virtual void set_brake(float value) = 0;
    virtual void set_handbrake(float value) = 0;
    virtual void set_boost(bool on) = 0;
    virtual void set_steering(float value) = 0;
    virtual void set_yaw(float value) = 0;
    virtual void set_pitch(float value) = 0;

    // Puts the car at a world pose in one move (body and object together).
    virtual void place(const glm::vec3& position, const glm::quat& rotation) = 0;
};

// The engine model, drive-force output and engine of the car's "engine" object.
class EngineModelPort {
  public:
    virtual ~EngineModelPort() = default;
    // Keys in the order given, flat tangents.
    virtual void set_torque_curve(const std::vector<TorqueKey>& keys) = 0;
    virtual bool shifting() const = 0;
    virtual bool pitch_increase_between_shifts() const = 0;
    virtual float shift_delay() const = 0;       // seconds
    virtual float shift_time() const = 0;        // seconds into the current shift
    virtual float top_engine_speed() const = 0;  // thousands of rpm
    virtual float feedback_rpm() const = 0;      // revolutions per minute
    virtual bool ignition() const = 0;
    virtual float health() const = 0;  // 0..1
    virtual float min_pitch() const = 0;
    virtual float max_pitch() const = 0;
    virtual float damage_pitch_wiggle() const = 0;
};

// The gearbox of the car's "transmission" object: 0 reverse, 1 neutral, 2 first ...
class GearboxPort {
  public:
    virtual ~GearboxPort() = default;
    virtual int gear() const = 0;
};

// The artificial driver on the car's root object.
class AiDriverPort {
  public:
    virtual ~AiDriverPort() = default;
    virtual void set_driving(bool on) = 0;
    virtual bool driving() const = 0;
    virtual void set_target(platform::ObjectHandle target) = 0;
    virtual platform::ObjectHandle target() const = 0;
};

// The follow camera on the main camera object.
class FollowCameraPort {
  public:
    virtual ~FollowCameraPort() = default;
    virtual void set_target(platform::ObjectHandle target) = 0;
    virtual void set_height(float metres) = 0;
    virtual void set_distance(float metres) = 0;
};

// Marks the keyboard and gamepad input component of the car (the race only switches it on or off).
class KeyboardInputPort {
  public:
    virtual ~KeyboardInputPort() = default;
};

// The touch-button state holder of the scene.
class TouchButtonsPort {
  public:
    virtual ~TouchButtonsPort() = default;
    virtual float throttle() const = 0;
    virtual float brake() const = 0;
    virtual float steering() const = 0;
    virtual float handbrake() const = 0;
    virtual bool boost() const = 0;
};

// An on-screen joystick, found by the name it registers.
class JoystickPort {
  public:
    virtual ~JoystickPort() = default;
    virtual const std::string& joystick_name() const = 0;
    virtual float horizontal() const = 0;  // -1..1
};

}  // namespace port
