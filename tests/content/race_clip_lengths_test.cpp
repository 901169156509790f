// The race's clips are registered with their lengths and made at their first play: the length a
// headless race times a sound by must be the made clip's, to the last bit, or a run would change.
#include <gtest/gtest.h>

#include <memory>

#include "content/cars/car_template.h"
#include "content/race_scenes/race_scene.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

TEST(RaceClipLengths, RegisteredLengthIsTheMadeClipsLength) {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    cls_LogicaNegocio::bind_platform(engine.services());
    content::register_race_content(engine);
    const platform::Resources& r = engine.resources();
    for (const char* path :
         {content::kClipConteo, content::kClipGo, content::kTyreScreechClip, content::kWheelClip,
          content::kCrashClip, content::kBoostClip, content::kEngineClip}) {
        const double registered = r.audio_clip_seconds(path);
        const platform::AudioClip& made = r.audio_clip(path);
        EXPECT_GT(made.samples.size(), 0u) << path;
        EXPECT_EQ(made.duration_seconds(), registered) << path;
        EXPECT_EQ(r.audio_clip_seconds(path), registered) << path << ": the length changed once made";
    }
    cls_LogicaNegocio::unbind_platform();
}

}  // namespace
