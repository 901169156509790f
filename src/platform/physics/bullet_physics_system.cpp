/*
 * Links scene components to a physics world. Added components wait in pending_ until step() builds
 * them. Each step then moves the bodies whose objects were moved, syncs triggers and sensors,
 * advances the world, writes body poses back to their objects and turns contacts into events,
 * which pile up until drain_trigger_events() takes them. The two object maps are keyed by id
 * index, so an entry must be erased before its id is cleared.
 */
#include "platform/physics/bullet_physics_system.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine.h"

namespace platform {

BulletPhysicsSystem::BulletPhysicsSystem(PhysicsWorld::Settings settings) : world_(settings) {}

BulletPhysicsSystem::~BulletPhysicsSystem() {
    // Bodies go with the world; sources only forget their ids.
    for (auto& b : bodies_) {
        b.source->release_body(world_);
    }
}

// Carries position and rotation only. Static meshes use the object's whole world matrix instead.
Pose BulletPhysicsSystem::pose_of(const SceneObject& object) {
    return {object.world_position(), object.world_rotation()};
}

// Only queues the components already in the scene; the next step() builds them. Nothing filters
// duplicates, so a component must be reported once, either here or through on_component_added().
void BulletPhysicsSystem::attach(Scene& scene) {
    scene_ = &scene;
    scene.for_each_object([this](SceneObject& o) {
        for (const auto& c : o.components()) {
            on_component_added(*c);
        }
    });
}

void BulletPhysicsSystem::on_component_added(Component& component) {
    if (dynamic_cast<StaticMeshCollider*>(&component) || dynamic_cast<TriggerVolume*>(&component) ||
        dynamic_cast<SensorVolume*>(&component) || dynamic_cast<PhysicsBodySource*>(&component)) {
        pending_.push_back(&component);
    }
}

// A component removed before it was built is found only in pending_; later it is in the list of
// its kind, and its object in the world goes too. A trigger or sensor that is switched off has no
// valid id, so just its list entry is removed.
void BulletPhysicsSystem::on_component_removed(Component& component) {
    std::erase(pending_, &component);
    if (auto* t = dynamic_cast<TriggerVolume*>(&component)) {
        if (std::erase(triggers_, t) > 0 && t->id.valid()) {
            world_.remove_trigger(t->id);
            trigger_objects_.erase(t->id.index);
            t->id = {};
        }
    }
    if (auto* s = dynamic_cast<SensorVolume*>(&component)) {
        if (std::erase(sensors_, s) > 0 && s->id.valid()) {
            world_.remove_sensor(s->id);
            sensor_objects_.erase(s->id.index);
            s->id = {};
        }
    }
    if (auto* m = dynamic_cast<StaticMeshCollider*>(&component)) {
        if (std::erase(meshes_, m) > 0 && world_.alive(m->body)) {
            world_.remove_body(m->body);
        }
    }
    if (auto* src = dynamic_cast<PhysicsBodySource*>(&component)) {
        const auto it =
            std::find_if(bodies_.begin(), bodies_.end(), [&](const BodyEntry& b) { return b.source == src; });
        if (it != bodies_.end()) {
            // Sensors the body carried are gone with it.
            for (SensorVolume* s : sensors_) {
                // Must run while src->body() still names the body. The sensor stays in sensors_
                // with a cleared id, so the next full sync can add it again, on another carrier if
                // there is one.
                if (s->id.valid() && world_.sensor(s->id).body == src->body()) {
                    sensor_objects_.erase(s->id.index);
                    s->id = {};
                }
            }
            src->release_body(world_);
            bodies_.erase(it);
        }
    }
}

void BulletPhysicsSystem::build_pending() {
    if (pending_.empty()) {
        return;
    }
    // The queue is emptied before building starts, so a component added during the build waits for
    // the next call.
    const std::vector<Component*> batch = std::move(pending_);
    pending_.clear();
    // Bodies first, so sensors find their carriers.
    for (Component* c : batch) {
        if (auto* src = dynamic_cast<PhysicsBodySource*>(c)) {
            const Pose p = pose_of(c->owner());
            src->build_body(world_, p);
            bodies_.push_back({c, src, p});
        }
    }
    for (Component* c : batch) {
        if (auto* m = dynamic_cast<StaticMeshCollider*>(c)) {
            // Vertices are baked into world space once, at build time. With the object moved by
            // (10, 0, 0) and not turned or scaled, the point (1, 0, 0) becomes (11, 0, 0); the w
            // of 1 is what lets the translation apply.
            const glm::mat4 to_world = c->owner().world_matrix();
            std::vector<glm::vec3> world_points;
            world_points.reserve(m->positions.size());
            for (const glm::vec3& p : m->positions) {
                world_points.emplace_back(to_world * glm::vec4(p, 1.0f));
            }
            m->body = m->triangle_surfaces.empty()
                          ? world_.add_static_mesh(world_points, m->indices, m->material, m->group)
                          : world_.add_static_mesh(world_points, m->indices, m->material, m->group,
                                                   m->triangle_surfaces);
            meshes_.push_back(m);
        } else if (auto* t = dynamic_cast<TriggerVolume*>(c)) {
            // Triggers and sensors are only listed here. sync_triggers_and_sensors() adds them to
            // the world once they are active and enabled.
            triggers_.push_back(t);
        } else if (auto* s = dynamic_cast<SensorVolume*>(c)) {
            sensors_.push_back(s);
        }
    }
}

void BulletPhysicsSystem::sync_triggers_and_sensors() {
    // Without a scene there is no change counter to compare, so the short path is skipped and each
    // call goes through all volumes.
    const std::uint64_t structure = scene_ != nullptr ? scene_->engine().structure_changes() : 0;
    if (scene_ != nullptr && structure == synced_structure_) {
        // Nothing came, went or was switched since the last sync: the same volumes are on, and
        // only those that moved are sent again.
        for (TriggerVolume* t : triggers_) {
            if (t->id.valid() && t->owner().pose_changes() != t->sent_pose) {
                world_.set_trigger_pose(t->id, pose_of(t->owner()));
                t->sent_pose = t->owner().pose_changes();
            }
        }
        return;
    }
    synced_structure_ = structure;
    for (TriggerVolume* t : triggers_) {
        const bool on = t->is_active_and_enabled();
        if (on && !t->id.valid()) {
            t->id = world_.add_trigger({t->owner().name(), pose_of(t->owner()), t->half_extents, t->accepts});
            t->sent_pose = t->owner().pose_changes();
            trigger_objects_[t->id.index] = t->owner().handle();
        } else if (!on && t->id.valid()) {
            world_.remove_trigger(t->id);
            trigger_objects_.erase(t->id.index);
            t->id = {};
        } else if (on && t->owner().pose_changes() != t->sent_pose) {
            // Most triggers stand still: only a moved one (or one under a moved parent) is sent again.
            world_.set_trigger_pose(t->id, pose_of(t->owner()));
            t->sent_pose = t->owner().pose_changes();
        }
    }
    for (SensorVolume* s : sensors_) {
        const bool on = s->is_active_and_enabled();
        if (on && !s->id.valid()) {
            // Carried by the nearest body source up the hierarchy.
            SensorDesc desc{s->owner().name(), {}, pose_of(s->owner()), s->half_extents, s->layer};
            // The search starts at the sensor's own object and passes over a body that is no
            // longer alive. If none is found, desc.body keeps its default and desc carries only
            // the world pose.
            for (SceneObject* o = &s->owner(); o != nullptr; o = o->parent()) {
                const auto it = std::find_if(bodies_.begin(), bodies_.end(),
                                             [&](const BodyEntry& b) { return &b.component->owner() == o; });
                if (it != bodies_.end() && world_.alive(it->source->body())) {
                    const Pose carrier = world_.pose(it->source->body());
                    desc.body = it->source->body();
                    // The sensor's place in the carrier's own frame. With an unrotated carrier at
                    // (10, 0, 0) and the sensor at (12, 1, 0), the local position is (2, 1, 0).
                    desc.local = {carrier.inverse_transform_point(s->owner().world_position()),
                                  glm::inverse(carrier.rotation) * s->owner().world_rotation()};
                    break;
                }
            }
            s->id = world_.add_sensor(desc);
            sensor_objects_[s->id.index] = s->owner().handle();
        } else if (!on && s->id.valid()) {
            world_.remove_sensor(s->id);
            sensor_objects_.erase(s->id.index);
            s->id = {};
        }
    }
}

void BulletPhysicsSystem::step(float dt) {
    build_pending();
    // Game code may have moved a car (a reset): the body follows the object.
    for (BodyEntry& b : bodies_) {
        const Pose now = pose_of(b.component->owner());
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation. The dot product is the cosine of half the angle, so the limit is a turn of
        // about 0.16 degrees. A smaller change is not sent to the body, and the pose written back
        // after the step replaces it.
        if (glm::length(now.position - b.synced.position) > 1e-4f ||
            std::fabs(glm::dot(now.rotation, b.synced.rotation)) < 1.0f - 1e-6f) {
            b.source->teleport(world_, now);
        }
    }
    // Runs after the teleports, so that a sensor added now is measured against its carrier's new
    // pose, and before the world step, so that the step sees the current triggers.
    sync_triggers_and_sensors();
    world_.step(dt);
    for (BodyEntry& b : bodies_) {
        const Pose p = world_.pose(b.source->body());
        b.component->owner().set_world_position(p.position);
        b.component->owner().set_world_rotation(p.rotation);
        // Read back from the object instead of copied from p, so that rounding in the object's
        // transform is not taken for a move by game code on the next step.
        b.synced = pose_of(b.component->owner());
    }
    contacts_.clear();
    world_.drain_trigger_events(contacts_);
    for (const TriggerContact& c : contacts_) {
        const auto t = trigger_objects_.find(c.trigger.index);
        const auto s = sensor_objects_.find(c.sensor.index);
        // A contact is dropped when its trigger or sensor has no map entry, since there is no
        // object handle to report.
        if (t != trigger_objects_.end() && s != sensor_objects_.end()) {
            events_.push_back({t->second, s->second, c.entered});
        }
    }
}

// Appends to out without clearing it. If several steps ran since the last call, their events come
// together, oldest first.
void BulletPhysicsSystem::drain_trigger_events(std::vector<TriggerEvent>& out) {
    out.insert(out.end(), events_.begin(), events_.end());
    events_.clear();
}

}  // namespace platform
