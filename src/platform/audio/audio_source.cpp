/*
 * Tracks a clip's play position in seconds, joining the mixer on attach and leaving it on detach.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/engine.h"

namespace platform {

void AudioSource::play() {
    (void)engine().resources().audio_clip_seconds(clip);  // an unknown clip is a content fault, named here
    // Set after the lookup, so a throw leaves the earlier playback as it was.
    playing_ = true;
    position_ = 0.0;
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0.0;
}

void AudioSource::advance(double seconds, double clip_seconds) {
    if (!playing_) {
        return;
    }
    position_ += seconds * pitch;
    if (position_ < clip_seconds) {
        return;
    }
    if (loop && clip_seconds > 0.0) {
        // Keeps the overshoot, even over several passes: 3.2 s in a 1.5 s clip becomes 0.2 s.
        position_ = std::fmod(position_, clip_seconds);
    } else {
        stop();
    }
}

void AudioSource::on_attached() {
    engine().audio().add_source(*this);
}

void AudioSource::on_detached() {
    engine().audio().remove_source(*this);
}

}  // namespace platform
