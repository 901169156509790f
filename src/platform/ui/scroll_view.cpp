/*
 * Keeps a scroll offset between zero and the overhang of the content past the viewport. Both
 * scroll_by() and scroll_into_view() end in set_offset(), which measures the children again
 * through max_offset() and clamps. The offset itself moves nothing here:
 * RectTransform::rect_under() subtracts it when a child's rectangle is asked for.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/ui/child_layout.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

// Widens box to cover r as well. The first rectangle replaces box outright, so the starting value
// does not count as content.
void grow(UiRect& box, bool& any, const UiRect& r) {
    if (!any) {
        box = r;
        any = true;
        return;
    }
    const float right = std::max(box.x + box.width, r.x + r.width);
    const float bottom = std::max(box.y + box.height, r.y + r.height);
    box.x = std::min(box.x, r.x);
    box.y = std::min(box.y, r.y);
    box.width = right - box.x;
    box.height = bottom - box.y;
}

}  // namespace

UiRect ScrollView::viewport() const {
    const auto* rect = owner().get<RectTransform>();
    return rect != nullptr ? rect->canvas_rect() : UiRect{};
}

UiRect ScrollView::content_extent() const {
    const UiRect view = viewport();
    // With no usable children this empty box at the view's corner stays, and max_offset() comes to
    // zero.
    UiRect box{view.x, view.y, 0.0f, 0.0f};
    bool any = false;
    for (const auto& child : owner().children()) {
        const auto* rect = child->get<RectTransform>();
        if (rect == nullptr || !child->active_self() || child->is_destroyed()) {
            continue;
        }
        // Unscrolled: where the child sits at offset zero.
        const UiRect r = rect->rect_under(&owner(), view, false);
        grow(box, any, r);
        // Children arranged by a layout can run past their parent's own rectangle, so they are
        // measured too.
        if (const auto* layout = child->get<ChildLayout>(); layout != nullptr && layout->enabled()) {
            for (const auto& grandchild : child->children()) {
                if (grandchild->active_self() && !grandchild->is_destroyed() &&
                    grandchild->get<RectTransform>() != nullptr) {
                    grow(box, any, layout->child_rect(*grandchild, r));
                }
            }
        }
    }
    return box;
}

glm::vec2 ScrollView::max_offset() const {
    const UiRect view = viewport();
    const UiRect content = content_extent();
    // Content 300 tall starting at the top of a view 100 tall gives 200; content that fits gives
    // 0. The floor at zero also keeps the bounds of the clamp in set_offset() in order.
    return {horizontal ? std::max(0.0f, content.x + content.width - (view.x + view.width)) : 0.0f,
            vertical ? std::max(0.0f, content.y + content.height - (view.y + view.height)) : 0.0f};
}

void ScrollView::set_offset(glm::vec2 offset) {
    const glm::vec2 most = max_offset();
    offset_ = {std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
}

void ScrollView::scroll_into_view(const UiRect& rect) {
    const UiRect view = viewport();
    glm::vec2 delta{0.0f};
    if (rect.y < view.y) {
        delta.y = rect.y - view.y;
    } else if (rect.y + rect.height > view.y + view.height) {
        // The smaller distance wins, so a rectangle taller than the view stops with its top at the
        // view's top. In a view from 0 to 100, one from 30 to 180 moves by 30, not 80.
        delta.y = std::min(rect.y - view.y, rect.y + rect.height - (view.y + view.height));
    }
    if (rect.x < view.x) {
        delta.x = rect.x - view.x;
    } else if (rect.x + rect.width > view.x + view.width) {
        delta.x = std::min(rect.x - view.x, rect.x + rect.width - (view.x + view.width));
    }
    scroll_by(delta);
}

}  // namespace platform
