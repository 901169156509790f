// The life of objects and components in the engine: the object table behind handles, create hooks,
// destruction swept at the end of the frame, and scene loads.
#include <cassert>

#include "platform/engine.h"

namespace platform {

namespace {

// Visits a parent before its children. The child count is read again on each round, so children
// appended by the visitor are reached too.
template <class Visit>
void visit_subtree(SceneObject& object, const Visit& visit) {
    visit(object);
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        visit_subtree(object.child(i), visit);
    }
}

}  // namespace

// Reuses the most recently freed slot before growing the table. The caller stores the returned
// handle in the object; unregister_subtree relies on it to find the slot again.
ObjectHandle Engine::register_object(SceneObject& object) {
    std::uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = &object;
    ++live_objects_;
    ++structure_changes_;
    return ObjectHandle{index, slots_[index].generation};
}

void Engine::unregister_subtree(SceneObject& object) {
    ++structure_changes_;
    visit_subtree(object, [&](SceneObject& o) {
        Slot& slot = slots_[o.handle_.index];
        assert(slot.object == &o && "object table out of step with the tree");
        slot.object = nullptr;
        // Raising the generation outdates handles already given out: once slot 3 at generation 0
        // is freed, {3, 0} no longer matches, even when a new object moves in as {3, 1}.
        ++slot.generation;
        free_slots_.push_back(o.handle_.index);
        --live_objects_;
    });
}

// Unlike resolve(), this also returns objects already marked destroyed but not yet freed, which
// the sweep needs in order to find them.
SceneObject* Engine::slot_object(ObjectHandle handle) const {
    if (handle.index >= slots_.size() || slots_[handle.index].generation != handle.generation) {
        return nullptr;
    }
    return slots_[handle.index].object;
}

SceneObject* Engine::resolve(ObjectHandle handle) const {
    SceneObject* object = slot_object(handle);
    return object != nullptr && !object->is_destroyed() ? object : nullptr;
}

SceneObject& Engine::create_object(std::string name, SceneObject* parent) {
    assert((parent == nullptr || &parent->engine() == this) && "parent belongs to another engine");
    assert((parent == nullptr || !parent->is_destroyed()) && "new object under an object being destroyed");
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *object;
    ref.handle_ = register_object(ref);
    ref.parent_ = parent;
    // Ownership goes to the scene's roots or to the parent's child list. The reference stays valid
    // because just the owning pointer moves, not the object.
    if (parent == nullptr) {
        scene_->adopt_root(std::move(object));
    } else {
        parent->children_.push_back(std::move(object));
    }
    return ref;
}

SceneObject& Engine::instantiate(const ObjectTemplate& object_template, const glm::vec3& position,
                                 const glm::quat& rotation, SceneObject* parent, std::string name) {
    // The batch holds back create hooks until the template has run and the transform is set, so
    // on_create sees the finished object in its place.
    begin_batch();
    SceneObject* made = nullptr;
    try {
        made = &create_object(std::move(name), parent);
        if (object_template) {
            object_template(*made);
        }
        // Set after the template, so the caller's placement wins over one the template gave the
        // root.
        made->set_world_position(position);
        made->set_world_rotation(rotation);
    } catch (...) {
        abandon_batch();
        throw;
    }
    end_batch();
    return *made;
}

SceneObject& Engine::instantiate(std::string_view template_path, const glm::vec3& position,
                                 const glm::quat& rotation, SceneObject* parent) {
    const ObjectTemplate& object_template = resources_.object_template(template_path);
    const auto slash = template_path.rfind('/');
    // The name is what follows the last slash: "ui/button" gives "button", and a path without a
    // slash is used whole.
    std::string name(slash == std::string_view::npos ? template_path : template_path.substr(slash + 1));
    // Copied: the template may register further resources while it runs.
    const ObjectTemplate copy = object_template;
    return instantiate(copy, position, rotation, parent, std::move(name));
}

void Engine::component_attached(Component& component) {
    component.serial_ = next_serial_++;
    // The birth frame is what keeps a new behaviour from acting in the current frame: acts() wants
    // it to be lower than the frame count.
    component.born_frame_ = clock_.frame_count();
    component.on_attached();
    scene_->physics().on_component_added(component);
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour == nullptr) {
        return;
    }
    // Remembering the place lets removal null the entry without a search. Whoever compacts
    // behaviours_ must renumber these indices.
    behaviour->registry_index_ = behaviours_.size();
    behaviours_.push_back(behaviour);
    hook_lists_stale_ = true;
    // Under an inactive owner nothing is queued; object_activated() collects the behaviour later
    // because created_ is still false.
    if (component.owner().active_in_hierarchy()) {
        if (batch_depth_ > 0) {
            pending_create_.push_back(behaviour);
        } else {
            create_behaviour(*behaviour);
        }
    }
}

void Engine::create_behaviour(Behaviour& behaviour) {
    if (behaviour.created_ || behaviour.is_destroyed() || behaviour.owner().is_destroyed()) {
        return;
    }
    // Set before the hook runs, so a hook that leads back here, say by toggling its own object,
    // cannot be created twice.
    behaviour.created_ = true;
    behaviour.on_create();
}

void Engine::end_batch() {
    assert(batch_depth_ > 0 && "creation batch closed twice");
    if (--batch_depth_ > 0) {
        return;
    }
    // The queue is swapped out first because a create hook may instantiate: that nested batch
    // fills and drains pending_create_ without disturbing the list being walked here.
    while (!pending_create_.empty()) {
        std::vector<Behaviour*> due;
        due.swap(pending_create_);
        for (Behaviour* b : due) {
            // A create hook earlier in the list may have deactivated or destroyed this one.
            if (b->owner().active_in_hierarchy()) {
                create_behaviour(*b);
            }
        }
    }
}

void Engine::object_activated(SceneObject& object) {
    scene_->physics().on_active_changed(object);
    // Behaviours are collected before a hook runs, since hooks may add components or children and
    // so change the lists being walked. Inactive children are skipped with their subtrees.
    std::vector<Behaviour*> due;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        if (!o.active_self_) {
            return;
        }
        for (const auto& c : o.components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && !b->created_) {
                due.push_back(b);
            }
        }
        for (const auto& child : o.children_) {
            collect(*child);
        }
    };
    collect(object);
    for (Behaviour* b : due) {
        if (batch_depth_ > 0) {
            // An object switched off and on within one batch can queue a behaviour twice;
            // create_behaviour() ignores the second entry.
            pending_create_.push_back(b);
        } else if (b->owner().active_in_hierarchy()) {
            create_behaviour(*b);
        }
    }
}

void Engine::object_deactivated(SceneObject& object) {
    scene_->physics().on_active_changed(object);
    visit_subtree(object, [](SceneObject& o) {
        for (const auto& c : o.components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                b->stop_all_routines();
            }
        }
    });
}

void Engine::doom_component(Component& component) {
    // The owner's handle is kept instead of a component pointer, so an owner freed before the
    // sweep is simply not found. Two doomed components on one object queue it twice, which is
    // harmless: the first visit removes both.
    doomed_component_owners_.push_back(component.owner().handle());
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        b->stop_all_routines();
    }
}

// Hooks and notifications for a subtree about to be freed; children first.
void Engine::tear_down(SceneObject& object) {
    // Marked before the descendants are handled, so resolve() already returns null for this object
    // while their on_destroy hooks run.
    object.destroyed_ = true;
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        tear_down(*object.children_[i]);
    }
    // Components go in reverse order of attachment, and on_destroy is called just for behaviours
    // whose on_create was begun.
    for (auto it = object.components_.rbegin(); it != object.components_.rend(); ++it) {
        Component& c = **it;
        c.destroyed_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(&c)) {
            b->stop_all_routines();
            if (b->created_) {
                b->on_destroy();
            }
            // Nulled, not erased: the frame's walks and the other registry_index_ values refer to
            // places in this list, which must not shift now.
            behaviours_[b->registry_index_] = nullptr;
            behaviours_have_holes_ = true;
        }
        c.on_detached();
        scene_->physics().on_component_removed(c);
    }
}

// Takes an object already removed from its owner's list. The order matters: hooks run while the
// slots are still filled, and unregistering walks the subtree, so both come before the memory is
// freed.
void Engine::destroy_object_now(std::unique_ptr<SceneObject> object) {
    tear_down(*object);
    unregister_subtree(*object);
    object.reset();
}

void Engine::sweep_destroyed() {
    // Repeats because on_destroy hooks may doom more. Each round swaps the queues out, so new
    // entries land in fresh lists for the next round.
    while (!doomed_objects_.empty() || !doomed_component_owners_.empty()) {
        std::vector<ObjectHandle> owners;
        owners.swap(doomed_component_owners_);
        for (ObjectHandle h : owners) {
            SceneObject* o = slot_object(h);
            if (o == nullptr || o->is_destroyed()) {
                continue;  // goes with its object below
            }
            for (std::size_t i = 0; i < o->components_.size();) {
                // Refers to the component itself, not its slot in the vector, so it stays valid if
                // a hook adds components and the vector reallocates.
                Component& c = *o->components_[i];
                if (!c.destroyed_) {
                    ++i;
                    continue;
                }
                if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                    if (b->created_) {
                        b->on_destroy();
                    }
                    behaviours_[b->registry_index_] = nullptr;
                    behaviours_have_holes_ = true;
                }
                c.on_detached();
                scene_->physics().on_component_removed(c);
                // Found again: on_destroy may have added components to the object.
                for (std::size_t j = 0; j < o->components_.size(); ++j) {
                    if (o->components_[j].get() == &c) {
                        o->components_.erase(o->components_.begin() + static_cast<std::ptrdiff_t>(j));
                        break;
                    }
                }
            }
        }

        std::vector<ObjectHandle> doomed;
        doomed.swap(doomed_objects_);
        for (ObjectHandle h : doomed) {
            SceneObject* o = slot_object(h);
            if (o == nullptr) {
                continue;  // already gone with an ancestor
            }
            std::unique_ptr<SceneObject> owned;
            if (o->parent_ == nullptr) {
                owned = scene_->take_root(*o);
            } else {
                auto& siblings = o->parent_->children_;
                for (auto it = siblings.begin(); it != siblings.end(); ++it) {
                    if (it->get() == o) {
                        owned = std::move(*it);
                        siblings.erase(it);
                        break;
                    }
                }
            }
            assert(owned && "destroyed object missing from the tree");
            destroy_object_now(std::move(owned));
        }
    }
    // Erasing keeps creation order but moves entries: with A, null, C, the last goes from place 2
    // to 1. Both registry_index_ and the hook lists hold such places, so they are renewed.
    if (behaviours_have_holes_ && batch_depth_ == 0) {
        std::erase(behaviours_, nullptr);
        for (std::size_t i = 0; i < behaviours_.size(); ++i) {
            behaviours_[i]->registry_index_ = i;
        }
        behaviours_have_holes_ = false;
        hook_lists_stale_ = true;
    }
}

void Engine::load_scene(std::string_view name) {
    scenes_.builder(name);  // unknown names fail here, at the caller
    pending_scene_ = std::string(name);
}

void Engine::load_scene_now(std::string_view name) {
    assert(!in_frame_ && "load_scene_now() inside a frame: use load_scene()");
    // Copied first, as the view may point into pending_scene_, which is cleared below.
    const std::string scene_name(name);
    // Looked up before anything is torn down, so an unknown name leaves the current scene as it
    // was.
    scenes_.builder(scene_name);
    sweep_destroyed();
    pending_scene_.clear();
    replace_scene(scene_name);
}

void Engine::tear_down_scene() {
    // Roots may be added by on_destroy hooks while the scene goes; those go too.
    while (!scene_->roots_.empty()) {
        // Moved out of the list before its hooks run, so a hook that adds a root cannot disturb
        // the one being destroyed.
        std::unique_ptr<SceneObject> root = std::move(scene_->roots_.back());
        scene_->roots_.pop_back();
        destroy_object_now(std::move(root));
    }
    doomed_objects_.clear();
    doomed_component_owners_.clear();
    pending_create_.clear();
    // tear_down() has nulled the entries of the destroyed objects; what remains belongs to
    // survivors lifted out beforehand.
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        behaviours_[i]->registry_index_ = i;
    }
    behaviours_have_holes_ = false;
    hook_lists_stale_ = true;
}

void Engine::replace_scene(const std::string& name) {
    const SceneBuilder builder = scenes_.builder(name);

    // Survivors leave the tree first (a marked child is lifted out of its doomed parent).
    std::vector<std::unique_ptr<SceneObject>> survivors;
    // Does not descend into a survivor, whose children travel with it. After an erase the index
    // stays put, since the next sibling has slid into that place.
    std::function<void(std::vector<std::unique_ptr<SceneObject>>&)> lift =
        [&](std::vector<std::unique_ptr<SceneObject>>& list) {
            for (std::size_t i = 0; i < list.size();) {
                SceneObject& o = *list[i];
                if (o.survives_scene_load_ && !o.destroyed_) {
                    std::unique_ptr<SceneObject> moved = std::move(list[i]);
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    moved->parent_ = nullptr;
                    // The former parent no longer counts towards the survivor's active state, so
                    // kept answers must be worked out again.
                    hierarchy_changed();
                    survivors.push_back(std::move(moved));
                    continue;
                }
                lift(o.children_);
                ++i;
            }
        };
    lift(scene_->roots_);

    tear_down_scene();
    // Replaced after the teardown, which still reports removed components to the old scene's
    // physics. Survivors keep their slots, so handles to them stay valid, and they are adopted
    // before the builder runs.
    scene_ = std::make_unique<Scene>(*this, name);
    for (auto& s : survivors) {
        scene_->adopt_root(std::move(s));
    }
    // A press begun in the old scene must not count as a click when released in the new one.
    pointer_press_target_ = {};

    begin_batch();
    try {
        builder(*scene_);
    } catch (...) {
        abandon_batch();
        throw;
    }
    end_batch();
}

void Engine::abandon_batch() {
    // The half-built objects stay, without their create hooks; the error names what failed.
    --batch_depth_;
    // Inside an outer batch the queue is kept, because it also holds entries that batch has yet to
    // create.
    if (batch_depth_ == 0) {
        pending_create_.clear();
    }
}

}  // namespace platform
