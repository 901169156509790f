/*
 * Holds the root objects and the physics world of a scene. Creation is handed to the engine, while
 * lookups start at the roots and go down the tree. Ownership of a root passes out through
 * take_root and in through adopt_root, which SceneObject::set_parent uses to move objects.
 */
#include "platform/core/scene.h"

#include <cassert>

#include "platform/engine.h"

namespace platform {

Scene::Scene(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), physics_(std::make_unique<NullPhysicsSystem>()) {}

// The engine tears the objects down (with their hooks) before a scene goes.
Scene::~Scene() = default;

SceneObject& Scene::create_object(std::string name, SceneObject* parent) {
    return engine_->create_object(std::move(name), parent);
}

// The first root that matches and is not destroyed decides; a later root of the same name is not
// tried. "/Canvas/btn_Play" picks the root "Canvas", which then looks up "btn_Play".
SceneObject* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (!root->is_destroyed() && root->name() == first) {
            return slash == std::string_view::npos ? root.get() : root->find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

namespace {

// An object that is off hides its whole subtree, so testing each object's own flag on the way down
// is enough.
SceneObject* find_active_named(SceneObject& object, std::string_view name) {
    if (object.is_destroyed() || !object.active_self()) {
        return nullptr;
    }
    if (object.name() == name) {
        return &object;
    }
    for (const auto& c : object.children()) {
        if (SceneObject* found = find_active_named(*c, name)) {
            return found;
        }
    }
    return nullptr;
}

// Goes by index, not iterator, so a visit may add children: the list may be reallocated, and the
// new ones are visited too.
void visit_tree(SceneObject& object, const std::function<void(SceneObject&)>& visit) {
    visit(object);
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        visit_tree(object.child(i), visit);
    }
}

}  // namespace

SceneObject* Scene::find_anywhere(std::string_view name) const {
    for (const auto& root : roots_) {
        if (SceneObject* found = find_active_named(*root, name)) {
            return found;
        }
    }
    return nullptr;
}

void Scene::for_each_object(const std::function<void(SceneObject&)>& visit) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        visit_tree(*roots_[i], visit);
    }
}

// Null installs a NullPhysicsSystem, so physics() has an object to return.
void Scene::set_physics(std::unique_ptr<PhysicsSystem> physics) {
    physics_ = physics ? std::move(physics) : std::make_unique<NullPhysicsSystem>();
    physics_->attach(*this);
}

std::unique_ptr<SceneObject> Scene::take_root(SceneObject& object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == &object) {
            // Moved out before the erase, which would otherwise delete the object with its slot.
            std::unique_ptr<SceneObject> out = std::move(*it);
            roots_.erase(it);
            return out;
        }
    }
    assert(false && "object is not a root of the current scene");
    return nullptr;
}

void Scene::adopt_root(std::unique_ptr<SceneObject> object) {
    roots_.push_back(std::move(object));
}

}  // namespace platform
