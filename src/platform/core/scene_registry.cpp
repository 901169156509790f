/*
 * Maps scene names to the builders that fill them, and reports a name that is not registered with
 * an exception that carries it.
 */
#include "platform/core/scene_registry.h"

namespace platform {

UnknownSceneError::UnknownSceneError(const std::string& name)
    : std::runtime_error("no scene is registered under the name \"" + name + "\""), name_(name) {}

void SceneRegistry::register_scene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneRegistry::contains(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

// The reference points into the map. Registering the same name again assigns in place, so the
// reference then shows the new builder.
const SceneBuilder& SceneRegistry::builder(std::string_view name) const {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        throw UnknownSceneError(std::string(name));
    }
    return it->second;
}

// The names come out sorted, as the map orders them, not in order of registration.
std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(builders_.size());
    for (const auto& [name, builder] : builders_) {
        out.push_back(name);
    }
    return out;
}

}  // namespace platform
