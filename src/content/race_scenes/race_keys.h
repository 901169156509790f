#pragma once
// The race's keys in a window (as the key map binds them; by default C, R and P, and a gamepad's
// Y, Back and Start): the camera, putting the car back on the road, and Escape (the phone's Back
// key) or pause, which opens the pause menu or, when it is open, continues. Each acts once per
// press, through the same operations as the on-screen buttons. A gamepad that goes away pauses.
#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "race/race_controller_base.h"

namespace content {

class RaceKeys : public platform::Behaviour {
  public:
    platform::ComponentRef<RaceControllerBase> controller;
    // Which race's flags tell whether it is under way.
    bool checkpoint = false;

    void on_update() override;
};

}  // namespace content
