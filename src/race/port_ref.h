#pragma once
// A weak reference to the component behind a vehicle port: null once the component is gone.
#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/engine.h"

template <class P>
class PortRef {
  public:
    PortRef() = default;
    explicit PortRef(P* port) : ref_(dynamic_cast<platform::Component*>(port)), port_(port) {}
    // The port found at the start while its component lives: HUD and sound read theirs every frame,
    // and a cast across the hierarchy each time cost more than the reading.
    P* get() const { return ref_.get() != nullptr ? port_ : nullptr; }
    P* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    platform::Component* component() const { return ref_.get(); }

  private:
    platform::ComponentRef<platform::Component> ref_;
    P* port_ = nullptr;  // the same object as ref_'s component, seen as the port
};

// The component of an object that implements a port, or nullptr.
template <class P>
P* port_of(const platform::SceneObject* obj_pObjeto) {
    return obj_pObjeto == nullptr ? nullptr : obj_pObjeto->get<P>();
}

// Switches the component behind a port on or off (nothing for a null port).
template <class P>
void enable_port(P* port, bool bol_pHabilitar) {
    if (auto* c = dynamic_cast<platform::Component*>(port)) {
        c->set_enabled(bol_pHabilitar);
    }
}
