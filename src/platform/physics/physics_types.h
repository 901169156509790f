#pragma once
// Plain value types of the physics world: ids, poses, descriptions. No Bullet types leak out of here.
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

// Index plus generation, so an id kept after its body is removed is detected instead of reused.
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live body
    bool valid() const { return generation != 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

struct TriggerId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    friend bool operator==(TriggerId, TriggerId) = default;
};

struct SensorId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    friend bool operator==(SensorId, SensorId) = default;
};

inline constexpr glm::quat identity_rotation{1.0f, 0.0f, 0.0f, 0.0f};

// Write `Pose{p}` or `Pose{p, q}`; a braced `{}` rotation would be a zero quaternion.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation = identity_rotation;

    glm::vec3 transform_point(glm::vec3 local) const { return position + rotation * local; }
    glm::vec3 transform_vector(glm::vec3 local) const { return rotation * local; }
    glm::vec3 inverse_transform_point(glm::vec3 world) const {
        return glm::inverse(rotation) * (world - position);
    }
};

// What a ray or wheel finds underneath it; tyre grip and tyre marks depend on it.
enum class Surface : std::int32_t { asphalt = 0, mud = 1, dirt = 2, ice = 3, barrier = 4 };

// Collision groups as bits; a body collides with another when each one's mask has the other's group.
namespace collision_group {
inline constexpr std::uint32_t static_world = 1u << 0;
inline constexpr std::uint32_t barrier = 1u << 1;
inline constexpr std::uint32_t vehicle = 1u << 2;
inline constexpr std::uint32_t debris = 1u << 3;
inline constexpr std::uint32_t all = 0xffffu;
}  // namespace collision_group

struct MaterialDesc {
    float friction = 0.6f;
    float restitution = 0.0f;
    Surface surface = Surface::asphalt;
};

struct BoxBodyDesc {
    float mass = 1.0f;             // > 0: dynamic
    glm::vec3 half_extents{0.5f};  // box around the body's origin...
    glm::vec3 shape_offset{0.0f};  // ...shifted by this, so the centre of mass sits below the box
    MaterialDesc material{};
    float linear_damping = 0.0f;
    float angular_damping = 0.0f;
    std::uint32_t group = collision_group::debris;
    std::uint32_t mask = collision_group::all;
    // Sweeps fast bodies against thin geometry so they do not pass through barriers in one step.
    float ccd_radius = 0.0f;
};

struct RayHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float fraction = 1.0f;  // along the ray, 0..1
    BodyId body{};
    Surface surface = Surface::asphalt;
};

// Trigger volumes are oriented boxes; sensors are oriented boxes carried by a body (or fixed).
// A sensor is reported in a trigger when their layers match.
struct TriggerDesc {
    std::string name;
    Pose pose{};
    glm::vec3 half_extents{1.0f};
    std::uint32_t accepts = 1u;  // sensor layers this trigger reports
};

struct SensorDesc {
    std::string name;
    BodyId body{};  // carried by this body; an invalid id leaves the sensor where `local` puts it
    Pose local{};
    glm::vec3 half_extents{0.5f};
    std::uint32_t layer = 1u;
};

struct TriggerContact {
    TriggerId trigger{};
    SensorId sensor{};
    bool entered = false;  // true on the first step of an overlap, false on the steps it lasts
};

}  // namespace platform
