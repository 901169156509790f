#pragma once
// The pointer (mouse or first touch) going down on a widget and coming up again, for controls that
// act while held (drag to turn). The release goes to the widget that took the press, wherever the
// pointer is by then.
#include <functional>

#include "platform/core/component.h"

namespace platform {

class PointerEvents : public Component {
  public:
    std::function<void()> on_down;
    std::function<void()> on_up;
};

}  // namespace platform
