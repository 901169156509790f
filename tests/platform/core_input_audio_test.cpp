/*
 * Checks key input, silent audio playback and resource lookups. The input and audio tests change
 * state between frames, run the engine and read the result, since key edges, play positions and
 * the count of engines heard are brought up to date by a frame. The resource test needs no engine
 * and works on a Resources object directly. Failed lookups are expected to throw a ResourceError
 * that carries the path asked for.
 */
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/engine.h"

namespace platform {
namespace {

TEST(Input, KeyEdgesLastOneFrameAndBackIsEscape) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    e.input().set_key(Key::escape, true);
    e.run_frame();
    // The press edge lasts until the next frame, while key() reports the held state for as long as
    // the key is down.
    EXPECT_TRUE(e.input().back_pressed());
    EXPECT_TRUE(e.input().key(Key::escape));
    e.run_frame();
    EXPECT_FALSE(e.input().back_pressed());
    EXPECT_TRUE(e.input().key(Key::escape));
    e.input().set_key(Key::escape, false);
    e.run_frame();
    EXPECT_TRUE(e.input().key_went_up(Key::escape));
    EXPECT_FALSE(e.input().key(Key::escape));
}

TEST(Input, KeyNamesReadBothWays) {
    struct Case {
        const char* name;
        Key key;
    };
    for (const Case c : {Case{"Back", Key::escape}, Case{"escape", Key::escape}, Case{"Return", Key::enter},
                         Case{"LeftShift", Key::left_shift}, Case{"w", Key::w}, Case{"7", Key::digit_7},
                         Case{"F12", Key::f12}}) {
        EXPECT_EQ(key_from_name(c.name), c.key) << c.name;
    }
    EXPECT_EQ(key_from_name("Hyper"), std::nullopt);
    // Walks the enumerators by number, so they must run from 0 to count without gaps. Two keys
    // sharing a name would fail here, as the name can lead back to only one of them.
    for (int i = 0; i < static_cast<int>(Key::count); ++i) {
        const Key k = static_cast<Key>(i);
        EXPECT_EQ(key_from_name(key_name(k)), k) << key_name(k);
    }
}

TEST(Audio, TheSilentMixerKeepsPlayPositionsAndEndsClipsThatDoNotLoop) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};  // 1/30 s frames
    e.resources().add_audio_clip("sounds/beep", AudioClip{1000, 1, std::vector<float>(100, 0.0f)});  // 0.1 s
    auto& o = e.create_object("speaker");
    auto& once = o.add<AudioSource>();
    once.clip = "sounds/beep";
    auto& looping = o.add<AudioSource>();
    looping.clip = "sounds/beep";
    looping.loop = true;
    once.play();
    looping.play();
    // Two frames reach 0.067 s, inside the 0.1 s clip. Two more reach 0.133 s, where one source
    // has ended and the other has wrapped round to 0.033 s.
    e.run_frames(2);
    EXPECT_TRUE(once.is_playing());
    EXPECT_NEAR(once.position(), 2.0 / 30.0, 1e-9);
    e.run_frames(2);
    EXPECT_FALSE(once.is_playing());
    EXPECT_TRUE(looping.is_playing());
    EXPECT_NEAR(looping.position(), 4.0 / 30.0 - 0.1, 1e-9);
    e.clock().set_time_scale(0.0f);  // pause menus still play sound
    e.run_frame();
    EXPECT_NEAR(looping.position(), 5.0 / 30.0 - 0.1, 1e-9);

    auto& missing = o.add<AudioSource>();
    missing.clip = "sounds/none";
    try {
        // The clip path is looked up when play() is called, so assigning an unknown one does not
        // fail by itself.
        missing.play();
        FAIL();
    } catch (const ResourceError& err) {
        EXPECT_EQ(err.path(), "sounds/none");
    }
    // The list holds sources by existence, not by playing: the finished one and the one that
    // failed to play both count.
    EXPECT_EQ(e.audio().sources().size(), 3u);
    o.destroy();
    e.run_frame();
    EXPECT_TRUE(e.audio().sources().empty());
}

TEST(Audio, TheMixerFindsTheEngineSoundsToBeHeardEveryFrame) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    auto& car = e.create_object("car");
    // The sound sits on a child, so switching the car off below tests that inactivity reaches it
    // from the parent.
    auto& player = car.create_child("Engine_Sound").add<EngineSound>();
    auto& other = e.create_object("robot").add<EngineSound>();
    e.run_frame();
    EXPECT_EQ(e.audio().engines_heard(), 2u);
    player.set_enabled(false);
    e.run_frame();
    EXPECT_EQ(e.audio().engines_heard(), 1u) << "a switched-off engine sound is not heard";
    player.set_enabled(true);
    car.set_active(false);
    e.run_frame();
    EXPECT_EQ(e.audio().engines_heard(), 1u) << "nor one on an inactive car";
    car.set_active(true);
    // Two changes that cancel out: the car's sound returns as the robot's goes, so the count stays
    // at 1.
    other.owner().destroy();
    e.run_frames(2);
    EXPECT_EQ(e.audio().engines_heard(), 1u) << "nor a destroyed one";
    e.create_object("late").add<EngineSound>();
    e.run_frames(2);
    EXPECT_EQ(e.audio().engines_heard(), 2u) << "one added later is heard";
    car.destroy();
    e.run_frames(2);
    EXPECT_EQ(e.audio().engines_heard(), 1u);
}

TEST(Resources, LookupsByPathNameWhatIsMissing) {
    Resources r;
    r.add_material("materials/Pintura_A.E1", Material{});
    // Two pixels by one at four bytes each make the 8 bytes.
    r.add_picture("ui/sprite_HudBar_on", Picture{2, 1, std::vector<std::uint8_t>(8, 255)});
    EXPECT_TRUE(r.has_material("materials/Pintura_A.E1"));
    EXPECT_EQ(r.picture("ui/sprite_HudBar_on").width, 2);
    struct Case {
        const char* kind;
        std::function<void()> look_up;
    };
    const Case cases[] = {
        {"material", [&] { r.material("materials/Pintura_Z"); }},
        {"picture", [&] { r.picture("materials/Pintura_A.E1"); }},  // right path, wrong kind
        {"audio clip", [&] { r.audio_clip("sounds/x"); }},
        {"object template", [&] { r.object_template("cars/x"); }},
    };
    for (const Case& c : cases) {
        try {
            c.look_up();
            // Non-fatal, so the remaining kinds are still tried after one fails to throw.
            ADD_FAILURE() << c.kind << " lookup did not throw";
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.kind), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(e.path()), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace platform
