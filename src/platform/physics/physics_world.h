#pragma once
// One Bullet world per scene. Stepping is deterministic: the same calls in the same order give the
// same poses, because every step is cut into a fixed number of equal substeps (no accumulator).
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_types.h"

namespace platform {

class PhysicsWorld {
  public:
    struct Settings {
        glm::vec3 gravity{0.0f, -9.81f, 0.0f};
        int substeps = 2;  // per step; 0.02 s steps run at 100 Hz
        int solver_iterations = 10;
    };

    PhysicsWorld();
    explicit PhysicsWorld(const Settings& settings);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const Settings& settings() const;

    // Static geometry. Throws std::invalid_argument for malformed triangle lists.
    BodyId add_static_mesh(std::span<const glm::vec3> positions, std::span<const std::uint32_t> indices,
                           const MaterialDesc& material, std::uint32_t group = collision_group::static_world);
    // The same with a surface per triangle (road and verge in one tree: a ray walks it once).
    BodyId add_static_mesh(std::span<const glm::vec3> positions, std::span<const std::uint32_t> indices,
                           const MaterialDesc& material, std::uint32_t group,
                           std::vector<Surface> triangle_surfaces);
    BodyId add_static_box(const Pose& pose, glm::vec3 half_extents, const MaterialDesc& material,
                          std::uint32_t group = collision_group::static_world);
    BodyId add_box_body(const BoxBodyDesc& desc, const Pose& pose);
    void remove_body(BodyId id);
    bool alive(BodyId id) const;
    std::size_t body_count() const;

    Pose pose(BodyId id) const;
    // Teleports the body; velocities are kept unless `stop` is set.
    void set_pose(BodyId id, const Pose& pose, bool stop = true);
    glm::vec3 linear_velocity(BodyId id) const;
    glm::vec3 angular_velocity(BodyId id) const;
    void set_velocity(BodyId id, glm::vec3 linear, glm::vec3 angular);
    glm::vec3 velocity_at(BodyId id, glm::vec3 world_point) const;
    glm::vec3 centre_of_mass(BodyId id) const;
    float mass(BodyId id) const;
    // Forces last for the current substep only.
    void apply_force(BodyId id, glm::vec3 force, glm::vec3 world_point);
    void apply_central_force(BodyId id, glm::vec3 force);
    void apply_torque(BodyId id, glm::vec3 torque);
    void apply_impulse(BodyId id, glm::vec3 impulse, glm::vec3 world_point);

    // Closest hit against bodies whose group is in `mask`; `ignore` is skipped.
    std::optional<RayHit> raycast(glm::vec3 from, glm::vec3 to, std::uint32_t mask = collision_group::all,
                                  BodyId ignore = {}) const;

    TriggerId add_trigger(const TriggerDesc& desc);
    void remove_trigger(TriggerId id);
    void set_trigger_pose(TriggerId id, const Pose& pose);
    const TriggerDesc& trigger(TriggerId id) const;
    SensorId add_sensor(const SensorDesc& desc);
    void remove_sensor(SensorId id);
    const SensorDesc& sensor(SensorId id) const;
    Pose sensor_pose(SensorId id) const;

    // Runs before every substep with the substep's length; vehicles put their forces in here.
    using SubstepHook = std::function<void(float dt)>;
    int add_substep_hook(SubstepHook hook);
    void remove_substep_hook(int handle);
    // Runs once after the substeps of every step (before the trigger test) with the step's length.
    int add_after_step_hook(SubstepHook hook);
    void remove_after_step_hook(int handle);

    // One fixed step: the substeps, then the trigger overlap test.
    void step(float dt);
    // Overlaps found by the steps since the last drain, in step order.
    void drain_trigger_events(std::vector<TriggerContact>& out);
    // Sensors inside a trigger right now (after the last step).
    std::vector<SensorId> sensors_in(TriggerId id) const;

    // Collision impulses of the last step per body pair, for crash sounds and damage.
    struct Impact {
        BodyId a{};
        BodyId b{};
        float impulse = 0.0f;
    };
    const std::vector<Impact>& last_impacts() const;

    // Wall time spent so far, split by who spent it (for benchmarks).
    struct Timing {
        double world_seconds = 0.0;     // Bullet's own stepping
        double hooks_seconds = 0.0;     // substep hooks (vehicle forces, wheel rays)
        double triggers_seconds = 0.0;  // trigger overlap tests
    };
    const Timing& timing() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
