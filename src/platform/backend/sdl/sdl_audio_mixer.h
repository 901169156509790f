#pragma once
// The windowed backend's AudioMixer: keeps the engine's audio sources (their state lives in the
// components) in step with voices of a Mixer, and feeds the sound card from the frame loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/backend/sdl/mixer.h"
#include "platform/backend/sdl/sdl_audio_device.h"

namespace platform::sdl {

// One engine voice wanted this frame: `key` tells the engines apart from frame to frame (a
// component's serial), `rpm_limit` is the highest engine speed the sound follows.
struct EngineVoiceRequest {
    std::uint64_t key = 0;
    EngineSoundInputs inputs;
    float rpm_limit = 7000.0f;
};
// Lists the engines to be heard; set by whoever knows the engine-sound components (the engine
// layer has none of its own yet).
using EngineSoundReader = std::function<void(Engine& engine, std::vector<EngineVoiceRequest>& out)>;

class SdlAudioMixer final : public AudioMixer {
  public:
    // `open_device` false keeps the mixer without a sound card (benchmarks, silent runs).
    explicit SdlAudioMixer(bool open_device = true, int sample_rate = 44100);
    ~SdlAudioMixer() override;

    void update(Engine& engine, double unscaled_seconds) override;

    void set_engine_sound_reader(EngineSoundReader reader) { engine_reader_ = std::move(reader); }
    // The voice of an engine by its request key; 0 when it has none.
    VoiceId engine_voice(std::uint64_t key) const;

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
    void sync_engines(Engine& engine);

    Mixer mixer_;
    std::unique_ptr<SdlAudioDevice> device_;
    std::map<const AudioSource*, Voice> voices_;  // keys compared only, never followed once gone
    std::map<std::string, ClipSamples> clips_;
    std::map<std::string, int> clip_rates_;
    std::vector<float> scratch_;
    EngineSoundReader engine_reader_;
    std::map<std::uint64_t, VoiceId> engine_voices_;
    std::vector<EngineVoiceRequest> engine_requests_;
};

}  // namespace platform::sdl
