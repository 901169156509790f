/*
 * Renders the engine synth into plain buffers and measures the result: pitch, loudness, the
 * strength of single tones and the largest step between samples. Each test keeps one synth for all
 * its renders, and the synth carries its state from one to the next. A change of inputs therefore
 * needs a discarded stretch before a steady sound can be measured. The click test alone leaves
 * that stretch out after its change, because the transition is what it measures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/backend/sdl/engine_synth.h"
#include "sdl_audio_analysis.h"

using namespace platform::sdl;
using platform::EngineSoundInputs;
using namespace platform::sdl::test_support;

namespace {

constexpr int rate = 44100;

// Runs the synth for `settle` seconds (glides finish), then returns the next `seconds`.
std::vector<float> steady(EngineSynth& synth, const EngineSoundInputs& in, double seconds = 0.25,
                          double settle = 0.1) {
    // With the defaults, 4410 samples are rendered and dropped, then 11025 are kept. Both buffers
    // start at zero, so they hold nothing but what the synth adds.
    synth.set_inputs(in);
    std::vector<float> warm(static_cast<std::size_t>(settle * rate), 0.0f);
    synth.render_add(warm);
    std::vector<float> out(static_cast<std::size_t>(seconds * rate), 0.0f);
    synth.render_add(out);
    return out;
}

EngineSoundInputs at_rpm(float rpm, bool gas = true) {
    EngineSoundInputs in;
    in.engine_rpm = rpm;
    in.gas_pedal = gas;
    return in;
}

}  // namespace

TEST(EngineSynth, ToneFollowsEngineSpeed) {
    struct Case {
        float rpm;
        double expected_hz;
    };
    // The expected pitch is the engine speed divided by 30: 900 gives 30 Hz and 6000 gives 200 Hz.
    // The last case would give 300 Hz but is held at 233.3, which is what 7000 gives. Keep the
    // speeds rising, since each pitch is also compared with the one before.
    const Case cases[] = {
        {900, 30}, {2000, 66.7}, {3500, 116.7}, {6000, 200}, {9000, 233.3} /* past the limit */};
    EngineSynth synth(rate);
    double previous = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rpm);
        const auto s = steady(synth, at_rpm(c.rpm));
        const double f = dominant_frequency(s, rate, 15, 600);
        EXPECT_NEAR(f, c.expected_hz, c.expected_hz * 0.03);
        EXPECT_GE(f, previous);
        previous = f;
    }
}

TEST(EngineSynth, LoadShiftAndVolumeShapeTheSound) {
    EngineSynth synth(rate);
    const auto on_gas = steady(synth, at_rpm(4000, true));
    const auto lifted = steady(synth, at_rpm(4000, false));
    EngineSoundInputs shifting_in = at_rpm(4000, true);
    shifting_in.shifting = true;
    const auto shifting = steady(synth, shifting_in);
    EngineSoundInputs quiet = at_rpm(4000, true);
    quiet.master_volume = 0.0f;
    const auto muted = steady(synth, quiet);

    EXPECT_GT(rms(on_gas), rms(lifted) * 1.3) << "lifting off is heard as a drop";
    EXPECT_LT(rms(shifting), rms(on_gas) * 0.5) << "a gear change dips the sound";
    EXPECT_LT(rms(muted), 1e-4);
    // Under load the upper harmonics open up: brighter sound, not only louder.
    const double f = EngineSynth::firing_frequency(4000);
    // Compares the third harmonic with the firing tone itself. A change that only scales the whole
    // sound cancels out of this ratio.
    const auto brightness = [&](const std::vector<float>& s) {
        return tone_strength(s, 3 * f, rate) / tone_strength(s, f, rate);
    };
    EXPECT_GT(brightness(on_gas), brightness(lifted) * 1.5);
    for (const auto* s : {&on_gas, &lifted, &shifting}) {
        for (float x : *s) ASSERT_LE(std::abs(x), 1.0f);
    }
}

TEST(EngineSynth, ReversingAddsAWhineThatRisesWithSpeed) {
    EngineSynth synth(rate);
    EngineSoundInputs in = at_rpm(2000, true);
    in.car_speed_kmh = 20;
    const auto forward = steady(synth, in);
    in.reversing = true;
    const auto back = steady(synth, in);
    // The whine starts from 300 Hz and gains 25 Hz per km/h, so 20 km/h gives 800 Hz.
    const double whine_hz = 300 + 20 * 25;
    EXPECT_GT(tone_strength(back, whine_hz, rate), 10 * tone_strength(forward, whine_hz, rate));
    EXPECT_NEAR(dominant_frequency(back, rate, 400, 1500), whine_hz, 3);
}

TEST(EngineSynth, StepsInTheInputsDoNotClick) {
    EngineSynth synth(rate);
    // The returned samples are not needed; the call only brings the synth to a steady state for
    // the jump to start from.
    steady(synth, at_rpm(1000, false));
    // Full throttle at the top of the range arrives in one frame.
    synth.set_inputs(at_rpm(6500, true));
    std::vector<float> s(rate / 10, 0.0f);
    synth.render_add(s);
    float worst = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) worst = std::max(worst, std::abs(s[i] - s[i - 1]));
    EXPECT_LT(worst, 0.15f);
    // A silent synth would pass the step check too, so the sound must also be audible.
    EXPECT_GT(rms(s), 0.05);
}
