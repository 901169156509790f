#pragma once
// A node of the scene tree: a name, an active flag, a local transform, components and children.
// Parents own their children; the scene owns its root objects.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/object_handle.h"

namespace platform {

class Scene;

class SceneObject {
  public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    Engine& engine() const { return *engine_; }
    Scene& scene() const;
    ObjectHandle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void rename(std::string name) { name_ = std::move(name); }
    std::string tag;
    // "Canvas/PanelMenu/btn_Play": names from the root down.
    std::string path() const;

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    // Activating runs the create hooks of behaviours that have not had them; deactivating ends the
    // routines of the subtree's behaviours.
    void set_active(bool active);

    // Destroys the object and its subtree at the end of the frame; until then it is still in the
    // tree but its behaviours no longer act.
    void destroy();
    bool is_destroyed() const { return destroyed_; }

    // Marks the object (with its subtree) to stay when another scene is loaded. A marked child is
    // moved to the root of the new scene.
    void set_survives_scene_load(bool survives) { survives_scene_load_ = survives; }
    bool survives_scene_load() const { return survives_scene_load_; }

    // Tree.
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    SceneObject& child(std::size_t index) const;
    SceneObject& create_child(std::string name);
    // Among direct children only; nullptr when none has the name.
    SceneObject* find_child(std::string_view name) const;
    // Path relative to this object ("body/Vidrios"); nullptr when any step is missing.
    SceneObject* find(std::string_view path) const;
    // Moves the object under another parent (nullptr: a root of the scene). Keeps the world pose
    // when asked, otherwise the local one.
    void set_parent(SceneObject* new_parent, bool keep_world_pose = false);
    bool is_descendant_of(const SceneObject& ancestor) const;

    // Local transform.
    const glm::vec3& local_position() const { return position_; }
    const glm::quat& local_rotation() const { return rotation_; }
    const glm::vec3& local_scale() const { return scale_; }
    void set_local_position(const glm::vec3& p) {
        position_ = p;
        moved();
    }
    void set_local_rotation(const glm::quat& r) {
        rotation_ = r;
        moved();
    }
    void set_local_scale(const glm::vec3& s) {
        scale_ = s;
        moved();
    }
    glm::mat4 local_matrix() const;

    // World transform (through the parents). Worked out once after a change of the object or of an
    // ancestor and kept until the next, so unmoved objects (a track's triggers) cost nothing.
    const glm::mat4& world_matrix() const;
    // Its inverse, kept the same way (children placed in world space each frame ask for it).
    const glm::mat4& inverse_world_matrix() const;
    glm::vec3 world_position() const;
    glm::quat world_rotation() const;
    void set_world_position(const glm::vec3& p);
    void set_world_rotation(const glm::quat& r);
    // Turns the object about a world-space axis through a world-space point.
    void rotate_around(const glm::vec3& point, const glm::vec3& axis, float degrees);
    glm::vec3 forward() const;  // world +Z
    glm::vec3 up() const;       // world +Y
    glm::vec3 right() const;    // world +X
    // Changes whenever the world pose may have changed (a move of the object or of an ancestor, a
    // new parent) since the pose was last read; equal counts mean the same world pose.
    std::uint64_t pose_changes() const { return pose_changes_; }

    // Components.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach_component(std::move(component));
        return ref;
    }
    // The first component of type T (or derived), skipping destroyed ones. Game code asks the same
    // objects for the same types every frame: the answer is kept per type until the object's
    // components change, so a lookup costs no dynamic_cast walk over them.
    template <class T>
    T* get() const {
        if (destroyed_) {
            return first_component<T>();  // torn down piece by piece: nothing is kept
        }
        const std::type_info* type = &typeid(T);
        for (const TypeLookup& kept : type_lookups_) {
            if (kept.type == type) {
                return static_cast<T*>(kept.component);
            }
        }
        T* found = first_component<T>();
        type_lookups_.push_back({type, static_cast<void*>(found)});
        return found;
    }
    template <class T>
    std::vector<T*> get_all() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->is_destroyed()) {
                out.push_back(t);
            }
        }
        return out;
    }
    // This object first, then its subtree depth-first; inactive objects only when asked.
    template <class T>
    T* find_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) {
            return nullptr;
        }
        if (T* t = get<T>()) {
            return t;
        }
        for (const auto& c : children_) {
            if (T* t = c->find_in_children<T>(include_inactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_all_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    SceneObject(Engine& engine, std::string name);
    void attach_component(std::unique_ptr<Component> component);
    // The world transforms of the object and its subtree are out of date.
    void moved() {
        ++pose_changes_;
        if (!world_stale_) {
            mark_subtree_stale();
        }
    }
    void mark_subtree_stale();
    void refresh_world() const;

    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy()) {
            return;
        }
        for (T* t : get_all<T>()) {
            out.push_back(t);
        }
        for (const auto& c : children_) {
            c->collect_in_children<T>(out, include_inactive);
        }
    }

    template <class T>
    T* first_component() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->is_destroyed()) {
                return t;
            }
        }
        return nullptr;
    }
    // A component was added or destroyed: kept lookups may be wrong now.
    void components_changed();

    struct TypeLookup {
        const std::type_info* type;
        void* component;  // a T* of that type, or null
    };

    Engine* engine_;  // not owning: the engine outlives every object
    ObjectHandle handle_;
    std::string name_;
    SceneObject* parent_ = nullptr;  // not owning: the parent holds this object
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<TypeLookup> type_lookups_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale_{1.0f};
    // Kept while not stale; a stale object's subtree is stale as well, so marking stops at one.
    mutable glm::mat4 world_matrix_{1.0f};
    mutable glm::quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool world_stale_ = true;
    mutable glm::mat4 inverse_world_{1.0f};
    mutable bool inverse_kept_ = false;  // inverse_world_ is that of the current world_matrix_
    // Reading the pose freshens the object and its ancestors, so a later move of any of them marks
    // it stale again and counts here.
    std::uint64_t pose_changes_ = 1;
    // active_in_hierarchy() as worked out when the engine's hierarchy count was active_epoch_.
    mutable std::uint64_t active_epoch_ = 0;
    mutable bool active_kept_ = false;
    bool active_self_ = true;
    bool destroyed_ = false;
    bool survives_scene_load_ = false;
};

}  // namespace platform
