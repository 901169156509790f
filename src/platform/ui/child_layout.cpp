/*
 * Gives layouts the children to place, in the owner's child order. Inactive or destroyed children
 * are left out, so they take up no slot.
 */
#include "platform/ui/child_layout.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

std::vector<const SceneObject*> ChildLayout::members() const {
    std::vector<const SceneObject*> out;
    for (const auto& child : owner().children()) {
        if (child->active_self() && !child->is_destroyed() && child->get<RectTransform>() != nullptr) {
            out.push_back(child.get());
        }
    }
    return out;
}

const RectTransform* ChildLayout::rect_of(const SceneObject& object) {
    return object.get<RectTransform>();
}

}  // namespace platform
