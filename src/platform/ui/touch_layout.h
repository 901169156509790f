#pragma once
// Builders that put the on-screen driving controls on a canvas: a held button with its picture,
// and the joystick's ring with its knob. Positions as a RectTransform takes them (anchor and pivot
// in 0..1 from the top left, position of the pivot from the anchor, size), so a layout can place
// them in a corner where a thumb rests and they stay there on every screen shape.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace platform {

class SceneObject;
class TouchButton;
class JoystickWidget;

struct TouchPlacement {
    glm::vec2 anchor{0.0f, 1.0f};  // bottom left by default
    glm::vec2 pivot{0.0f, 1.0f};
    glm::vec2 position{0.0f};
    glm::vec2 size{150.0f, 150.0f};
};

// An object `name` under `parent` with a RectTransform, an Image of `picture` that takes touches,
// and a TouchButton.
TouchButton& add_touch_button(SceneObject& parent, const std::string& name, const TouchPlacement& where,
                              std::string_view picture);

// An object `name` with the ring's Image and a JoystickWidget, and a child "Perilla" (the knob) of
// `knob_share` of the ring's width in the ring's centre. The knob travels half the ring's width.
JoystickWidget& add_joystick(SceneObject& parent, const std::string& name, const TouchPlacement& where,
                             std::string_view ring_picture, std::string_view knob_picture,
                             float knob_share = 0.45f);

}  // namespace platform
