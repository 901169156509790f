/*
 * Keeps clip voices and engine voices in two maps keyed by ids from one shared counter, and sums
 * them block by block. Each mix starts from silence, adds the clips while advancing their
 * positions and dropping those that ran out, lets the engines add themselves, then scales and
 * limits the sum. Positions and the limiter's gain carry over between calls, so consecutive blocks
 * join without a seam. Calls that name an id no longer in the maps have no effect.
 */
#include "platform/backend/sdl/mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform::sdl {

Mixer::Mixer(int sample_rate) : sample_rate_(sample_rate) {
    assert(sample_rate > 0 && "the mixer needs a positive sample rate");
}

VoiceId Mixer::play(ClipSamples clip, bool loop, float volume, double start, double step) {
    assert(clip && "play needs a clip");
    const VoiceId id = next_id_++;
    // The values follow the member order of ClipVoice. A negative start is raised to 0 because mix
    // turns the position into an array index, and a negative step to 0 so it cannot move below the
    // first sample.
    clips_[id] = ClipVoice{std::move(clip), std::max(start, 0.0),          std::max(step, 0.0), loop,
                           false,           std::clamp(volume, 0.0f, 1.0f)};
    return id;
}

void Mixer::set_step(VoiceId id, double step) {
    if (auto it = clips_.find(id); it != clips_.end()) {
        it->second.step = std::max(step, 0.0);
    }
}

void Mixer::stop(VoiceId id) {
    clips_.erase(id);
}

bool Mixer::playing(VoiceId id) const {
    return clips_.contains(id);
}

double Mixer::position(VoiceId id) const {
    const auto it = clips_.find(id);
    return it == clips_.end() ? 0.0 : it->second.position;
}

void Mixer::set_volume(VoiceId id, float volume) {
    if (auto it = clips_.find(id); it != clips_.end())
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::set_muted(VoiceId id, bool muted) {
    if (auto it = clips_.find(id); it != clips_.end())
        it->second.muted = muted;
}

VoiceId Mixer::add_engine() {
    const VoiceId id = next_id_++;
    // The odd multiplier gives ids that differ in their low 32 bits different second arguments.
    engines_[id] = std::make_unique<EngineSynth>(sample_rate_, static_cast<std::uint32_t>(0x9E3779B9u * id));
    return id;
}

EngineSynth* Mixer::engine(VoiceId id) {
    auto it = engines_.find(id);
    return it == engines_.end() ? nullptr : it->second.get();
}

void Mixer::remove_engine(VoiceId id) {
    engines_.erase(id);
}

void Mixer::set_master_volume(float volume) {
    master_volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (auto it = clips_.begin(); it != clips_.end();) {
        ClipVoice& v = it->second;
        const auto& samples = *v.clip;
        const double length = static_cast<double>(samples.size());
        // Muting only zeroes the gain: the position still advances, so a muted clip without a loop
        // can run out.
        const float gain = v.muted ? 0.0f : v.volume;
        bool ended = samples.empty();
        for (float& o : out) {
            if (ended) {
                break;
            }
            if (v.position >= length) {
                if (!v.loop) {
                    ended = true;
                    break;
                }
                // Keeps the fraction across the seam: in a clip of 100 samples, position 100.5
                // becomes 0.5.
                v.position = std::fmod(v.position, length);
            }
            // Linear interpolation between neighbours (the next one wraps on a loop).
            const auto i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float a = samples[i];
            const float b = i + 1 < samples.size() ? samples[i + 1] : (v.loop ? samples[0] : a);
            o += (a + (b - a) * frac) * gain;
            v.position += v.step;
        }
        // A clip that reaches its end on the block's last sample goes now, so playing() is false
        // straight after this mix.
        if (!v.loop && v.position >= length) {
            ended = true;
        }
        if (ended) {
            it = clips_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [id, engine] : engines_) engine->render_add(out);
    limit(out);
}

// A peak limiter on the sum: the gain drops at once to keep a sample at the ceiling and recovers
// over about a tenth of a second, so loud moments (four engines, a crash, a screech) are turned
// down for a moment instead of clipped. Below the ceiling the mix passes untouched.
void Mixer::limit(std::span<float> out) {
    // Share of the gap to full gain closed per sample: at 48000 Hz about 1/5760.
    const float release =
        1.0f - std::exp(-1.0f / (limiter_release_seconds * static_cast<float>(sample_rate_)));
    for (float& o : out) {
        const float x = o * master_volume_;
        const float level = std::abs(x);
        const float needed = level > limiter_ceiling ? limiter_ceiling / level : 1.0f;
        // Recovery comes before the minimum; the other way round it would lift a peak back over
        // the ceiling. A level of 1.78 needs a gain of 0.5.
        limiter_gain_ += (1.0f - limiter_gain_) * release;
        limiter_gain_ = std::min(limiter_gain_, needed);
        o = std::clamp(x * limiter_gain_, -1.0f, 1.0f);
    }
}

void Mixer::mix_s16(std::span<std::int16_t> out) {
    scratch_.resize(out.size());
    mix(scratch_);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(scratch_[i] * 32767.0f));
    }
}

}  // namespace platform::sdl
