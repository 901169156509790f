/*
 * Keeps the scene tree consistent as objects are switched, moved, reparented and destroyed.
 * Changes to flags, parents or components are reported to the engine, whose hierarchy count tells
 * each object when its kept active state is out of date. World transforms are lazy: a move only
 * marks the subtree stale, and the next read works them out from the root down. World setters
 * convert to local values through the parent, so the local transform is the one source of the
 * pose.
 */
#include "platform/core/scene_object.h"

#include <cassert>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

Scene& SceneObject::scene() const {
    return engine_->scene();
}

std::string SceneObject::path() const {
    if (parent_ == nullptr) {
        return name_;
    }
    return parent_->path() + "/" + name_;
}

// The answer holds for one value of the engine's hierarchy count, so a change of flag or parent
// must call hierarchy_changed() before the next read.
bool SceneObject::active_in_hierarchy() const {
    // Asked for every behaviour several times a frame; the tree's flags change far more rarely.
    const std::uint64_t epoch = engine_->hierarchy_epoch();
    if (active_epoch_ == epoch) {
        return active_kept_;
    }
    bool active = true;
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_self_) {
            active = false;
            break;
        }
    }
    active_epoch_ = epoch;
    active_kept_ = active;
    return active;
}

void SceneObject::set_active(bool active) {
    if (active == active_self_) {
        return;
    }
    const bool parents_active = parent_ == nullptr || parent_->active_in_hierarchy();
    active_self_ = active;
    // Comes before the notices below, so that code they run sees the new state from
    // active_in_hierarchy().
    engine_->hierarchy_changed();
    if (!parents_active) {
        return;  // nothing changes for the subtree while an ancestor is off
    }
    if (active) {
        engine_->object_activated(*this);
    } else {
        engine_->object_deactivated(*this);
    }
}

void SceneObject::destroy() {
    if (destroyed_) {
        return;
    }
    // Set before the recursion, so a repeated call returns at once. Children are handed to
    // doom_object before their parent.
    destroyed_ = true;
    engine_->structure_changed();
    for (const auto& c : children_) {
        c->destroy();
    }
    engine_->doom_object(*this);
}

SceneObject& SceneObject::child(std::size_t index) const {
    assert(index < children_.size() && "child index out of range");
    return *children_[index];
}

SceneObject& SceneObject::create_child(std::string name) {
    return engine_->create_object(std::move(name), this);
}

SceneObject* SceneObject::find_child(std::string_view name) const {
    for (const auto& c : children_) {
        if (!c->destroyed_ && c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty steps are skipped: "body//Vidrios" equals "body/Vidrios", and an empty path gives
        // this object.
        if (step.empty()) {
            continue;
        }
        at = at->find_child(step);
        if (at == nullptr) {
            return nullptr;
        }
    }
    return const_cast<SceneObject*>(at);
}

bool SceneObject::is_descendant_of(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o != nullptr; o = o->parent_) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

void SceneObject::set_parent(SceneObject* new_parent, bool keep_world_pose) {
    assert(new_parent != this && "an object cannot be its own parent");
    assert((new_parent == nullptr || !new_parent->is_descendant_of(*this)) &&
           "an object cannot move under its own subtree");
    if (new_parent == parent_) {
        return;
    }
    // Pose and active state are read while the old parent is still in place; after the move they
    // would come from the new one.
    const glm::vec3 world_pos = world_position();
    const glm::quat world_rot = world_rotation();
    const bool was_active = active_in_hierarchy();

    // Owns the object between the two lists. Without it, erasing the old slot would delete the
    // object in the middle of its own method.
    std::unique_ptr<SceneObject> self;
    if (parent_ == nullptr) {
        self = engine_->scene().take_root(*this);
    } else {
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    }
    assert(self && "object is missing from its parent's children");
    parent_ = new_parent;
    // Drops the active state kept by the read above; otherwise now_active would repeat was_active.
    engine_->hierarchy_changed();
    mark_subtree_stale();
    if (new_parent == nullptr) {
        engine_->scene().adopt_root(std::move(self));
    } else {
        new_parent->children_.push_back(std::move(self));
    }
    // Position and rotation are restored; the local scale is left as it was in either case.
    if (keep_world_pose) {
        set_world_position(world_pos);
        set_world_rotation(world_rot);
    }
    const bool now_active = active_in_hierarchy();
    if (now_active && !was_active) {
        engine_->object_activated(*this);
    } else if (!now_active && was_active) {
        engine_->object_deactivated(*this);
    }
}

// Scale applies first, then rotation, then translation: with scale 2, no rotation and position (5,
// 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
glm::mat4 SceneObject::local_matrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position_);
    m *= glm::toMat4(rotation_);
    return glm::scale(m, scale_);
}

// A stale child is skipped because its subtree is already stale. This relies on refresh_world()
// freshening the ancestors first, so no fresh object sits below a stale one.
void SceneObject::mark_subtree_stale() {
    world_stale_ = true;
    ++pose_changes_;
    for (const auto& c : children_) {
        if (!c->world_stale_) {
            c->mark_subtree_stale();
        }
    }
}

void SceneObject::refresh_world() const {
    if (parent_ == nullptr) {
        world_matrix_ = local_matrix();
        world_rotation_ = rotation_;
    } else {
        world_matrix_ = parent_->world_matrix() * local_matrix();
        world_rotation_ = parent_->world_rotation() * rotation_;
    }
    world_stale_ = false;
    // The kept inverse belongs to the old matrix and is worked out again only when asked for.
    inverse_kept_ = false;
}

const glm::mat4& SceneObject::world_matrix() const {
    if (world_stale_) {
        refresh_world();
    }
    return world_matrix_;
}

const glm::mat4& SceneObject::inverse_world_matrix() const {
    // Must come before the test below, since a refresh clears inverse_kept_.
    const glm::mat4& m = world_matrix();
    if (!inverse_kept_) {
        inverse_world_ = glm::inverse(m);
        inverse_kept_ = true;
    }
    return inverse_world_;
}

glm::vec3 SceneObject::world_position() const {
    // The translation column of the parent's matrix times the local one: the parent's matrix
    // applied to the local position, to the last bit.
    return parent_ == nullptr ? position_ : glm::vec3(world_matrix()[3]);
}

glm::quat SceneObject::world_rotation() const {
    if (parent_ == nullptr) {
        return rotation_;
    }
    if (world_stale_) {
        refresh_world();
    }
    return world_rotation_;
}

// Under an unrotated, unscaled parent at (10, 0, 0), the world point (12, 0, 0) is stored as (2,
// 0, 0).
void SceneObject::set_world_position(const glm::vec3& p) {
    position_ = parent_ == nullptr ? p : glm::vec3(parent_->inverse_world_matrix() * glm::vec4(p, 1.0f));
    moved();
}

// Takes the parent's turn off the wanted one: 120 degrees about Y under a parent turned 90 about Y
// leaves 30. Normalizing keeps rounding errors from building up.
void SceneObject::set_world_rotation(const glm::quat& r) {
    rotation_ = parent_ == nullptr ? r : glm::normalize(glm::inverse(parent_->world_rotation()) * r);
    moved();
}

// The axis may have any length but zero. A turn of 90 degrees about +Y through the origin takes
// (1, 0, 0) to (0, 0, -1), and the object itself turns by the same angle.
void SceneObject::rotate_around(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    set_world_position(point + turn * (world_position() - point));
    set_world_rotation(glm::normalize(turn * world_rotation()));
}

// Uses the rotation alone, so the parents' scale does not affect the length of the direction.
glm::vec3 SceneObject::forward() const {
    return world_rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 SceneObject::up() const {
    return world_rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}
glm::vec3 SceneObject::right() const {
    return world_rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}

// Kept lookups include "none found" answers, so adding a component must clear them as well as
// destroying one.
void SceneObject::components_changed() {
    type_lookups_.clear();
    engine_->structure_changed();
}

// The owner is set and the old lookups are dropped before the engine hears of the component, so
// code run from there can already find it with get().
void SceneObject::attach_component(std::unique_ptr<Component> component) {
    assert(!destroyed_ && "component added to an object that is being destroyed");
    Component& ref = *component;
    ref.owner_ = this;
    components_.push_back(std::move(component));
    components_changed();
    engine_->component_attached(ref);
}

}  // namespace platform
