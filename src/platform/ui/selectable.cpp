#include "platform/ui/selectable.h"

#include "platform/core/scene_object.h"
#include "platform/ui/panel_group.h"

namespace platform {

bool Selectable::interactable_in_effect() const {
    return interactable && is_active_and_enabled() && panel_group_effect(owner()).interactable;
}

}  // namespace platform
