// The mix's output stage: engines leave headroom, and the limiter keeps loud moments under its
// ceiling instead of clipping them, passes quiet ones untouched and lets go after a loud moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/sound_clips.h"
#include "platform/backend/sdl/mixer.h"
#include "sdl_audio_analysis.h"

using namespace platform::sdl;
using platform::EngineSoundInputs;

namespace {

constexpr int rate = 44100;

// Moves the samples into a shared vector that nobody can change afterwards.
ClipSamples clip(std::vector<float> s) {
    return std::make_shared<const std::vector<float>>(std::move(s));
}

EngineSoundInputs full_load(float rpm) {
    EngineSoundInputs in;
    in.engine_rpm = rpm;
    in.gas_pedal = true;
    return in;
}

// Each engine runs 370 rpm above the one before, so they differ in pitch: four from 5200 run at
// 5200, 5570, 5940 and 6310.
void add_engines(Mixer& m, int n, float rpm) {
    for (int i = 0; i < n; ++i) {
        const VoiceId id = m.add_engine();
        m.engine(id)->set_inputs(full_load(rpm + 370.0f * static_cast<float>(i)));
    }
}

float peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

}  // namespace

TEST(MixerLimiter, LoudMixesStayUnderTheCeilingWithNoSampleAtFullScale) {
    struct Case {
        const char* name;
        std::function<void(Mixer&)> setup;
    };
    // Each setup must sound for the full three seconds mixed below, so its clips all loop, even
    // the crash. The two clips of -0.9 add up to -1.8, far beyond full scale.
    const Case cases[] = {
        {"two loud clips",
         [](Mixer& m) {
             m.play(clip({-0.9f}), true);
             m.play(clip({-0.9f}), true);
         }},
        {"four engines at full load", [](Mixer& m) { add_engines(m, 4, 5200.0f); }},
        {"engines, a crash and a screech",
         [](Mixer& m) {
             add_engines(m, 2, 6000.0f);
             m.play(clip(platform::make_crash(rate)), true);
             m.play(clip(platform::make_tyre_screech(rate)), true);
         }},
        {"a square wave of 1.5",
         [](Mixer& m) {
             m.play(clip({1.5f, 1.5f, -1.5f, -1.5f}), true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer m(rate);
        c.setup(m);
        std::vector<float> s(rate * 2);
        m.mix(s);
        EXPECT_LE(peak(s), Mixer::limiter_ceiling + 1e-6f);
        // The same mixer carries on here, so the 16-bit check covers the second after the two
        // float ones.
        std::vector<std::int16_t> s16(rate);
        m.mix_s16(s16);
        const auto at_full =
            std::count_if(s16.begin(), s16.end(), [](std::int16_t x) { return x >= 32767 || x <= -32767; });
        EXPECT_EQ(at_full, 0);
        EXPECT_GT(test_support::rms(s), 0.05) << "still loud";
    }
}

TEST(MixerLimiter, QuietMixesPassUntouchedAndTheGainRecoversAfterALoudMoment) {
    // All three levels lie below the ceiling, so the limiter must not alter them. The clip
    // alternates between two samples, which puts -level at the odd index 399.
    for (float level : {0.1f, 0.5f, 0.85f}) {
        Mixer m(1000);
        m.play(clip({level, -level}), true);
        std::vector<float> s(400);
        m.mix(s);
        EXPECT_FLOAT_EQ(s[0], level);
        EXPECT_FLOAT_EQ(s[399], -level);
    }
    // A tenth of a second at 1.6 forces the gain down. The constant 0.3 that follows then shows
    // the gain directly: a first sample under 0.25 means a gain below about 0.83, and the last
    // must be within one percent of full.
    Mixer m(rate);
    const VoiceId loud = m.play(clip({1.6f, -1.6f}), true);
    std::vector<float> s(rate / 10);
    m.mix(s);
    m.stop(loud);
    m.play(clip({0.3f}), true);
    std::vector<float> after(rate);
    m.mix(after);
    EXPECT_LT(after.front(), 0.25f) << "turned down just after the loud moment";
    EXPECT_NEAR(after.back(), 0.3f, 0.003f) << "back to full gain within a second";
}

TEST(EngineHeadroom, OneEngineAtFullLoadLeavesHalfTheScale) {
    for (float rpm : {1000.0f, 3000.0f, 5000.0f, 6500.0f}) {
        SCOPED_TRACE(rpm);
        // A new synth for each speed and no settling time, so the peak also covers the sound's
        // start.
        EngineSynth synth(rate);
        synth.set_inputs(full_load(rpm));
        std::vector<float> s(rate, 0.0f);
        synth.render_add(s);
        EXPECT_LT(peak(s), 0.5f);
        EXPECT_GT(test_support::rms(s), 0.05);
    }
}
