#pragma once
// Collects what the scene's active render components show this frame into a RenderFrame.
#include "platform/render/render_frame.h"

namespace platform {

class Engine;

// Materials are looked up in the engine's resources (ResourceError for an unknown path); the
// frame borrows them and the meshes for the frame's lifetime.
RenderFrame gather_render_frame(Engine& engine);

}  // namespace platform
