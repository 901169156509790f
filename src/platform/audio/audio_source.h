#pragma once
// A sound player on a scene object. It holds the playing state; the engine's mixer advances it
// (and, in a window, makes it heard).
#include <string>

#include "platform/core/component.h"

namespace platform {

class AudioSource : public Component {
  public:
    // Resource path of the clip (Resources::audio_clip).
    std::string clip;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;  // 0..1, times the master volume
    float pitch = 1.0f;

    // From the start of the clip; throws ResourceError when the clip path is unknown.
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    // Seconds into the clip.
    double position() const { return position_; }

    // Mixer side: moves the play position on; a clip that is not looping stops at its end.
    void advance(double seconds, double clip_seconds);

  protected:
    void on_attached() override;
    void on_detached() override;

  private:
    bool playing_ = false;
    double position_ = 0.0;
};

}  // namespace platform
