#pragma once
// An on-screen button held by any finger over it: several buttons are held at once by several
// fingers (steer and throttle together), a finger that slides from one to the next hands the press
// over, and the mouse holds one as touch 0 does. Fingers that a joystick has taken are its own.
#include <functional>

#include "platform/ui/touch_control.h"

namespace platform {

class TouchButton : public TouchControl {
  public:
    // Called when the button goes down (true) and comes up (false).
    std::function<void(bool)> on_change;

    bool held() const { return held_; }
    // Fingers on it now.
    int fingers() const { return fingers_; }

    void on_destroy() override;

  protected:
    void refresh() override;

  private:
    void set_held(bool held);
    bool held_ = false;
    int fingers_ = 0;
};

}  // namespace platform
