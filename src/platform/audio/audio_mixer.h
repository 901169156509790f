#pragma once
// Mixes the playing audio sources and the engines' voices. The engine owns one, made by its
// backend; sources and engine sounds join it while attached, so a frame never walks the scene for
// sound.
#include <cstddef>
#include <vector>

namespace platform {

class AudioSource;
class Engine;
class EngineSound;

class AudioMixer {
  public:
    virtual ~AudioMixer();

    void add_source(AudioSource& source);
    void remove_source(AudioSource& source);
    const std::vector<AudioSource*>& sources() const { return sources_; }
    void add_engine(EngineSound& sound);
    void remove_engine(EngineSound& sound);

    // Step 5, after presenting: advances every source by unscaled time (sound goes on while the
    // game is paused, as on the device; the game mutes what it wants silent).
    // Also picks the engine sounds to be heard this frame.
    virtual void update(Engine& engine, double unscaled_seconds);

    // Engines the last update found to be heard: enabled, on active objects of the scene.
    std::size_t engines_heard() const { return engines_.size(); }

  protected:
    // The engines found by this frame's update; only for use within that update (the components
    // may be gone by the next frame).
    const std::vector<EngineSound*>& audible_engines() const { return engines_; }

  private:
    std::vector<AudioSource*> sources_;  // not owning: sources remove themselves
    std::vector<EngineSound*> attached_engines_;  // not owning: engine sounds remove themselves
    std::vector<EngineSound*> engines_;           // the attached ones heard, picked every update
};

}  // namespace platform
