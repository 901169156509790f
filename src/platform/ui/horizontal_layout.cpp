/*
 * Finds one child's rectangle by walking the row's members from the start and adding up widths and
 * gaps until it meets that child. Nothing is cached, so a changed size shows on the next call.
 */
#include "platform/ui/horizontal_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

glm::vec2 own_size(const SceneObject& o) {
    const auto* rect = o.get<RectTransform>();
    return rect != nullptr ? rect->size_delta : glm::vec2{0.0f};
}

}  // namespace

UiRect HorizontalLayout::child_rect(const SceneObject& child, const UiRect& row) const {
    const auto items = members();
    float start = row.x + padding_left;
    if (centre) {
        float total = 0.0f;
        for (const SceneObject* o : items) {
            total += own_size(*o).x;
        }
        // One gap fewer than members; the empty test keeps the unsigned size() - 1 from wrapping.
        // Three children 100 wide with spacing 10 total 320, so a row 400 wide starts them 40 in.
        total += spacing * static_cast<float>(items.empty() ? 0 : items.size() - 1);
        start = row.x + (row.width - total) * 0.5f;
    }
    float x = start;
    for (const SceneObject* o : items) {
        const glm::vec2 size = own_size(*o);
        if (o == &child) {
            const float height = expand_height ? row.height - 2.0f * padding_top : size.y;
            return {x, row.y + padding_top, size.x, height};
        }
        x += size.x + spacing;
    }
    // Not a member of the row (inactive): where it would have gone.
    const glm::vec2 size = own_size(child);
    return {x, row.y + padding_top, size.x, size.y};
}

}  // namespace platform
