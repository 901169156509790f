#pragma once
// The physics of a race scene: one Bullet world, whose trigger volumes and car sensors stand for
// scene objects, so the engine hands the race's behaviours the objects they compare by name.
#include <map>
#include <vector>

#include "platform/core/object_handle.h"
#include "platform/core/physics_system.h"
#include "platform/physics/physics_world.h"

namespace content {

class RacePhysics final : public platform::PhysicsSystem {
  public:
    RacePhysics();
    platform::PhysicsWorld& world() { return world_; }

    // The object whose behaviours hear about a trigger volume or a sensor.
    void bind_trigger(platform::TriggerId trigger, platform::ObjectHandle object);
    void bind_sensor(platform::SensorId sensor, platform::ObjectHandle object);
    void unbind_sensor(platform::SensorId sensor);

    void step(float dt) override;
    void drain_trigger_events(std::vector<platform::TriggerEvent>& out) override;

    // Steps taken so far (a race's simulated time is this times the fixed step).
    long steps() const { return steps_; }

  private:
    static std::uint64_t key(std::uint32_t index, std::uint32_t generation) {
        return (std::uint64_t{generation} << 32) | index;
    }

    platform::PhysicsWorld world_;
    std::map<std::uint64_t, platform::ObjectHandle> triggers_;
    std::map<std::uint64_t, platform::ObjectHandle> sensors_;
    std::vector<platform::TriggerContact> contacts_;
    std::vector<platform::TriggerEvent> events_;
    long steps_ = 0;
};

// The race physics of the scene an object is in, or nullptr (menus have none).
RacePhysics* race_physics_of(platform::Scene& scene);

}  // namespace content
