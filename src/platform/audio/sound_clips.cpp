#include "platform/audio/sound_clips.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

namespace platform {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// Deterministic noise: the same clip every run.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 4294967296.0f * 2.0f - 1.0f;
    }

  private:
    std::uint32_t state_;
};

std::size_t samples_for(double seconds, int rate) {
    return static_cast<std::size_t>(seconds * rate);
}

// Short fades at both ends so clips start and stop without a click.
void fade_edges(std::vector<float>& s, int rate, double seconds = 0.005) {
    const std::size_t n = std::min(samples_for(seconds, rate), s.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// A sine wave sample by sample: a turning phasor, sin(2 pi f t) from t = t0 in steps of `step`
// seconds. In double its drift over a clip stays far below a float sample's resolution, and it is
// cheaper by far than a sine per sample: the clips are made at every start of the game.
class Phasor {
  public:
    Phasor(double frequency, double t0, double step)
        : c_(std::cos(two_pi * frequency * t0)),
          s_(std::sin(two_pi * frequency * t0)),
          dc_(std::cos(two_pi * frequency * step)),
          ds_(std::sin(two_pi * frequency * step)) {}
    double next() {
        const double out = s_;
        const double nc = c_ * dc_ - s_ * ds_;
        s_ = s_ * dc_ + c_ * ds_;
        c_ = nc;
        return out;
    }

  private:
    double c_, s_, dc_, ds_;
};

// exp(-rate * t) sample by sample, as a running product.
class Decay {
  public:
    Decay(double per_second, double step) : factor_(std::exp(-per_second * step)) {}
    double next() {
        const double out = value_;
        value_ *= factor_;
        return out;
    }

  private:
    double factor_;
    double value_ = 1.0;
};

std::vector<float> tone(double frequency, double seconds, double level, int rate) {
    std::vector<float> s(samples_for(seconds, rate));
    const double dt = 1.0 / rate;
    Phasor fundamental(frequency, 0.0, dt);
    Phasor octave(2 * frequency, 0.0, dt);
    for (float& sample : s) {
        sample = static_cast<float>(level * (fundamental.next() + 0.25 * octave.next()));
    }
    fade_edges(s, rate);
    return s;
}

}  // namespace

std::vector<float> make_countdown_beep(int sample_rate) {
    return tone(880.0, countdown_beep_seconds, 0.5, sample_rate);
}

std::vector<float> make_start_sound(int sample_rate) {
    auto s = tone(1320.0, start_sound_seconds, 0.5, sample_rate);
    Decay fall(1.5, 1.0 / sample_rate);
    for (float& sample : s) {
        sample *= static_cast<float>(fall.next());
    }
    return s;
}

std::vector<float> make_tyre_screech(int sample_rate) {
    // Whole cycles of the 1.6 kHz squeal over the clip's length so the loop has no seam.
    const double seconds = tyre_screech_seconds;
    std::vector<float> s(samples_for(seconds, sample_rate));
    Noise noise(0x9E3779B9u);
    float band = 0.0f;
    float low = 0.0f;
    Phasor wobble_wave(6.0, 0.0, 1.0 / sample_rate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        const float n = noise.next();
        low += (n - low) * 0.3f;
        band = n - low;
        const double wobble = 1.0 + 0.03 * wobble_wave.next();
        s[i] = static_cast<float>(0.3 * std::sin(two_pi * 1600.0 * t * wobble) + 0.2 * band);
    }
    return s;
}

std::vector<float> make_wheel_roll(int sample_rate) {
    // Whole cycles of the 45 Hz hum over the clip; the noise is filtered low enough that its seam
    // does not click.
    const double seconds = wheel_roll_seconds;
    std::vector<float> s(samples_for(seconds, sample_rate));
    Noise noise(0x27D4EB2Fu);
    float low = 0.0f;
    Phasor hum_low(45.0, 0.0, 1.0 / sample_rate);
    Phasor hum_high(90.0, 0.0, 1.0 / sample_rate);
    for (float& sample : s) {
        low += (noise.next() - low) * 0.02f;
        const double hum = hum_low.next() + 0.4 * hum_high.next();
        sample = static_cast<float>(0.12 * hum + 0.6 * low);
    }
    return s;
}

std::vector<float> make_crash(int sample_rate) {
    std::vector<float> s(samples_for(crash_seconds, sample_rate));
    Noise noise(0x85EBCA6Bu);
    float low = 0.0f;
    const double dt = 1.0 / sample_rate;
    Phasor thump_wave(70.0, 0.0, dt);
    Decay thump_fall(12.0, dt);
    Decay fall(5.0, dt);
    for (float& sample : s) {
        low += (noise.next() - low) * 0.15f;
        const double thump = thump_wave.next() * thump_fall.next();
        sample = static_cast<float>((0.9 * low + 0.6 * thump) * fall.next());
    }
    fade_edges(s, sample_rate);
    return s;
}

std::vector<float> make_boost(int sample_rate) {
    std::vector<float> s(samples_for(boost_seconds, sample_rate));
    Noise noise(0xC2B2AE35u);
    float low = 0.0f;
    Decay fall(1.2, 1.0 / sample_rate);
    // The tone's pitch rises from 200 Hz by 750 Hz a second: its phase advances by a step that
    // grows by the same amount every sample, so both turn as phasors (`tone` by `step`, `step` by
    // `bend`) instead of a sine per sample.
    const double rate = sample_rate;
    const std::complex<double> bend = std::polar(1.0, two_pi * 600.0 / (boost_seconds * rate * rate));
    std::complex<double> step = std::polar(1.0, two_pi * 200.0 / rate);
    std::complex<double> tone = step;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        // A whoosh whose brightness and pitch rise.
        const float cut = static_cast<float>(0.05 + 0.4 * t / boost_seconds);
        low += (noise.next() - low) * cut;
        const double envelope = std::min(1.0, t / 0.1) * fall.next();
        s[i] = static_cast<float>(envelope * (0.6 * low + 0.2 * tone.imag()));
        step *= bend;
        tone *= step;
    }
    fade_edges(s, sample_rate);
    return s;
}

// Four bars of eight notes, each half a beat at 112 beats per minute.
constexpr double menu_music_beat = 60.0 / 112.0;

std::size_t menu_music_length(int sample_rate) {
    return samples_for(menu_music_beat / 2, sample_rate) * 8 * 4;
}

std::vector<float> make_menu_music(int sample_rate) {
    // Four bars of broken chords: A minor, F, C, G.
    const double chords[4][3] = {
        {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {261.63, 329.63, 392.0}, {196.0, 246.94, 293.66}};
    const double bass[4] = {110.0, 87.31, 130.81, 98.0};
    const std::size_t per_note = samples_for(menu_music_beat / 2, sample_rate);
    std::vector<float> s(menu_music_length(sample_rate), 0.0f);
    const double dt = 1.0 / sample_rate;
    const double decay = std::exp(-6.0 * dt);
    for (int bar = 0; bar < 4; ++bar) {
        for (int step = 0; step < 8; ++step) {
            const double f = chords[bar][step % 3] * (step >= 6 ? 2.0 : 1.0);
            const std::size_t start = per_note * static_cast<std::size_t>(bar * 8 + step);
            Phasor tone(f, 0.0, dt);
            Phasor overtone(3 * f, 0.0, dt);
            Phasor low(bass[bar], static_cast<double>(start) * dt, dt);
            double fall = 1.0;  // exp(-6 t)
            for (std::size_t i = 0; i < per_note; ++i) {
                const double t = static_cast<double>(i) * dt;
                const double env = fall * std::min(1.0, t / 0.004);
                fall *= decay;
                const double b = 0.18 * low.next();
                s[start + i] = static_cast<float>(0.3 * env * (tone.next() + 0.3 * overtone.next()) + b);
            }
        }
    }
    // The bass keeps running across bar lines; fade its phase jumps at each bar over a few ms.
    const std::size_t bar_len = per_note * 8;
    const std::size_t edge = samples_for(0.004, sample_rate);
    for (std::size_t bar = 0; bar < 4; ++bar) {
        for (std::size_t i = 0; i < edge; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(edge);
            s[bar * bar_len + i] *= g;
            s[bar * bar_len + bar_len - 1 - i] *= g;
        }
    }
    return s;
}

double clip_length_seconds(double seconds, int sample_rate) {
    return static_cast<double>(samples_for(seconds, sample_rate)) / sample_rate;
}

}  // namespace platform
