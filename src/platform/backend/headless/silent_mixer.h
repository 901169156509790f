#pragma once
// The headless mixer: keeps every source's play position and state, makes no sound.
#include "platform/audio/audio_mixer.h"

namespace platform {

class SilentMixer final : public AudioMixer {};

}  // namespace platform
