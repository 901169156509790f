/*
 * Turns anchors, pivot and size into canvas rectangles. canvas_rect() climbs to the topmost parent
 * that has a rectangle, then each level on the way back places itself through rect_under(), which
 * picks layout or anchors and applies scrolling. Offsets of outer scroll views therefore reach a
 * nested widget through its parent's rectangle.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/child_layout.h"
#include "platform/ui/scroll_view.h"

namespace platform {

UiRect RectTransform::rect_in(const UiRect& parent) const {
    const float left = parent.x + anchor_min.x * parent.width;
    const float right = parent.x + anchor_max.x * parent.width;
    const float top = parent.y + anchor_min.y * parent.height;
    const float bottom = parent.y + anchor_max.y * parent.height;
    const float width = (right - left) + size_delta.x;
    const float height = (bottom - top) + size_delta.y;
    // The pivot is placed first and the rectangle laid around it. In a parent 200 wide at 0, with
    // anchors and pivot at 0.5, width 100 and position 10, the pivot lands at 110 and the left
    // edge at 60.
    const float pivot_x = left + (right - left) * pivot.x + anchored_position.x;
    const float pivot_y = top + (bottom - top) * pivot.y + anchored_position.y;
    return {pivot_x - pivot.x * width, pivot_y - pivot.y * height, width, height};
}

UiRect RectTransform::rect_under(const SceneObject* parent, const UiRect& parent_rect, bool scrolled) const {
    if (parent == nullptr || parent->get<RectTransform>() == nullptr) {
        return rect_in({0.0f, 0.0f, reference_canvas_width, reference_canvas_height});
    }
    UiRect r;
    if (const auto* layout = parent->get<ChildLayout>(); layout != nullptr && layout->enabled()) {
        r = layout->child_rect(owner(), parent_rect);
    } else {
        r = rect_in(parent_rect);
    }
    // Subtracted last, so scrolling moves children placed by a layout and by anchors alike.
    if (const auto* view = parent->get<ScrollView>(); scrolled && view != nullptr && view->enabled()) {
        r.x -= view->offset().x;
        r.y -= view->offset().y;
    }
    return r;
}

UiRect RectTransform::canvas_rect() const {
    const SceneObject* parent = owner().parent();
    const RectTransform* parent_rect = parent != nullptr ? parent->get<RectTransform>() : nullptr;
    if (parent_rect == nullptr) {
        return rect_in({0.0f, 0.0f, reference_canvas_width, reference_canvas_height});
    }
    return rect_under(parent, parent_rect->canvas_rect());
}

}  // namespace platform
