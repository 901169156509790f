#pragma once
// Colliders and trigger volumes as components of scene objects; BulletPhysicsSystem builds them
// into the scene's world at the next step after they are added.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/physics/physics_world.h"

namespace platform {

// Fixed geometry in the owner's space as it stands when the collider is built.
class StaticMeshCollider : public Component {
  public:
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    MaterialDesc material{};
    std::uint32_t group = collision_group::static_world;
    std::vector<Surface> triangle_surfaces;  // optional: one per triangle, overriding the material's
    BodyId body{};                           // set once built
};

// A trigger volume: a box around the owner; reports sensors whose layer it accepts.
class TriggerVolume : public Component {
  public:
    glm::vec3 half_extents{1.0f};
    std::uint32_t accepts = 1u;
    TriggerId id{};
    std::uint64_t sent_pose = 0;  // the owner's pose_changes() when its pose last went to the world
};

// A collider that trigger volumes notice (a car's front collider, its roof): a box at the owner,
// carried by the body of the nearest ancestor that has one.
class SensorVolume : public Component {
  public:
    glm::vec3 half_extents{0.5f};
    std::uint32_t layer = 1u;
    SensorId id{};
};

// A component that owns a moving body (a car): the physics system builds it, moves the owner to
// the body after every step, and moves the body when game code moved the owner.
class PhysicsBodySource {
  public:
    virtual ~PhysicsBodySource() = default;
    virtual BodyId build_body(PhysicsWorld& world, const Pose& pose) = 0;
    virtual void release_body(PhysicsWorld& world) = 0;
    virtual BodyId body() const = 0;
    // The owner was moved by game code: put the body there at rest.
    virtual void teleport(PhysicsWorld& world, const Pose& pose) { world.set_pose(body(), pose, true); }
};

}  // namespace platform
