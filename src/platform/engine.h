#pragma once
// The engine: the one context object that holds the services, clock, input, audio, scenes,
// resources, GUI and backend. No globals: two engines can run side by side.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/audio/audio_mixer.h"
#include "platform/core/backend.h"
#include "platform/core/behaviour.h"
#include "platform/core/clock.h"
#include "platform/core/object_handle.h"
#include "platform/core/object_template.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/scene_registry.h"
#include "platform/input/input.h"
#include "platform/services.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_navigator.h"

namespace platform {

class PointerEvents;

class Engine {
  public:
    // The backend is the caller's choice (the Game's; tests take the headless one): the engine core
    // makes none of its own.
    explicit Engine(std::unique_ptr<Backend> backend);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Services& services() { return *services_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Input& input() { return input_; }
    AudioMixer& audio() { return *mixer_; }
    SceneRegistry& scenes() { return scenes_; }
    Resources& resources() { return resources_; }
    Gui& gui() { return gui_; }
    // Keyboard and gamepad focus of the UI.
    UiNavigator& ui_navigator() { return ui_navigator_; }
    const UiNavigator& ui_navigator() const { return ui_navigator_; }
    Backend& backend() { return *backend_; }
    template <class B>
    B* backend_as() {
        return dynamic_cast<B*>(backend_.get());
    }

    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }

    // One frame, in the order documented at its definition.
    void run_frame();
    void run_frames(int count);
    // Frames until this much unscaled time has passed.
    void run_for(double seconds);
    bool in_frame() const { return in_frame_; }

    // Asks for a scene; the load happens at the end of the frame (the last request wins). Throws
    // UnknownSceneError at once when no scene has the name.
    void load_scene(std::string_view name);
    // Loads between frames, as the end of the previous frame would have.
    void load_scene_now(std::string_view name);
    const std::string& pending_scene() const { return pending_scene_; }

    // Objects.
    // The object behind a handle; nullptr from the moment it is destroyed, and for objects left
    // behind by a scene load.
    SceneObject* resolve(ObjectHandle handle) const;
    SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
    // A new object filled by the template, placed at a world position and rotation; its create
    // hooks run before this returns.
    SceneObject& instantiate(const ObjectTemplate& object_template, const glm::vec3& position,
                             const glm::quat& rotation, SceneObject* parent = nullptr, std::string name = {});
    // From the resources; the object is named after the last part of the path.
    SceneObject& instantiate(std::string_view template_path, const glm::vec3& position,
                             const glm::quat& rotation, SceneObject* parent = nullptr);
    // Live objects in the engine.
    std::size_t object_count() const { return live_objects_; }
    // Moves on whenever an object or a component comes, goes or is destroyed, an object changes
    // parent or active flag, or a component is switched on or off: a walk of a subtree, or an
    // account of what is active and enabled, kept from a time with the same count still holds.
    std::uint64_t structure_changes() const { return structure_changes_; }

  private:
    friend class SceneObject;
    friend class Scene;
    friend class Component;
    friend class Behaviour;

    struct Slot {
        SceneObject* object = nullptr;  // not owning: the tree owns objects
        std::uint32_t generation = 0;
    };

    // Object table.
    ObjectHandle register_object(SceneObject& object);
    void unregister_subtree(SceneObject& object);
    SceneObject* slot_object(ObjectHandle handle) const;
    // Components and hooks.
    void component_attached(Component& component);
    void object_activated(SceneObject& object);
    void object_deactivated(SceneObject& object);
    void create_behaviour(Behaviour& behaviour);
    void doom_object(SceneObject& object) { doomed_objects_.push_back(object.handle()); }
    // An active flag or a parent changed somewhere: every object's kept active-in-hierarchy answer
    // is out of date (SceneObject::active_in_hierarchy).
    void hierarchy_changed() {
        ++hierarchy_epoch_;
        ++structure_changes_;
    }
    void structure_changed() { ++structure_changes_; }
    std::uint64_t hierarchy_epoch() const { return hierarchy_epoch_; }
    void doom_component(Component& component);

    // Creation batches: while one is open (a scene builder, a template) create hooks wait.
    void begin_batch() { ++batch_depth_; }
    void end_batch();
    void abandon_batch();

    // Frame steps.
    void run_frame_steps();
    void run_physics_steps(int steps);
    void deliver_trigger_events();
    void run_updates();
    void resume_routines();
    void run_gui_pass(GuiPass pass);
    void deliver_pointer_to_ui();
    void sweep_destroyed();
    void replace_scene(const std::string& name);
    void tear_down(SceneObject& object);
    void destroy_object_now(std::unique_ptr<SceneObject> object);
    void tear_down_scene();
    bool acts(const Behaviour& behaviour) const;
    bool acts_started(const Behaviour& behaviour) const { return behaviour.started_ && acts(behaviour); }

    std::unique_ptr<Services> services_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<AudioMixer> mixer_;
    Clock clock_;
    Input input_;
    SceneRegistry scenes_;
    Resources resources_;
    Gui gui_;
    UiNavigator ui_navigator_;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_slots_;
    std::size_t live_objects_ = 0;
    std::uint64_t next_serial_ = 1;

    // Behaviours in creation order; entries are nulled when they go and compacted in the sweep.
    std::vector<Behaviour*> behaviours_;
    // Places in behaviours_ of those that may still act in each per-frame walk (not started yet;
    // not known to leave the hook at its default), in creation order, so a frame's walks pass over
    // the many behaviours that override one hook or none. Remade before a walk when behaviours
    // came, moved up in the list, started or turned out idle; one born since cannot act this frame.
    struct HookLists {
        std::vector<std::uint32_t> start, fixed_update, update, gui;
    };
    HookLists hook_lists_;
    bool hook_lists_stale_ = true;
    void refresh_hook_lists();
    std::vector<Behaviour*> pending_create_;
    bool behaviours_have_holes_ = false;
    std::vector<ObjectHandle> doomed_objects_;
    std::vector<ObjectHandle> doomed_component_owners_;
    std::vector<TriggerEvent> trigger_events_;
    std::unique_ptr<Scene> scene_;
    std::string pending_scene_;
    ObjectHandle pointer_press_target_;
    ComponentRef<PointerEvents> pointer_held_;
    int batch_depth_ = 0;
    std::uint64_t hierarchy_epoch_ = 1;
    std::uint64_t structure_changes_ = 1;
    bool in_frame_ = false;
};

// ComponentRef needs the engine's object table.
template <class T>
ComponentRef<T>::ComponentRef(T* component) {
    if (component != nullptr) {
        engine_ = &component->engine();
        object_ = component->owner().handle();
        serial_ = component->serial();
    }
}

template <class T>
T* ComponentRef<T>::get() const {
    if (engine_ == nullptr) {
        return nullptr;
    }
    SceneObject* object = engine_->resolve(object_);
    if (object == nullptr) {
        return nullptr;
    }
    for (const auto& c : object->components()) {
        if (c->serial() == serial_) {
            return c->is_destroyed() ? nullptr : static_cast<T*>(c.get());
        }
    }
    return nullptr;
}

}  // namespace platform
