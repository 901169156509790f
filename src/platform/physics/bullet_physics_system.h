#pragma once
// The scene's physics on Bullet: builds colliders, trigger volumes, sensors and bodies from the
// scene's components, steps the world and reports trigger overlaps by scene object.
#include <unordered_map>
#include <vector>

#include "platform/core/physics_system.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"

namespace platform {

class BulletPhysicsSystem final : public PhysicsSystem {
  public:
    explicit BulletPhysicsSystem(PhysicsWorld::Settings settings = {});
    ~BulletPhysicsSystem() override;

    PhysicsWorld& world() { return world_; }
    // The components whose bodies are built (the cars), without a walk of the scene.
    template <class Visit>
    void for_each_body_owner(Visit&& visit) const {
        for (const BodyEntry& b : bodies_) {
            visit(*b.component);
        }
    }

    void step(float dt) override;
    void drain_trigger_events(std::vector<TriggerEvent>& out) override;
    void attach(Scene& scene) override;
    void on_component_added(Component& component) override;
    void on_component_removed(Component& component) override;

  private:
    struct BodyEntry {
        Component* component;  // the PhysicsBodySource, owned by its object
        PhysicsBodySource* source;
        Pose synced{};  // the pose last written to the object
    };
    void build_pending();
    void sync_triggers_and_sensors();
    static Pose pose_of(const SceneObject& object);

    PhysicsWorld world_;
    Scene* scene_ = nullptr;
    // Components announced but not built yet (they are configured after being added).
    std::vector<Component*> pending_;
    std::vector<BodyEntry> bodies_;
    std::vector<TriggerVolume*> triggers_;
    std::vector<SensorVolume*> sensors_;
    std::vector<StaticMeshCollider*> meshes_;
    std::unordered_map<std::uint32_t, ObjectHandle> trigger_objects_;  // by trigger index
    std::unordered_map<std::uint32_t, ObjectHandle> sensor_objects_;   // by sensor index
    std::vector<TriggerContact> contacts_;
    std::uint64_t synced_structure_ = 0;  // the engine's structure_changes() at the last full sync
    std::vector<TriggerEvent> events_;
};

}  // namespace platform
