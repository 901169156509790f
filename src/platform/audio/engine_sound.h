#pragma once
// A car's engine voice on a scene object. It holds the inputs only; it joins the engine's mixer
// while attached, and the mixer synthesises the tone of every enabled one on an active object
// (switching the component off silences the engine without stopping the bridge that drives it).
#include "platform/audio/engine_sound_inputs.h"
#include "platform/core/component.h"

namespace platform {

class EngineSound : public Component, public EngineSoundInputs {
  public:
    ~EngineSound() override;

    // Highest engine speed the sound follows; the bridge scales the engine speed by it.
    float rpm_limit = 7000.0f;

    const EngineSoundInputs& inputs() const { return *this; }

  protected:
    void on_attached() override;
    void on_detached() override;
};

}  // namespace platform
