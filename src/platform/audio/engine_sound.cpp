#include "platform/audio/engine_sound.h"

#include "platform/engine.h"

namespace platform {

// Out of line so the class has one home for its type information.
EngineSound::~EngineSound() = default;

void EngineSound::on_attached() {
    engine().audio().add_engine(*this);
}

void EngineSound::on_detached() {
    engine().audio().remove_engine(*this);
}

}  // namespace platform
