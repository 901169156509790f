/*
 * Steps the race's physics world and turns its raw trigger contacts into events between scene
 * objects. Each step looks up both ends of a contact in the binding maps and queues the pairs it
 * finds. The queue keeps growing across steps until it is drained.
 */
#include "content/race_scenes/fisica_carrera.h"

#include "platform/core/scene.h"

namespace content {

RacePhysics::RacePhysics() = default;

void RacePhysics::bind_trigger(platform::TriggerId trigger, platform::ObjectHandle object) {
    triggers_[key(trigger.index, trigger.generation)] = object;
}

void RacePhysics::bind_sensor(platform::SensorId sensor, platform::ObjectHandle object) {
    sensors_[key(sensor.index, sensor.generation)] = object;
}

void RacePhysics::unbind_sensor(platform::SensorId sensor) {
    sensors_.erase(key(sensor.index, sensor.generation));
}

void RacePhysics::step(float dt) {
    world_.step(dt);
    ++steps_;
    contacts_.clear();
    world_.drain_trigger_events(contacts_);
    for (const platform::TriggerContact& c : contacts_) {
        const auto t = triggers_.find(key(c.trigger.index, c.trigger.generation));
        const auto s = sensors_.find(key(c.sensor.index, c.sensor.generation));
        // A contact with an unbound end is dropped, so both must be bound before the step that
        // reports it.
        if (t != triggers_.end() && s != sensors_.end()) {
            events_.push_back({t->second, s->second, c.entered});
        }
    }
}

void RacePhysics::drain_trigger_events(std::vector<platform::TriggerEvent>& out) {
    out.insert(out.end(), events_.begin(), events_.end());
    events_.clear();
}

RacePhysics* race_physics_of(platform::Scene& scene) {
    return dynamic_cast<RacePhysics*>(&scene.physics());
}

}  // namespace content
