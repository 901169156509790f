#pragma once
// The engine's voice, made from its inputs rather than from recordings: a firing tone at the
// engine's firing rate with harmonics that open up under load, a little combustion noise, a dip
// while a gear changes, and a gearbox whine when reversing.
#include <cstdint>
#include <span>

#include "platform/audio/engine_sound_inputs.h"

namespace platform::sdl {

class EngineSynth {
  public:
    explicit EngineSynth(int sample_rate, std::uint32_t noise_seed = 0x2545F491u);

    // A four-stroke four-cylinder fires twice per revolution: rpm / 30 pulses per second.
    static float firing_frequency(float rpm);
    // Highest engine speed the sound follows; the bridge reads it.
    float rpm_limit() const { return rpm_limit_; }
    void set_rpm_limit(float rpm) { rpm_limit_ = rpm; }

    void set_inputs(const EngineSoundInputs& inputs) { target_ = inputs; }
    const EngineSoundInputs& inputs() const { return target_; }

    // Adds the engine's samples (mono, about -1..1 at full volume) to `out`. Pitch and loudness glide
    // towards the inputs within a few milliseconds, so steps in the inputs do not click.
    void render_add(std::span<float> out);

  private:
    int sample_rate_;
    float rpm_limit_ = 7000.0f;
    EngineSoundInputs target_;
    float frequency_ = 30.0f;
    float load_ = 0.0f;      // 0 off the gas .. 1 full load
    float loudness_ = 0.0f;  // with the shift dip and master volume in it
    float whine_level_ = 0.0f;
    double phase_ = 0.0;
    double whine_phase_ = 0.0;
    std::uint32_t noise_;
    float noise_lowpass_ = 0.0f;
};

}  // namespace platform::sdl
