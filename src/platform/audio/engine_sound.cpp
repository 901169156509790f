#include "platform/audio/engine_sound.h"

namespace platform {

// Out of line so the class has one home for its type information (the mixer finds it by type).
EngineSound::~EngineSound() = default;

}  // namespace platform
