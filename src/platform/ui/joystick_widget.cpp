#include "platform/ui/joystick_widget.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/vehicle/vehicle_components.h"

namespace platform {

glm::vec2 JoystickWidget::axes_for(glm::vec2 offset, float travel, float dead_zone) {
    if (travel <= 0.0f) {
        return {0.0f, 0.0f};
    }
    // Each axis on its own (the knob is drawn inside the ring): a thumb far out to the left and a
    // little low still steers full left.
    const auto axis = [&](float v) {
        const float a = std::clamp(v / travel, -1.0f, 1.0f);
        const float beyond = std::max(std::fabs(a) - dead_zone, 0.0f) / std::max(1.0f - dead_zone, 1e-6f);
        return std::copysign(beyond, a);
    };
    // Canvas y grows downwards; the joystick's vertical axis grows upwards.
    return {axis(offset.x), -axis(offset.y)};
}

void JoystickWidget::refresh() {
    auto* rect = owner().get<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    apply_look(touch_.has_value());
    const UiRect ring = rect->canvas_rect();
    const glm::vec2 centre = ring.centre();
    const float reach = travel > 0.0f ? travel * (compact() ? compact_scale : 1.0f) : ring.width * 0.5f;
    std::optional<glm::vec2> finger;
    for (const CanvasTouch& t : canvas_touches(engine())) {
        if (touch_ && t.id == *touch_) {
            if (t.ended) {
                touch_.reset();
            } else {
                finger = t.point;
            }
            break;
        }
        if (!touch_ && t.began && ring.contains(t.point) && touch_reaches(engine(), owner(), t.point)) {
            touch_ = t.id;
            finger = t.point;
            break;
        }
    }
    if (touch_ && !finger) {
        touch_.reset();  // the touch is gone without an end (a new scene, a lost window)
    }
    glm::vec2 offset{0.0f};
    if (finger) {
        offset = *finger - centre;
    }
    axis_ = axes_for(offset, reach, dead_zone);
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    knob_offset_ = length > reach ? offset * (reach / length) : offset;
    publish();

    if (SceneObject* knob = owner().find(knob_name)) {
        if (auto* k = knob->get<RectTransform>()) {
            if (!knob_sized_) {
                knob_size_ = k->size_delta;
                knob_sized_ = true;
            }
            k->size_delta = knob_size_ * (compact() ? compact_scale : 1.0f);
            k->anchored_position = knob_offset_;
        }
    }
}

void JoystickWidget::on_destroy() {
    touch_.reset();
    axis_ = {0.0f, 0.0f};
    // Only the joystick already found: the scene may be going as a whole.
    if (OnScreenJoystickComponent* j = target_.get()) {
        j->stick.horizontal = 0.0f;
        j->stick.vertical = 0.0f;
    }
}

void JoystickWidget::publish() {
    OnScreenJoystickComponent* j = target_.get();
    if (j == nullptr || j->name != joystick_name) {
        j = nullptr;
        for (OnScreenJoystickComponent* c :
             engine().scene().find_components<OnScreenJoystickComponent>(true)) {
            if (c->name == joystick_name) {
                j = c;
                break;
            }
        }
        target_ = ComponentRef<OnScreenJoystickComponent>(j);
    }
    if (j != nullptr) {
        j->stick.horizontal = axis_.x;
        j->stick.vertical = axis_.y;
    }
}

}  // namespace platform
