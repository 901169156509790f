#pragma once
// The on-screen joystick a thumb drags: a ring (this object's rectangle) and a knob (the child
// named by `knob_name`) that follows the finger or the mouse within `travel` of the centre. The
// horizontal axis runs -1..1 with a dead zone about the centre and goes to the on-screen joystick
// registered under `joystick_name` (the race steers by "Volante"); on release the knob springs
// back to the centre and the axis to 0. The finger that first lands on the ring keeps it until it
// is lifted, wherever it slides.
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/engine.h"
#include "platform/ui/touch_control.h"

namespace platform {

class OnScreenJoystickComponent;

class JoystickWidget : public TouchControl {
  public:
    std::string joystick_name = "Volante";
    std::string knob_name = "Perilla";
    // Canvas units from the centre to full deflection; 0 means half the ring's width.
    float travel = 0.0f;
    // Share of the travel about the centre that counts as centred.
    float dead_zone = 0.1f;

    float horizontal() const { return axis_.x; }
    float vertical() const { return axis_.y; }
    // The touch that holds the knob, if any.
    std::optional<int> captured_touch() const { return touch_; }

    void on_destroy() override;

    // Finger offset from the centre (canvas units, y down) to axes, each on its own: a dead zone
    // about 0, rescaled so that the axis leaves 0 smoothly at its edge, full at `travel`.
    static glm::vec2 axes_for(glm::vec2 offset, float travel, float dead_zone);

  protected:
    void refresh() override;

  private:
    void publish();
    ComponentRef<OnScreenJoystickComponent> target_;
    std::optional<int> touch_;
    glm::vec2 axis_{0.0f};
    glm::vec2 knob_offset_{0.0f};
    bool knob_sized_ = false;
    glm::vec2 knob_size_{0.0f};
};

}  // namespace platform
