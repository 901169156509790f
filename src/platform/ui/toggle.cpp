/*
 * Switches toggles and keeps a group to one that is on. Turning a toggle on makes its group turn
 * the others off through the same set_is_on(), so their listeners hear too. Toggle and group refer
 * to each other, and set_group() and on_detached() keep both sides in step.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/engine.h"

namespace platform {

Toggle::~Toggle() = default;

void Toggle::set_is_on(bool on) {
    if (on == is_on_) {
        return;
    }
    is_on_ = on;
    // Only turning on reaches the group, which ends the recursion when the others are turned off.
    // Their listeners hear "off" before this toggle's hear "on".
    if (on) {
        if (ToggleGroup* g = group_.get()) {
            g->turned_on(*this);
        }
    }
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners) {
        l(on);
    }
}

void Toggle::on_click(glm::vec2) {
    ToggleGroup* g = group_.get();
    if (is_on_ && g != nullptr && !g->allow_switch_off) {
        return;
    }
    set_is_on(!is_on_);
}

void Toggle::set_group(ToggleGroup* group) {
    // Setting the same group again moves the toggle to the end of the joining order.
    if (ToggleGroup* old = group_.get()) {
        old->leave(*this);
    }
    group_ = ComponentRef<ToggleGroup>(group);
    if (group != nullptr) {
        group->join(*this);
        // A newcomer that is already on wins over the member that was on.
        if (is_on_) {
            group->turned_on(*this);
        }
    }
}

void Toggle::on_detached() {
    if (ToggleGroup* g = group_.get()) {
        g->leave(*this);
    }
    group_ = {};
}

// Returns a fresh list, so loops over it are not upset when a listener makes a toggle join or
// leave.
std::vector<Toggle*> ToggleGroup::members() const {
    std::vector<Toggle*> out;
    for (const auto& ref : members_) {
        if (Toggle* t = ref.get()) {
            out.push_back(t);
        }
    }
    return out;
}

std::vector<Toggle*> ToggleGroup::active_toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : members()) {
        if (t->is_on()) {
            out.push_back(t);
        }
    }
    return out;
}

std::vector<std::string> ToggleGroup::active_toggle_names() const {
    std::vector<std::string> out;
    for (Toggle* t : active_toggles()) {
        out.push_back(t->owner().name());
    }
    return out;
}

// Works whatever allow_switch_off says, since only on_click() consults it.
void ToggleGroup::set_all_off() {
    for (Toggle* t : members()) {
        t->set_is_on(false);
    }
}

void ToggleGroup::join(Toggle& toggle) {
    ComponentRef<Toggle> ref(&toggle);
    if (std::find(members_.begin(), members_.end(), ref) == members_.end()) {
        members_.push_back(ref);
    }
}

void ToggleGroup::leave(const Toggle& toggle) {
    std::erase_if(members_, [&](const ComponentRef<Toggle>& ref) { return ref.get() == &toggle; });
    // Members that are gone are dropped on the way.
    std::erase_if(members_, [](const ComponentRef<Toggle>& ref) { return !ref; });
}

void ToggleGroup::turned_on(const Toggle& toggle) {
    for (Toggle* t : members()) {
        if (t != &toggle && t->is_on()) {
            t->set_is_on(false);
        }
    }
}

}  // namespace platform
