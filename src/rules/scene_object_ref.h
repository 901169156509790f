#pragma once
// The game state keeps scene objects (the player's car) by the engine's handle, which cannot
// dangle: it resolves to nothing once the object is destroyed or its scene is gone.
#include "platform/core/object_handle.h"

using obj_ObjetoEscenaRef = platform::ObjectHandle;
