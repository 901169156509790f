#pragma once
// The scene's sky, distant hills and fog (a race circuit's setting). A scene without one clears
// to its cameras' colours and has no fog.
#include "platform/core/component.h"
#include "platform/render/render_frame.h"

namespace platform {

class Sky : public Component {
  public:
    Atmosphere atmosphere{.sky = true};
};

}  // namespace platform
