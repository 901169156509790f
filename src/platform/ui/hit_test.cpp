/*
 * Finds what a canvas point hits by scanning the walked widgets from last drawn to first, then
 * climbing the parents of the hit object twice, once for a selectable and once for pointer events.
 * click_at passes the click on to the selectable found.
 */
#include "platform/ui/hit_test.h"

#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_walk.h"

namespace platform {

namespace {

bool is_click_target(const SceneObject& o) {
    if (const auto* image = o.get<Image>(); image != nullptr && image->enabled() && image->raycast_target) {
        return true;
    }
    if (const auto* label = o.get<TextLabel>();
        label != nullptr && label->enabled() && label->raycast_target) {
        return true;
    }
    if (const auto* events = o.get<PointerEvents>(); events != nullptr && events->enabled()) {
        return true;
    }
    const auto* selectable = o.get<Selectable>();
    return selectable != nullptr && selectable->enabled();
}

}  // namespace

HitResult hit_test(const UiWalk& walk, glm::vec2 canvas_point) {
    HitResult result;
    // Later in draw order wins; a modal window keeps everything drawn before it out of reach.
    for (std::size_t i = walk.entries.size(); i-- > 0;) {
        if (!walk.reachable(i)) {
            break;
        }
        const UiEntry& e = walk.entries[i];
        // The point must lie in both the widget's own rectangle and its clip area, so parts
        // scrolled out of view take no clicks.
        if (e.rect.contains(canvas_point) && e.clip.contains(canvas_point) && is_click_target(*e.object) &&
            panel_group_effect(*e.object).blocks_raycasts) {
            result.target = e.object;
            break;
        }
    }
    // The nearest enabled selectable ends the climb even when it cannot be used now. The result is
    // then null, and the click does not fall through to a selectable further up.
    for (SceneObject* o = result.target; o != nullptr; o = o->parent()) {
        if (auto* s = o->get<Selectable>(); s != nullptr && s->enabled()) {
            result.selectable = s->interactable_in_effect() ? s : nullptr;
            break;
        }
    }
    // A separate climb, so the handler may sit on another object than the selectable. The panel
    // group is judged at the handler's object, not at the target.
    for (SceneObject* o = result.target; o != nullptr; o = o->parent()) {
        if (auto* e = o->get<PointerEvents>(); e != nullptr && e->enabled()) {
            result.pointer_events = panel_group_effect(*o).interactable ? e : nullptr;
            break;
        }
    }
    return result;
}

HitResult hit_test(const Scene& scene, glm::vec2 canvas_point) {
    return hit_test(walk_ui(scene), canvas_point);
}

bool click_at(const Scene& scene, glm::vec2 canvas_point) {
    const HitResult hit = hit_test(scene, canvas_point);
    return hit.selectable != nullptr && hit.selectable->click(canvas_point);
}

}  // namespace platform
