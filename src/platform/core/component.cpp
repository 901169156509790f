/*
 * Works out whether a component can act and tells the engine when that changes. Enabling and
 * destroying do nothing when repeated.
 */
#include "platform/core/component.h"

#include <cassert>

#include "platform/core/scene_object.h"
#include "platform/engine.h"

namespace platform {

Component::~Component() = default;

SceneObject& Component::owner() const {
    assert(owner_ != nullptr && "component used before it was added to an object");
    return *owner_;
}

Engine& Component::engine() const {
    return owner().engine();
}

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroyed_ && owner_ != nullptr && !owner_->is_destroyed() &&
           owner_->active_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    // Without an owner only the flag changes, since engine() goes through owner(), which asserts.
    if (owner_ != nullptr) {
        engine().structure_changed();  // what acts has changed
    }
}

void Component::destroy() {
    if (destroyed_) {
        return;
    }
    // Set first, so is_active_and_enabled() is already false during the calls below.
    destroyed_ = true;
    owner().components_changed();
    engine().doom_component(*this);
}

}  // namespace platform
