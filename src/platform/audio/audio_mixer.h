#pragma once
// Mixes the playing audio sources. The engine owns one, made by its backend; sources register
// themselves when attached.
#include <vector>

namespace platform {

class AudioSource;
class Engine;

class AudioMixer {
  public:
    virtual ~AudioMixer();

    void add_source(AudioSource& source);
    void remove_source(AudioSource& source);
    const std::vector<AudioSource*>& sources() const { return sources_; }

    // Step 5, after presenting: advances every source by unscaled time (sound goes on while the
    // game is paused, as on the device; the game mutes what it wants silent).
    virtual void update(Engine& engine, double unscaled_seconds);

  private:
    std::vector<AudioSource*> sources_;  // not owning: sources remove themselves
};

}  // namespace platform
