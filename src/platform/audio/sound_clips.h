#pragma once
// The game's short sounds and menu music, generated at start instead of shipped as files.
// Mono samples in -1..1.
#include <cstddef>
#include <vector>

namespace platform {

inline constexpr int clip_sample_rate = 44100;

// How long each short clip is asked to last, so that a clip can be registered by its length
// without being made; the made clip has the whole samples of it (clip_length_seconds).
inline constexpr double countdown_beep_seconds = 0.18;
inline constexpr double start_sound_seconds = 0.6;
inline constexpr double tyre_screech_seconds = 0.5;
inline constexpr double wheel_roll_seconds = 0.6;
inline constexpr double crash_seconds = 0.7;
inline constexpr double boost_seconds = 0.8;
// The length a clip asked to last `seconds` has once made: its whole samples over the rate.
double clip_length_seconds(double seconds, int sample_rate = clip_sample_rate);

std::vector<float> make_countdown_beep(int sample_rate = clip_sample_rate);
std::vector<float> make_start_sound(int sample_rate = clip_sample_rate);
// Meant to loop while the tyres slip.
std::vector<float> make_tyre_screech(int sample_rate = clip_sample_rate);
// A quiet low rumble of the tyres on the road, meant to loop while the car rolls.
std::vector<float> make_wheel_roll(int sample_rate = clip_sample_rate);
std::vector<float> make_crash(int sample_rate = clip_sample_rate);
std::vector<float> make_boost(int sample_rate = clip_sample_rate);
// A few bars that loop without a seam.
std::vector<float> make_menu_music(int sample_rate = clip_sample_rate);
// Its length in samples, known without making it.
std::size_t menu_music_length(int sample_rate = clip_sample_rate);

}  // namespace platform
