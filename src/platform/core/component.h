#pragma once
// The base of everything attached to a scene object: engine parts (colliders, widgets, audio
// sources) and, through Behaviour, the game's own components.
#include <cstdint>

#include "platform/core/object_handle.h"

namespace platform {

class Engine;
class SceneObject;

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& owner() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, on an object active in the hierarchy and not marked for destruction.
    bool is_active_and_enabled() const;

    // Removes the component at the end of the frame (with its routines, when a behaviour).
    void destroy();
    bool is_destroyed() const { return destroyed_; }

    // Unique for the engine's lifetime; ComponentRef uses it to tell a component from a later one.
    std::uint64_t serial() const { return serial_; }
    // Frame number during which the component was added (see Engine::run_frame).
    std::uint64_t born_frame() const { return born_frame_; }

  protected:
    // The component now has its owner (and through it the engine); register with services here.
    virtual void on_attached() {}
    // The component is about to be destroyed; its owner and the engine are still there.
    virtual void on_detached() {}

  private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* owner_ = nullptr;  // not owning: the owner holds this component
    std::uint64_t serial_ = 0;
    std::uint64_t born_frame_ = 0;
    bool enabled_ = true;
    bool destroyed_ = false;
};

// A weak reference to a component: null once the component or its object is gone.
template <class T>
class ComponentRef {
  public:
    ComponentRef() = default;
    ComponentRef(T* component);  // NOLINT: converting from a live component is the common use

    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ComponentRef& other) const {
        return object_ == other.object_ && serial_ == other.serial_;
    }

  private:
    Engine* engine_ = nullptr;
    ObjectHandle object_;
    std::uint64_t serial_ = 0;
};

}  // namespace platform
