#pragma once
// The sound card, fed from the frame loop with SDL's audio queue. When no device opens (no sound
// hardware, a container) the game goes on silent: available() is false and pump does nothing.
#include <cstdint>
#include <string>

#include "platform/backend/sdl/mixer.h"

namespace platform::sdl {

class SdlAudioDevice {
  public:
    // Mono signed 16-bit samples at `sample_rate`.
    explicit SdlAudioDevice(int sample_rate = 44100);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool available() const { return device_ != 0; }
    // Why the device did not open; empty when it did.
    const std::string& failure() const { return failure_; }
    int sample_rate() const { return sample_rate_; }

    // Mixes enough to keep `ahead_seconds` of sound queued; returns the samples added.
    std::size_t pump(Mixer& mixer, double ahead_seconds = 0.1);
    // Samples still waiting in the queue.
    std::size_t queued_samples() const;

  private:
    std::uint32_t device_ = 0;
    int sample_rate_;
    std::string failure_;
    bool subsystem_started_ = false;
};

}  // namespace platform::sdl
