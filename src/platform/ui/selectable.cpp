/*
 * Decides whether a widget takes input now and turns a submit into a click at its middle; click()
 * makes the check, so submit() does not.
 */
#include "platform/ui/selectable.h"

#include "platform/core/scene_object.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_transform.h"

namespace platform {

bool Selectable::interactable_in_effect() const {
    return interactable && is_active_and_enabled() && panel_group_effect(owner()).interactable;
}

bool Selectable::submit() {
    const auto* rect = owner().get<RectTransform>();
    return click(rect != nullptr ? rect->canvas_rect().centre() : glm::vec2{0.0f});
}

}  // namespace platform
