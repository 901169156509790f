// Audio clips made on first use: their length is known before they are made, a headless engine
// plays and loops them by that length without making them, and they are replaced like any entry.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/resources.h"
#include "platform/engine.h"

namespace {

platform::AudioClip silence(double seconds) {
    platform::AudioClip clip;
    clip.sample_rate = 1000;
    clip.samples.assign(static_cast<std::size_t>(seconds * clip.sample_rate), 0.0f);
    return clip;
}

TEST(ClipMaker, KnowsItsLengthBeforeAndMakesTheClipOnceAtItsFirstLookup) {
    platform::Resources r;
    int made = 0;
    r.add_audio_clip_maker("sounds/music", 2.5, [&] {
        ++made;
        return silence(2.5);
    });
    EXPECT_TRUE(r.has_audio_clip("sounds/music"));
    EXPECT_DOUBLE_EQ(r.audio_clip_seconds("sounds/music"), 2.5);
    EXPECT_EQ(made, 0) << "made to tell its length";
    const platform::AudioClip& first = r.audio_clip("sounds/music");
    const platform::AudioClip& again = r.audio_clip("sounds/music");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.samples.size(), 2500u);
    EXPECT_DOUBLE_EQ(r.audio_clip_seconds("sounds/music"), 2.5);

    r.add_audio_clip("sounds/music", silence(1.0));
    EXPECT_DOUBLE_EQ(r.audio_clip_seconds("sounds/music"), 1.0) << "a clip replaces a maker";
    r.add_audio_clip_maker("sounds/music", 3.0, [] { return silence(3.0); });
    EXPECT_EQ(r.audio_clip("sounds/music").samples.size(), 3000u) << "and a maker a clip";
    EXPECT_THROW(r.audio_clip_seconds("sounds/none"), platform::ResourceError);
}

TEST(ClipMaker, AHeadlessEngineLoopsASourceByTheGivenLengthWithoutMakingTheClip) {
    platform::Engine e{std::make_unique<platform::HeadlessBackend>()};
    bool made = false;
    e.resources().add_audio_clip_maker("sounds/loop", 0.5, [&] {
        made = true;
        return silence(0.5);
    });
    auto& source = e.create_object("music").add<platform::AudioSource>();
    source.clip = "sounds/loop";
    source.loop = true;
    source.play();
    e.run_frames(20);  // 20 frames of 1/30 s: two thirds of a second
    EXPECT_TRUE(source.is_playing());
    // 19 or 20 frames heard, wrapped once at the clip's end: 0.133 or 0.167 s in.
    EXPECT_NEAR(source.position(), 0.15, 0.02);
    EXPECT_FALSE(made);

    auto& unknown = e.create_object("other").add<platform::AudioSource>();
    unknown.clip = "sounds/none";
    EXPECT_THROW(unknown.play(), platform::ResourceError);
}

}  // namespace
