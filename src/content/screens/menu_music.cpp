/*
 * Supplies the menu music in two steps: a named clip that is generated on demand, and an object
 * that loops it. Registration should come first, since the object refers to the clip by name.
 */
#include "content/screens/menu_music.h"

#include "platform/audio/sound_clips.h"
#include "platform/engine.h"
#include "rules/cls_MusicaFondoContinua.h"

namespace content {

void register_menu_music(platform::Engine& engine) {
    platform::Resources& r = engine.resources();
    if (!r.has_audio_clip(menu_music_clip)) {
        // Made when a sound device first plays it: a headless run only counts its seconds.
        const double seconds =
            static_cast<double>(platform::menu_music_length()) / platform::clip_sample_rate;
        r.add_audio_clip_maker(menu_music_clip, seconds, [] {
            platform::AudioClip clip;
            clip.samples = platform::make_menu_music();
            clip.sample_rate = platform::clip_sample_rate;
            clip.channels = 1;
            return clip;
        });
    }
}

void create_menu_music(platform::Engine& engine) {
    auto& o = engine.create_object("MusicaFondoContinua");
    auto& source = o.add<platform::AudioSource>();
    source.clip = menu_music_clip;
    source.loop = true;
    o.add<cls_MusicaFondoContinua>();
}

}  // namespace content
