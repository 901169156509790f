#pragma once
// The stop lights' lenses glow while the car brakes (the brake or the handbrake, not while the
// brake pedal drives it backwards).
#include <cstdint>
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

  private:
    // What the lenses were last given, so a frame with the same pedals leaves them alone; the
    // lenses are looked up again when the list or anything in the scene's structure changed.
    int shown_ = -1;  // -1: nothing yet
    std::vector<platform::ObjectHandle> shown_lenses_;
    std::uint64_t shown_structure_ = 0;
};

}  // namespace content
