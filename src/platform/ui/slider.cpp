/*
 * Keeps a value within a range that may run either way, and tells listeners when it changes.
 * Clicks and key steps both go through set_value(), so they share its clamping and rounding.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Slider::set_value(float value) {
    // min_value may be the larger one, and std::clamp needs its bounds in order.
    const float lo = std::min(min_value, max_value);
    const float hi = std::max(min_value, max_value);
    float v = std::clamp(value, lo, hi);
    if (whole_numbers) {
        v = std::round(v);
    }
    if (v == value_) {
        return;
    }
    value_ = v;
    // A copy, so a listener that adds another does not disturb this loop.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners) {
        l(v);
    }
}

float Slider::normalized_value() const {
    if (max_value == min_value) {
        return 0.0f;
    }
    return (value_ - min_value) / (max_value - min_value);
}

bool Slider::step(int direction) {
    if (!interactable_in_effect()) {
        return false;
    }
    float by = key_step > 0.0f ? key_step : std::abs(max_value - min_value) / 10.0f;
    if (whole_numbers) {
        by = std::max(1.0f, std::round(by));
    }
    // In a range from 10 to 0, right lowers the value, still moving towards max_value.
    const float sign = max_value >= min_value ? 1.0f : -1.0f;
    set_value(value_ + sign * by * static_cast<float>(direction));
    // True even at the end of the range, so the focus stays on the slider.
    return true;
}

void Slider::on_click(glm::vec2 canvas_point) {
    const auto* rect = owner().get<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const UiRect r = rect->canvas_rect();
    if (r.width <= 0.0f) {
        return;
    }
    const float t = std::clamp((canvas_point.x - r.x) / r.width, 0.0f, 1.0f);
    set_value(min_value + t * (max_value - min_value));
}

}  // namespace platform
