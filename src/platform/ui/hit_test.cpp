#include "platform/ui/hit_test.h"

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"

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

struct Search {
    glm::vec2 point;
    SceneObject* best = nullptr;
    int best_order = 0;
    long best_index = -1;
    long index = 0;

    void visit(SceneObject& o, bool under_canvas, int order) {
        if (o.is_destroyed() || !o.active_self()) {
            return;
        }
        if (const auto* canvas = o.get<Canvas>(); canvas != nullptr && canvas->enabled()) {
            under_canvas = true;
            order = canvas->sort_order;
        }
        ++index;
        if (under_canvas && is_click_target(o)) {
            const auto* rect = o.get<RectTransform>();
            if (rect != nullptr && rect->canvas_rect().contains(point) &&
                panel_group_effect(o).blocks_raycasts) {
                // Later in draw order wins; a higher canvas order beats any draw order.
                if (best == nullptr || order > best_order || (order == best_order && index > best_index)) {
                    best = &o;
                    best_order = order;
                    best_index = index;
                }
            }
        }
        for (std::size_t i = 0; i < o.child_count(); ++i) {
            visit(o.child(i), under_canvas, order);
        }
    }
};

}  // namespace

HitResult hit_test(const Scene& scene, glm::vec2 canvas_point) {
    Search search{canvas_point};
    for (const auto& root : scene.roots()) {
        search.visit(*root, false, 0);
    }
    HitResult result;
    result.target = search.best;
    for (SceneObject* o = search.best; o != nullptr; o = o->parent()) {
        if (auto* s = o->get<Selectable>(); s != nullptr && s->enabled()) {
            result.selectable = s->interactable_in_effect() ? s : nullptr;
            break;
        }
    }
    for (SceneObject* o = search.best; o != nullptr; o = o->parent()) {
        if (auto* e = o->get<PointerEvents>(); e != nullptr && e->enabled()) {
            result.pointer_events = panel_group_effect(*o).interactable ? e : nullptr;
            break;
        }
    }
    return result;
}

bool click_at(const Scene& scene, glm::vec2 canvas_point) {
    const HitResult hit = hit_test(scene, canvas_point);
    return hit.selectable != nullptr && hit.selectable->click(canvas_point);
}

}  // namespace platform
