#pragma once
// The engine-sound components the bridges drive. The full edition is the engine layer's
// platform::EngineSound, which vehicle assembly dresses on "Engine_Sound"; the lighter mobile
// edition, used on small devices, is the same voice under its own type, the one the mobile bridge
// looks for; the mixer voices both alike.
#include "platform/audio/engine_sound.h"

class EngineSoundMobile : public platform::EngineSound {};
