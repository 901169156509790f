// The menu music is registered by its length and made when first played: the length it is timed by
// before it is made must be the made clip's, or a headless run would loop it elsewhere than a window.
#include <gtest/gtest.h>

#include <memory>

#include "content/screens/menu_music.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"

namespace {

TEST(MenuMusic, TheLengthItIsTimedByIsTheMadeClipsLength) {
    platform::Engine e{std::make_unique<platform::HeadlessBackend>()};
    content::register_menu_music(e);
    const double registered = e.resources().audio_clip_seconds(content::menu_music_clip);
    const platform::AudioClip& clip = e.resources().audio_clip(content::menu_music_clip);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_FALSE(clip.samples.empty());
    EXPECT_DOUBLE_EQ(clip.duration_seconds(), registered);
    EXPECT_DOUBLE_EQ(e.resources().audio_clip_seconds(content::menu_music_clip), registered);
}

}  // namespace
