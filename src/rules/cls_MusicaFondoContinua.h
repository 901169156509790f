#pragma once
// The menu music that plays on across scene loads. The first object with this component becomes
// the run's instance and survives scene loads; a copy carried by a later scene destroys itself
// when it is created, so the music is never restarted or doubled.
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"

class cls_MusicaFondoContinua : public platform::Behaviour {
  public:
    ~cls_MusicaFondoContinua() override;

    // The live instance; nullptr before the first one is created and after it is gone.
    static cls_MusicaFondoContinua* Instancia() { return g_objInstancia; }

    // The music's audio source on the instance's object (nullptr when the object carries none).
    platform::AudioSource* audio() const;

    void on_create() override;

  private:
    // Not owning: the component clears it when it goes.
    static cls_MusicaFondoContinua* g_objInstancia;
};
