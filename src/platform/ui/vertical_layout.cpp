/*
 * Stacks the members by their size_delta heights, summing afresh on each call, so no stored
 * position can go stale.
 */
#include "platform/ui/vertical_layout.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

glm::vec2 own_size(const SceneObject& o) {
    const auto* rect = o.get<RectTransform>();
    return rect != nullptr ? rect->size_delta : glm::vec2{0.0f};
}

}  // namespace

UiRect VerticalLayout::child_rect(const SceneObject& child, const UiRect& column) const {
    float y = column.y + padding_top;
    for (const SceneObject* o : members()) {
        const glm::vec2 size = own_size(*o);
        if (o == &child) {
            // The left padding is taken off both sides: a column 200 wide with padding 10 gives
            // 180.
            const float width = expand_width ? column.width - 2.0f * padding_left : size.x;
            return {column.x + padding_left, y, width, size.y};
        }
        y += size.y + spacing;
    }
    // A child that is not a member lands below the last one, at its own width even with
    // expand_width.
    const glm::vec2 size = own_size(child);
    return {column.x + padding_left, y, size.x, size.y};
}

float VerticalLayout::content_height() const {
    const auto items = members();
    float h = 2.0f * padding_top;
    for (const SceneObject* o : items) {
        h += own_size(*o).y;
    }
    // Gaps lie only between items; the empty case keeps the unsigned size() - 1 from wrapping.
    return h + spacing * static_cast<float>(items.empty() ? 0 : items.size() - 1);
}

}  // namespace platform
