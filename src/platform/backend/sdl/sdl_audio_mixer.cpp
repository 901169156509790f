/*
 * Each update runs in a fixed order: without a device the mixer is first advanced by the frame's
 * time, then the base update runs, sources are matched to voices, voices of vanished sources are
 * stopped and engine sounds are matched to synths. The device queue is topped up last, so the new
 * samples already carry this frame's changes. Voices are keyed by source address and checked by
 * serial, and clips are mixed down to mono once and then shared by path.
 */
#include "platform/backend/sdl/sdl_audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/engine.h"

namespace platform::sdl {

namespace {
// The mix runs ahead of the sources by the device queue; a larger gap means the source jumped
// (played again from the start).
constexpr double resync_seconds = 0.25;
}  // namespace

SdlAudioMixer::SdlAudioMixer(bool open_device, int sample_rate) : mixer_(sample_rate) {
    if (open_device) {
        device_ = std::make_unique<SdlAudioDevice>(sample_rate);
        if (!device_->available())
            device_.reset();
    }
}

SdlAudioMixer::~SdlAudioMixer() = default;

// An entry with an outdated serial counts as no voice, because the next sync stops it and may
// start another.
VoiceId SdlAudioMixer::voice_of(const AudioSource& source) const {
    const auto it = voices_.find(&source);
    return it == voices_.end() || it->second.serial != source.serial() ? 0 : it->second.id;
}

// Fills clips_ and clip_rates_ together on the first request for a path, so sync has to call this
// before it reads the rate. Later changes to the engine's clip are not picked up.
const ClipSamples& SdlAudioMixer::samples(Engine& engine, const std::string& path) {
    auto it = clips_.find(path);
    if (it == clips_.end()) {
        const AudioClip& clip = engine.resources().audio_clip(path);
        auto mono = std::make_shared<std::vector<float>>();
        const auto channels = static_cast<std::size_t>(std::max(clip.channels, 1));
        mono->reserve(clip.samples.size() / channels);
        // Only whole frames are averaged: five values in two channels give two mono samples, and
        // the fifth is dropped.
        for (std::size_t i = 0; i + channels <= clip.samples.size(); i += channels) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < channels; ++c) sum += clip.samples[i + c];
            mono->push_back(sum / static_cast<float>(channels));
        }
        clip_rates_[path] = clip.sample_rate > 0 ? clip.sample_rate : mixer_.sample_rate();
        it = clips_.emplace(path, std::move(mono)).first;
    }
    return it->second;
}

void SdlAudioMixer::sync(Engine& engine, AudioSource& source) {
    auto found = voices_.find(&source);
    if (found != voices_.end() &&
        (found->second.serial != source.serial() || found->second.clip != source.clip)) {
        mixer_.stop(found->second.id);
        voices_.erase(found);
        found = voices_.end();
    }
    if (!source.is_playing() || source.clip.empty() || !engine.resources().has_audio_clip(source.clip)) {
        if (found != voices_.end()) {
            mixer_.stop(found->second.id);
            voices_.erase(found);
        }
        return;
    }
    const ClipSamples& clip = samples(engine, source.clip);
    const double rate = clip_rates_[source.clip];
    const bool active = source.is_active_and_enabled();
    // Clip samples to advance per output sample: a 22050 Hz clip in a 44100 Hz mix at pitch 1
    // steps by 0.5. A playing source that is disabled gets 0 and keeps its voice, muted below.
    const double step = active ? rate / mixer_.sample_rate() * std::max(source.pitch, 0.0f) : 0.0;
    const double source_at = source.position() * rate;
    if (found != voices_.end()) {
        const VoiceId id = found->second.id;
        double gap = std::abs(mixer_.position(id) - source_at);
        // Takes the shorter way around the loop: in a clip of 44100 samples, positions 44000 and
        // 100 are 200 apart, not 43900.
        if (source.loop && !clip->empty())
            gap = std::min(gap, static_cast<double>(clip->size()) - gap);
        // A voice that ran out while its source still plays (the source was restarted late) is
        // started again as well.
        if (!mixer_.playing(id) || gap > resync_seconds * rate) {
            mixer_.stop(id);
            voices_.erase(found);
            found = voices_.end();
        }
    }
    if (found == voices_.end()) {
        // The voice starts at the source's current position, so one replaced after a jump joins in
        // where the source now is.
        const VoiceId id = mixer_.play(clip, source.loop, source.volume, source_at, step);
        found = voices_.emplace(&source, Voice{source.serial(), source.clip, id}).first;
    }
    const VoiceId id = found->second.id;
    mixer_.set_volume(id, source.volume);
    mixer_.set_muted(id, source.mute || !active);
    mixer_.set_step(id, step);
}

VoiceId SdlAudioMixer::engine_voice(ObjectHandle owner) const {
    const auto it = engine_voices_.find(owner);
    return it == engine_voices_.end() ? 0 : it->second;
}

void SdlAudioMixer::sync_engines() {
    std::unordered_set<ObjectHandle> wanted;
    for (const EngineSound* sound : audible_engines()) {
        const ObjectHandle key = sound->owner().handle();
        // One voice per object: a second engine sound beside the first is not heard.
        if (!wanted.insert(key).second) {
            continue;
        }
        // A new key reads as 0, the value for no voice, and is filled in at once; the reference
        // writes the new id straight into the map.
        VoiceId& id = engine_voices_[key];
        if (id == 0) {
            id = mixer_.add_engine();
        }
        EngineSynth* synth = mixer_.engine(id);
        synth->set_rpm_limit(sound->rpm_limit);
        synth->set_inputs(sound->inputs());
    }
    for (auto it = engine_voices_.begin(); it != engine_voices_.end();) {
        if (!wanted.contains(it->first)) {
            mixer_.remove_engine(it->second);
            it = engine_voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlAudioMixer::update(Engine& engine, double unscaled_seconds) {
    if (!device_) {
        // Without a sound card the voices still move on by the frame's real time, as the sources
        // are about to, so the two stay in step.
        scratch_.resize(static_cast<std::size_t>(std::max(unscaled_seconds, 0.0) * mixer_.sample_rate()));
        mixer_.mix(scratch_);
    }
    AudioMixer::update(engine, unscaled_seconds);
    std::set<const AudioSource*> live;
    for (AudioSource* source : sources()) {
        live.insert(source);
        sync(engine, *source);
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!live.contains(it->first)) {
            // The source may already be destroyed here, so only the stored id is used.
            mixer_.stop(it->second.id);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    sync_engines();
    mixer_.set_master_volume(engine.services().audio().master_volume());
    if (device_) {
        device_->pump(mixer_);
    }
}

}  // namespace platform::sdl
