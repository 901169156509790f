/*
 * Flattens the UI objects of a scene into one list, so that later entries lie on top of earlier
 * ones. walk_ui sorts the canvases and hands the usable ones to a single Walker, which appends to
 * the shared UiWalk. Rectangles and clips pass down the recursion by argument, while each
 * subtree's end is filled in on the way back up.
 */
#include "platform/ui/ui_walk.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace platform {

UiRect intersect(const UiRect& a, const UiRect& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    // Disjoint rectangles give size zero, never negative: spans 0..10 and 20..30 make left 20,
    // right 10, width 0, and such a rectangle contains no point.
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

namespace {

bool is_modal(const SceneObject& o) {
    for (const PanelGroup* g : o.get_all<PanelGroup>()) {
        if (g->enabled() && g->modal) {
            return true;
        }
    }
    return false;
}

class Walker {
  public:
    explicit Walker(UiWalk& out) : out_(out) {}

    void canvas(const Canvas& c) {
        canvas_ = &c;
        const UiRect whole = c.rect();
        visit(c.owner(), nullptr, whole, whole, true);
    }

  private:
    void visit(SceneObject& o, const SceneObject* parent, const UiRect& parent_rect, UiRect clip, bool root) {
        if (o.is_destroyed() || !o.active_self()) {
            return;
        }
        if (!root) {
            // A disabled nested canvas does not stop the descent, so its objects count towards the
            // outer canvas. The root flag keeps a canvas's own object from ending its own walk
            // here.
            if (const auto* nested = o.get<Canvas>(); nested != nullptr && nested->enabled()) {
                return;  // walked on its own
            }
        }
        // Children of an object without a rectangle are placed on the whole canvas.
        UiRect rect = canvas_->rect();
        std::size_t index = UiWalk::no_modal;
        if (const auto* rt = o.get<RectTransform>(); rt != nullptr) {
            rect = rt->rect_under(parent, parent_rect);
            index = out_.entries.size();
            // The clip is stored before this object's own scroll view narrows it, so a view is cut
            // only by those above it.
            out_.entries.push_back({&o, canvas_, rect, clip, index});
            if (is_modal(o)) {
                // A later modal overwrites an earlier one, leaving the last in draw order.
                out_.modal = index;
            }
            if (const auto* view = o.get<ScrollView>(); view != nullptr && view->enabled()) {
                clip = intersect(clip, rect);
            }
        }
        for (const auto& child : o.children()) {
            visit(*child, &o, rect, clip, false);
        }
        if (index != UiWalk::no_modal) {
            // Reached by index because the children's push_back may have moved the entries. Entry
            // 3 with two leaf children ends at 5.
            out_.entries[index].subtree_end = out_.entries.size() - 1;
        }
    }

    UiWalk& out_;
    const Canvas* canvas_ = nullptr;
};

}  // namespace

UiWalk walk_ui(const Scene& scene) {
    UiWalk walk;
    std::vector<Canvas*> canvases = scene.find_components<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
    Walker walker(walk);
    for (const Canvas* c : canvases) {
        // visit tests only active_self, so inactive ancestors of the canvas must be ruled out
        // here.
        if (c->enabled() && c->owner().active_in_hierarchy()) {
            walker.canvas(*c);
        }
    }
    return walk;
}

}  // namespace platform
