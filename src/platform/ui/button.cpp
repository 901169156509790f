#include "platform/ui/button.h"

namespace platform {

bool Button::press() {
    return submit();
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
