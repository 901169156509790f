#pragma once
// What a scene needs from a physics world. Each scene owns one; the default does nothing, so
// menus need no physics. Events are buffered during step() and read by the engine after it.
#include <vector>

#include "platform/core/object_handle.h"

namespace platform {

class Component;
class Scene;
class SceneObject;

struct TriggerEvent {
    ObjectHandle trigger;  // the object whose collider is a trigger volume
    ObjectHandle other;    // the object whose collider overlaps it
    bool entered;          // true on the first overlapping step, false while the overlap stays
};

class PhysicsSystem {
  public:
    virtual ~PhysicsSystem();

    // One fixed step of scaled time (the engine calls it every 0.02 s of game time).
    virtual void step(float dt) = 0;
    // Appends the trigger events of the last step and forgets them.
    virtual void drain_trigger_events(std::vector<TriggerEvent>& out) = 0;

    // Called once when the system becomes the scene's; objects that exist already can be walked
    // through the scene (Scene::for_each_object, Scene::find_components).
    virtual void attach(Scene& scene) { (void)scene; }
    // A component joined or is about to leave an object of the scene. Added components are announced
    // before their creator has configured them, so build bodies lazily (at the next step).
    virtual void on_component_added(Component& component) { (void)component; }
    virtual void on_component_removed(Component& component) { (void)component; }
    // An object's own active flag changed; its whole subtree is affected.
    virtual void on_active_changed(SceneObject& object) { (void)object; }
};

// The physics of a scene without any: steps nothing, reports nothing.
class NullPhysicsSystem final : public PhysicsSystem {
  public:
    void step(float) override {}
    void drain_trigger_events(std::vector<TriggerEvent>&) override {}
};

}  // namespace platform
