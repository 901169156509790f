#pragma once
// The windowed backend's AudioMixer: keeps the engine's audio sources (their state lives in the
// components) and the scene's engine sounds in step with voices of a Mixer, and feeds the sound
// card from the frame loop.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/backend/sdl/mixer.h"
#include "platform/backend/sdl/sdl_audio_device.h"
#include "platform/core/object_handle.h"

namespace platform::sdl {

class SdlAudioMixer final : public AudioMixer {
  public:
    // `open_device` false keeps the mixer without a sound card (benchmarks, silent runs).
    explicit SdlAudioMixer(bool open_device = true, int sample_rate = 44100);
    ~SdlAudioMixer() override;

    void update(Engine& engine, double unscaled_seconds) override;

    // The voice of the engine sound on an object; 0 when it has none.
    VoiceId engine_voice(ObjectHandle owner) const;

    Mixer& mixer() { return mixer_; }
    // Null when no device opened (or none was asked for).
    SdlAudioDevice* device() { return device_.get(); }
    // The voice playing a source; 0 when it has none.
    VoiceId voice_of(const AudioSource& source) const;

  private:
    struct Voice {
        std::uint64_t serial = 0;
        std::string clip;
        VoiceId id = 0;
    };
    const ClipSamples& samples(Engine& engine, const std::string& path);
    void sync(Engine& engine, AudioSource& source);
    void sync_engines();

    Mixer mixer_;
    std::unique_ptr<SdlAudioDevice> device_;
    std::map<const AudioSource*, Voice> voices_;  // keys compared only, never followed once gone
    std::map<std::string, ClipSamples> clips_;
    std::map<std::string, int> clip_rates_;
    std::vector<float> scratch_;
    // By the sound's owner, so a car keeps its voice (and the synth its phase) from frame to frame.
    std::unordered_map<ObjectHandle, VoiceId> engine_voices_;
};

}  // namespace platform::sdl
