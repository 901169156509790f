/*
 * Keeps lists of attached sound components and steps them once a frame. Components add themselves
 * on attaching and must remove themselves on detaching, since the lists hold plain pointers.
 * update advances the playing sources, then rebuilds the list of engines to be heard.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/engine.h"

namespace platform {

AudioMixer::~AudioMixer() = default;

void AudioMixer::add_source(AudioSource& source) {
    sources_.push_back(&source);
}

void AudioMixer::remove_source(AudioSource& source) {
    std::erase(sources_, &source);
}

void AudioMixer::add_engine(EngineSound& sound) {
    attached_engines_.push_back(&sound);
}

void AudioMixer::remove_engine(EngineSound& sound) {
    std::erase(attached_engines_, &sound);
    // engines_ keeps its pointers until the next update, so a removed sound must leave it too.
    std::erase(engines_, &sound);
}

void AudioMixer::update(Engine& engine, double unscaled_seconds) {
    for (AudioSource* source : sources_) {
        // Sources on inactive objects hold their place, as a paused player would.
        if (!source->is_playing() || !source->is_active_and_enabled()) {
            continue;
        }
        const Resources& resources = engine.resources();
        // An unknown clip counts as 0 seconds long, which at a pitch of 0 or more makes advance
        // stop the source.
        const double length =
            resources.has_audio_clip(source->clip) ? resources.audio_clip_seconds(source->clip) : 0.0;
        source->advance(unscaled_seconds, length);
    }
    engines_.clear();
    for (EngineSound* sound : attached_engines_) {
        if (!sound->is_destroyed() && sound->is_active_and_enabled()) {
            engines_.push_back(sound);
        }
    }
}

}  // namespace platform
