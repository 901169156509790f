#pragma once
// The loaded scene: its root objects and its physics world. One at a time; Engine::scene().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/physics_system.h"
#include "platform/core/scene_object.h"

namespace platform {

class Scene {
  public:
    Scene(Engine& engine, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // A new object at the root, or under a parent. Its behaviours' create hooks run when it is
    // complete (after the builder, inside a scene load or an instantiate; else at once).
    SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    // "Canvas/PanelMenu/btn_Play": the first name among the roots, the rest down the tree.
    SceneObject* find(std::string_view path) const;
    // The first active object of that name anywhere, depth-first.
    SceneObject* find_anywhere(std::string_view name) const;

    // Every object, depth-first, parents before children.
    void for_each_object(const std::function<void(SceneObject&)>& visit) const;
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots_) {
            for (T* t : root->find_all_in_children<T>(include_inactive)) {
                out.push_back(t);
            }
        }
        return out;
    }

    PhysicsSystem& physics() { return *physics_; }
    // Replaces the physics world; the new one is attached to the scene at once.
    void set_physics(std::unique_ptr<PhysicsSystem> physics);

  private:
    friend class Engine;
    friend class SceneObject;

    std::unique_ptr<SceneObject> take_root(SceneObject& object);
    void adopt_root(std::unique_ptr<SceneObject> object);

    Engine* engine_;  // not owning
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::unique_ptr<PhysicsSystem> physics_;
};

}  // namespace platform
