#pragma once
// An object template fills a freshly made object (its components, children and names); the engine
// then runs the create hooks of the new subtree. Content registers templates by resource path.
#include <functional>

namespace platform {

class SceneObject;

using ObjectTemplate = std::function<void(SceneObject& root)>;

}  // namespace platform
