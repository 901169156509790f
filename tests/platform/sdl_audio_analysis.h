#pragma once
// Measuring helpers for the sound tests.
#include <cmath>
#include <numbers>
#include <span>

namespace platform::sdl::test_support {

// Strength of one frequency in the samples (Goertzel), normalised so a unit sine gives about 0.5.
inline double tone_strength(std::span<const float> s, double frequency, int rate) {
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double k = 2.0 * std::cos(w);
    double a = 0.0, b = 0.0;
    for (float x : s) {
        const double c = x + k * a - b;
        b = a;
        a = c;
    }
    const double power = a * a + b * b - k * a * b;
    return std::sqrt(std::max(power, 0.0)) / static_cast<double>(s.size());
}

// The strongest frequency between `low` and `high`, searched in steps of `step` Hz.
inline double dominant_frequency(std::span<const float> s, int rate, double low, double high,
                                 double step = 0.5) {
    double best = low, best_strength = -1.0;
    for (double f = low; f <= high; f += step) {
        const double strength = tone_strength(s, f, rate);
        if (strength > best_strength) {
            best_strength = strength;
            best = f;
        }
    }
    return best;
}

inline double rms(std::span<const float> s) {
    double sum = 0.0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

}  // namespace platform::sdl::test_support
