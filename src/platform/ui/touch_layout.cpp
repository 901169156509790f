/*
 * Builds each control as a child of the given parent, in one shared order: a rectangle from the
 * placement, then the image, then the component that reads touches. The joystick adds a second,
 * smaller object inside the first for its knob.
 */
#include "platform/ui/touch_layout.h"

#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_button.h"

namespace platform {

namespace {

SceneObject& placed(SceneObject& parent, const std::string& name, const TouchPlacement& where) {
    SceneObject& o = parent.create_child(name);
    auto& rect = o.add<RectTransform>();
    rect.anchor_min = rect.anchor_max = where.anchor;
    rect.pivot = where.pivot;
    rect.anchored_position = where.position;
    rect.size_delta = where.size;
    return o;
}

}  // namespace

TouchButton& add_touch_button(SceneObject& parent, const std::string& name, const TouchPlacement& where,
                              std::string_view picture) {
    SceneObject& o = placed(parent, name, where);
    auto& image = o.add<Image>(std::string(picture));
    // The control's touch test starts from what the hit test finds, so the picture has to be a
    // target.
    image.raycast_target = true;
    return o.add<TouchButton>();
}

JoystickWidget& add_joystick(SceneObject& parent, const std::string& name, const TouchPlacement& where,
                             std::string_view ring_picture, std::string_view knob_picture, float knob_share) {
    SceneObject& ring = placed(parent, name, where);
    auto& image = ring.add<Image>(std::string(ring_picture));
    image.raycast_target = true;
    auto& stick = ring.add<JoystickWidget>();
    TouchPlacement knob;
    knob.anchor = {0.5f, 0.5f};
    knob.pivot = {0.5f, 0.5f};
    // A ring 150 wide with a share of 0.45 gets a knob of 67.5.
    knob.size = where.size * knob_share;
    // The child takes its name from the widget, so the widget must be added first.
    SceneObject& k = placed(ring, stick.knob_name, knob);
    // The knob lies over the ring and must not take the hits meant for it.
    k.add<Image>(std::string(knob_picture)).raycast_target = false;
    return stick;
}

}  // namespace platform
