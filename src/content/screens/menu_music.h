#pragma once
// The menu music: its clip, and the run-wide music object that plays it on across the screens.
namespace platform {
class Engine;
}

namespace content {

inline constexpr const char* menu_music_clip = "sounds/menu_music";

// Registers the generated menu music clip (once per engine), made when a sound device first plays it.
void register_menu_music(platform::Engine& engine);
// An object with the music's audio source and cls_MusicaFondoContinua, as the first screen carries
// it; a second one destroys itself, so the music never doubles.
void create_menu_music(platform::Engine& engine);

}  // namespace content
