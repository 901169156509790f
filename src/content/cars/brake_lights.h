#pragma once
// The stop lights' lenses glow while the car brakes (the brake or the handbrake, not while the
// brake pedal drives it backwards).
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object_handle.h"

namespace content {

class BrakeLights final : public platform::Behaviour {
  public:
    std::vector<platform::ObjectHandle> lenses;
    void on_update() override;
    // Whether lenses glow for these pedals.
    static bool glowing(float brake, float handbrake, bool reversing);
};

}  // namespace content
