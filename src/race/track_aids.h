#pragma once
// Track aids that put the player's car back on the road: reset points, the fall zone and the
// overturn detector.
#include <cstdint>

#include "platform/core/behaviour.h"

// Remembers its pose as the place to reset the player's car to.
class cls_PuntoReseteo : public platform::Behaviour {
  public:
    void on_trigger_enter(platform::SceneObject& other) override;
};

// A volume under the track: the player's car inside it is put back at once.
class cls_DetectorCaidaVehiculo : public platform::Behaviour {
  public:
    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_stay(platform::SceneObject& other) override;
};

// A volume that is occupied while the car lies overturned: more than 5 s inside resets the car.
class cls_DetectorVuelco : public platform::Behaviour {
  public:
    static inline float g_flt_Time = 0.0f;
    static inline int g_intSegundos = 0;

    // Clears the accumulated time (an emptied volume, a new race).
    static void reset_timer();

    void on_start() override;
    void on_fixed_update() override;
    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_stay(platform::SceneObject& other) override;

  private:
    // Something was inside during the last physics step.
    bool ocupado_ = false;
};
