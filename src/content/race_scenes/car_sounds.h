#pragma once
// The car's own sounds in a race, played from what its vehicle does: the tyre screech while a
// wheel on the ground slides, the roll of the wheels by speed, a crash for each hard knock and the
// boost while it pushes. Sits on the car's root next to its vehicle root.
#include "platform/core/behaviour.h"

namespace platform {
class AudioSource;
}

namespace content {

class CarSounds final : public platform::Behaviour {
  public:
    float screech_slip = 2.5f;      // m/s of wheel slip that starts the screech
    float roll_min_speed = 0.5f;    // m/s below which the wheels are not heard
    float roll_full_speed = 40.0f;  // m/s at which the roll is at full volume
    float crash_impulse = 1500.0f;  // N·s of a knock heard as a crash
    double crash_gap = 0.3;         // s before another knock is heard again

    void on_fixed_update() override;
    void on_update() override;

  private:
    platform::AudioSource* source(const char* name);

    double last_crash_ = -1.0e9;
};

}  // namespace content
