#pragma once
// Scene names to builders. A builder makes every object of its scene; the engine runs the create
// hooks afterwards, in creation order.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;

using SceneBuilder = std::function<void(Scene& scene)>;

// A scene name nobody registered.
class UnknownSceneError : public std::runtime_error {
  public:
    explicit UnknownSceneError(const std::string& name);
    const std::string& scene_name() const { return name_; }

  private:
    std::string name_;
};

class SceneRegistry {
  public:
    // A second registration under the same name replaces the first.
    void register_scene(std::string name, SceneBuilder builder);
    bool contains(std::string_view name) const;
    // Throws UnknownSceneError naming the scene.
    const SceneBuilder& builder(std::string_view name) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, SceneBuilder, std::less<>> builders_;
};

}  // namespace platform
