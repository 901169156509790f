#include "platform/ui/horizontal_layout.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

UiRect HorizontalLayout::child_rect(const SceneObject& child, const UiRect& row) const {
    float x = row.x + padding_left;
    for (const auto& sibling : owner().children()) {
        const auto* rect = sibling->get<RectTransform>();
        if (rect == nullptr || !sibling->active_self() || sibling->is_destroyed()) {
            continue;
        }
        if (sibling.get() == &child) {
            const float height = expand_height ? row.height - 2.0f * padding_top : rect->size_delta.y;
            return {x, row.y + padding_top, rect->size_delta.x, height};
        }
        x += rect->size_delta.x + spacing;
    }
    // Not a member of the row (inactive): where it would have gone.
    const auto* rect = child.get<RectTransform>();
    return {x, row.y + padding_top, rect != nullptr ? rect->size_delta.x : 0.0f,
            rect != nullptr ? rect->size_delta.y : 0.0f};
}

}  // namespace platform
