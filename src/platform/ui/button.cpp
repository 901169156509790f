#include "platform/ui/button.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

bool Button::press() {
    const auto* rect = owner().get<RectTransform>();
    return click(rect != nullptr ? rect->canvas_rect().centre() : glm::vec2{0.0f});
}

void Button::on_click(glm::vec2) {
    // A copy: an action may rebind the button or destroy its scene.
    const std::vector<Action> actions = actions_;
    for (const Action& action : actions) {
        if (action) {
            action();
        }
    }
}

}  // namespace platform
