#pragma once
// From a canvas point to the widget that takes the click: the top-most click target under the
// point (later canvases and later objects draw on top) decides, and the click goes to the first
// selectable on it or above it. A window's backdrop thus keeps clicks from the buttons behind, and
// an open modal panel group keeps them from everything drawn before it. Scroll views clip.
#include <glm/vec2.hpp>

namespace platform {

class Scene;
class SceneObject;
class PointerEvents;
class Selectable;

struct UiWalk;

struct HitResult {
    SceneObject* target = nullptr;            // the top-most click target, if any
    Selectable* selectable = nullptr;         // what takes the click; null when nothing interactable
    PointerEvents* pointer_events = nullptr;  // the first enabled one on the target or above it
};

HitResult hit_test(const Scene& scene, glm::vec2 canvas_point);
HitResult hit_test(const UiWalk& walk, glm::vec2 canvas_point);
// Clicks what hit_test finds; false when nothing took the click.
bool click_at(const Scene& scene, glm::vec2 canvas_point);

}  // namespace platform
