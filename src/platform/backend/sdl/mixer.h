#pragma once
// Sums the playing clips and engine voices into one mono stream, under a master volume. Runs on
// the main thread: the audio device is fed from the frame loop, never from a callback.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/backend/sdl/engine_synth.h"

namespace platform::sdl {

using ClipSamples = std::shared_ptr<const std::vector<float>>;
// Ids are never reused, so a stale id only ever finds nothing.
using VoiceId = std::uint64_t;

class Mixer {
  public:
    explicit Mixer(int sample_rate);

    int sample_rate() const { return sample_rate_; }

    // `start` in samples of the clip; `step` is clip samples per output sample (the clip's rate
    // over the mixer's, times the pitch).
    VoiceId play(ClipSamples clip, bool loop, float volume = 1.0f, double start = 0.0, double step = 1.0);
    void stop(VoiceId id);
    // False once a clip that does not loop has run out, or after stop.
    bool playing(VoiceId id) const;
    // Place in the clip, in clip samples; 0 for an unknown id.
    double position(VoiceId id) const;
    void set_volume(VoiceId id, float volume);
    // A muted voice keeps its place in the clip; unmuting carries on from there.
    void set_muted(VoiceId id, bool muted);
    void set_step(VoiceId id, double step);

    VoiceId add_engine();
    // Null for an unknown id.
    EngineSynth* engine(VoiceId id);
    void remove_engine(VoiceId id);

    void set_master_volume(float volume);
    float master_volume() const { return master_volume_; }

    // The limiter's ceiling: no sample of the mix goes above it (about -1 dB of full scale).
    static constexpr float limiter_ceiling = 0.89f;
    static constexpr float limiter_release_seconds = 0.12f;

    // Overwrites `out` with the next samples of the mix, under the master volume and held below
    // the limiter's ceiling.
    void mix(std::span<float> out);
    // The same, as signed 16-bit samples for the device.
    void mix_s16(std::span<std::int16_t> out);

  private:
    struct ClipVoice {
        ClipSamples clip;
        double position = 0.0;
        double step = 1.0;
        bool loop = false;
        bool muted = false;
        float volume = 1.0f;
    };
    void limit(std::span<float> out);

    int sample_rate_;
    float master_volume_ = 1.0f;
    float limiter_gain_ = 1.0f;
    VoiceId next_id_ = 1;
    std::map<VoiceId, ClipVoice> clips_;
    std::map<VoiceId, std::unique_ptr<EngineSynth>> engines_;
    std::vector<float> scratch_;
};

}  // namespace platform::sdl
