#include "platform/backend/sdl/engine_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::sdl {

namespace {
constexpr float voice_level = 0.36f;
}  // namespace

EngineSynth::EngineSynth(int sample_rate, std::uint32_t noise_seed)
    : sample_rate_(sample_rate), noise_(noise_seed) {}

float EngineSynth::firing_frequency(float rpm) {
    return std::max(rpm, 0.0f) / 30.0f;
}

void EngineSynth::render_add(std::span<float> out) {
    const float rpm = std::clamp(target_.engine_rpm, 0.0f, rpm_limit_);
    const float goal_frequency = firing_frequency(rpm);
    const float goal_load = target_.gas_pedal ? 1.0f : 0.0f;
    // Lifting off leaves the engine audible; a shift pulls the sound down hard for its duration.
    float goal_loudness = (0.45f + 0.55f * goal_load) * (target_.shifting ? 0.35f : 1.0f);
    goal_loudness *= std::clamp(target_.master_volume, 0.0f, 1.0f);
    if (rpm <= 0.0f)
        goal_loudness = 0.0f;
    const float goal_whine =
        target_.reversing ? std::clamp(std::abs(target_.car_speed_kmh) / 30.0f, 0.0f, 1.0f) * 0.25f : 0.0f;
    const float whine_frequency = 300.0f + std::abs(target_.car_speed_kmh) * 25.0f;

    const float dt = 1.0f / static_cast<float>(sample_rate_);
    // About 5 ms glides for pitch and loudness, 30 ms for the load's change of timbre.
    const float glide = 1.0f - std::exp(-dt / 0.005f);
    const float load_glide = 1.0f - std::exp(-dt / 0.03f);
    constexpr double two_pi = 2.0 * std::numbers::pi;
    for (float& sample : out) {
        frequency_ += (goal_frequency - frequency_) * glide;
        loudness_ += (goal_loudness - loudness_) * glide;
        load_ += (goal_load - load_) * load_glide;
        whine_level_ += (goal_whine - whine_level_) * glide;

        phase_ += frequency_ * dt;
        phase_ -= std::floor(phase_);
        const double p = phase_ * two_pi;
        // Fundamental strongest; upper harmonics grow with load, which is what makes revving heard.
        const double tone = std::sin(p) * 0.6 + std::sin(2 * p) * (0.15 + 0.2 * load_) +
                            std::sin(3 * p) * (0.05 + 0.15 * load_) + std::sin(4 * p) * 0.08 * load_;

        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        const float white = static_cast<float>(noise_) / 4294967296.0f * 2.0f - 1.0f;
        noise_lowpass_ += (white - noise_lowpass_) * 0.2f;
        // Noise comes in bursts at each firing, like combustion.
        const float burst = static_cast<float>(0.5 + 0.5 * std::sin(p));
        const float noise = noise_lowpass_ * burst * (0.05f + 0.1f * load_);

        whine_phase_ += whine_frequency * dt;
        whine_phase_ -= std::floor(whine_phase_);
        const float whine = static_cast<float>(std::sin(whine_phase_ * two_pi)) * whine_level_;

        // One engine at full load peaks near 0.45, so the four cars of a race and their tyres
        // mostly fit under the mixer's ceiling before its limiter has to act.
        sample += (static_cast<float>(tone) + noise) * loudness_ * voice_level + whine * loudness_ * 0.6f;
    }
}

}  // namespace platform::sdl
