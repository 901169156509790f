/*
 * Checks the mixer with tiny clips whose sums can be worked out by hand, then with an engine
 * voice, and checks the generated clips for length, level and clean ends. The device tests set
 * SDL's environment variables before they open a device, since SDL picks its driver from them. The
 * last test follows the whole path: the mixer feeds the device, SDL's disk driver writes a file,
 * and the pitches of two engine speeds are looked for in what was written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/audio/sound_clips.h"
#include "platform/backend/sdl/mixer.h"
#include "platform/backend/sdl/sdl_audio_device.h"
#include "sdl_audio_analysis.h"

using namespace platform::sdl;
using platform::clip_sample_rate;
using platform::EngineSoundInputs;
using platform::make_boost;
using platform::make_countdown_beep;
using platform::make_crash;
using platform::make_menu_music;
using platform::make_start_sound;
using platform::make_tyre_screech;
using platform::make_wheel_roll;
using namespace platform::sdl::test_support;

namespace {

ClipSamples clip(std::vector<float> s) {
    return std::make_shared<const std::vector<float>>(std::move(s));
}

// Every call moves the voices on by n samples, so calls in a row return consecutive stretches of
// the mix.
std::vector<float> mix(Mixer& m, std::size_t n) {
    std::vector<float> out(n);
    m.mix(out);
    return out;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
  public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive the change.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value, 1);
    }
    // getenv gives null for a variable that did not exist, which leaves old_ empty; the variable
    // is then removed again.
    ~ScopedEnv() {
        if (old_.empty()) {
            unsetenv(name_);
        } else {
            setenv(name_, old_.c_str(), 1);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::string old_;
};

}  // namespace

TEST(Mixer, ClipsPlayLoopStopAndMute) {
    Mixer m(1000);
    const auto ramp = clip({0.1f, 0.2f, 0.3f});
    const VoiceId once = m.play(ramp, false, 1.0f);
    const VoiceId looped = m.play(clip({0.5f}), true, 0.5f);
    // The looped clip adds 0.5 * 0.5 = 0.25 to every sample. The ramp lies on top for three
    // samples, giving 0.1 + 0.25 = 0.35 first, and then ends.
    EXPECT_EQ(mix(m, 5), (std::vector<float>{0.35f, 0.45f, 0.55f, 0.25f, 0.25f}));
    EXPECT_FALSE(m.playing(once)) << "a clip that does not loop ends";
    EXPECT_TRUE(m.playing(looped));

    // Muting keeps the place in the clip.
    const VoiceId again = m.play(ramp, false);
    m.stop(looped);
    m.set_muted(again, true);
    // The muted sample still uses up the ramp's 0.1, so after unmuting the clip goes on with 0.2
    // and 0.3.
    EXPECT_EQ(mix(m, 1), std::vector<float>{0.0f});
    m.set_muted(again, false);
    EXPECT_EQ(mix(m, 2), (std::vector<float>{0.2f, 0.3f}));

    // Stale ids and unknown engines are harmless.
    m.set_volume(once, 1.0f);
    m.set_muted(once, false);
    m.stop(once);
    EXPECT_EQ(m.engine(once), nullptr);
}

TEST(Mixer, MasterVolumeScalesAndTheMixIsLimited) {
    struct Case {
        float master;
        float voice;
        float sample;
        float expected;
    };
    // Expected is master times voice times sample, with master held between 0 and 1: a master of 2
    // gives 1 * 0.5 * 0.5 = 0.25. No result exceeds 0.5, so the limiter does not come into it.
    const Case cases[] = {
        {1.0f, 1.0f, 0.5f, 0.5f},
        {0.5f, 1.0f, 0.5f, 0.25f},
        {0.0f, 1.0f, 0.9f, 0.0f},
        {1.0f, 0.5f, 0.8f, 0.4f},
        {2.0f, 0.5f, 0.5f, 0.25f} /* master capped at 1 */,
        {-1.0f, 1.0f, 0.5f, 0.0f} /* and at 0 */,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "master " << c.master << " voice " << c.voice);
        Mixer m(1000);
        m.set_master_volume(c.master);
        m.play(clip({c.sample}), true, c.voice);
        EXPECT_FLOAT_EQ(mix(m, 1)[0], c.expected);
    }
    // Two loud voices together are limited rather than wrapped round.
    Mixer m(1000);
    m.play(clip({-0.9f}), true);
    m.play(clip({-0.9f}), true);
    // The sum of -1.8 is held at the ceiling from the very first sample, so the limiter has no
    // time to react late.
    EXPECT_FLOAT_EQ(mix(m, 1)[0], -Mixer::limiter_ceiling);
    std::vector<std::int16_t> s16(1);
    m.mix_s16(s16);
    EXPECT_EQ(s16[0], std::lround(-Mixer::limiter_ceiling * 32767.0f));
}

TEST(Mixer, EngineVoicesJoinTheMix) {
    Mixer m(44100);
    const VoiceId id = m.add_engine();
    ASSERT_NE(m.engine(id), nullptr);
    EngineSoundInputs in;
    in.engine_rpm = 3000;
    in.gas_pedal = true;
    m.engine(id)->set_inputs(in);
    // The first tenth of a second is dropped so that the engine can settle at its speed; 3000 rpm
    // then sounds at 3000 / 30 = 100 Hz.
    mix(m, 4410);
    const auto s = mix(m, 11025);
    EXPECT_NEAR(dominant_frequency(s, 44100, 15, 600), 100, 3);
    m.remove_engine(id);
    EXPECT_EQ(m.engine(id), nullptr);
    // Removal takes effect at once: even the first samples afterwards carry no tail of the engine.
    EXPECT_LT(rms(mix(m, 1000)), 1e-6);
}

TEST(SoundClips, GeneratedClipsAreCleanAndRepeatable) {
    struct Case {
        const char* name;
        std::vector<float> (*make)(int);
        bool loops;
        double min_seconds, max_seconds;
    };
    const Case cases[] = {
        {"beep", make_countdown_beep, false, 0.1, 0.5},  {"start", make_start_sound, false, 0.3, 1.0},
        {"screech", make_tyre_screech, true, 0.2, 2.0},  {"crash", make_crash, false, 0.3, 1.5},
        {"boost", make_boost, false, 0.3, 1.5},          {"music", make_menu_music, true, 4.0, 20.0},
        {"wheel roll", make_wheel_roll, true, 0.2, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = c.make(clip_sample_rate);
        const double seconds = static_cast<double>(s.size()) / clip_sample_rate;
        EXPECT_GE(seconds, c.min_seconds);
        EXPECT_LE(seconds, c.max_seconds);
        EXPECT_GT(rms(s), 0.02) << "audible";
        for (float x : s) ASSERT_LE(std::abs(x), 1.0f);
        if (c.loops) {
            // A loop jumps from its last sample straight to its first, so those two must lie close
            // together. Clips that play once must instead begin and end near zero to avoid a
            // click.
            EXPECT_LT(std::abs(s.back() - s.front()), 0.2f) << "loop seam";
        } else {
            EXPECT_LT(std::abs(s.front()), 0.01f);
            EXPECT_LT(std::abs(s.back()), 0.01f);
        }
        // The comparison is exact, so a generator that uses noise has to produce the same sequence
        // on every call.
        EXPECT_EQ(s, c.make(clip_sample_rate)) << "same clip every run";
    }
    const auto beep = make_countdown_beep(clip_sample_rate);
    // The roll is a rumble under the engine, not a tone over it.
    EXPECT_NEAR(dominant_frequency(make_wheel_roll(clip_sample_rate), clip_sample_rate, 20, 2000, 1), 45, 3);
    EXPECT_NEAR(dominant_frequency(beep, clip_sample_rate, 200, 2000, 2), 880, 4);
    const auto go = make_start_sound(clip_sample_rate);
    EXPECT_GT(dominant_frequency(go, clip_sample_rate, 200, 2000, 2), 1000) << "the start sound is higher";
}

TEST(SdlAudioDevice, NoDeviceMeansSilenceNotFailure) {
    // Must come before the device, which is opened under this setting. Locals are destroyed in
    // reverse order, so the device also goes away before the variable is restored.
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    SdlAudioDevice device;
    EXPECT_FALSE(device.available());
    EXPECT_FALSE(device.failure().empty());
    Mixer m(44100);
    EXPECT_EQ(device.pump(m), 0u);
    EXPECT_EQ(device.queued_samples(), 0u);
}

// The whole path to the device: SDL's disk driver writes what the card would have played.
TEST(SdlAudioDevice, DiskCaptureHearsTheEngineRev) {
    // The process id keeps test runs at the same time from writing to one file.
    const auto file =
        std::filesystem::temp_directory_path() / ("circuito_disk_audio_" + std::to_string(getpid()));
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
    // Makes the disk driver wait one millisecond per buffer instead of the time the buffer would
    // take to play.
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
    {
        // The inner scope closes the device before the file is read, so the capture is complete by
        // then.
        SdlAudioDevice device(44100);
        ASSERT_TRUE(device.available()) << device.failure();
        Mixer m(44100);
        const VoiceId engine = m.add_engine();
        EngineSoundInputs in;
        in.gas_pedal = true;
        in.engine_rpm = 1500;
        m.engine(engine)->set_inputs(in);
        EXPECT_EQ(device.pump(m, 0.4), 17640u);
        in.engine_rpm = 5000;
        m.engine(engine)->set_inputs(in);
        // The second argument is the length the queue is filled up to, not the length to add: 0.8
        // s is 35280 samples, of which 17640 are already there from the first call.
        EXPECT_EQ(device.pump(m, 0.8), 17640u);
        // Waits at most 500 * 10 ms, about five seconds, so a stalled driver fails the check below
        // instead of hanging the test.
        for (int i = 0; i < 500 && device.queued_samples() > 0; ++i) SDL_Delay(10);
        ASSERT_EQ(device.queued_samples(), 0u);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> raw;
    for (std::int16_t v; in.read(reinterpret_cast<char*>(&v), sizeof v);) raw.push_back(v);
    std::filesystem::remove(file);
    // The driver may write silence before the queued sound arrives. Skipping the leading zeros
    // lines index 0 up with the engine's first audible sample.
    std::size_t start = 0;
    while (start < raw.size() && raw[start] == 0) ++start;
    ASSERT_GE(raw.size(), start + 35280) << "the capture holds both halves";
    std::vector<float> s(raw.begin() + static_cast<std::ptrdiff_t>(start),
                         raw.begin() + static_cast<std::ptrdiff_t>(start + 35280));
    for (auto& x : s) x /= 32767.0f;
    // Each half is 17640 samples long. Its first 2205 (0.05 s) are left out while the engine
    // glides to its new speed, and the 13230 measured end at 15435, still inside the half. The
    // pitches follow from 1500 / 30 = 50 and 5000 / 30 = 166.7.
    const std::span<const float> low(s.data() + 2205, 13230);
    const std::span<const float> high(s.data() + 17640 + 2205, 13230);
    EXPECT_NEAR(dominant_frequency(low, 44100, 15, 600), 50, 2);
    EXPECT_NEAR(dominant_frequency(high, 44100, 15, 600), 166.7, 4);
}
