#pragma once
// Places the active children with a rectangle in a row, left to right, each keeping its width; the
// engine arranges rows before the GUI passes.
#include "platform/core/component.h"

namespace platform {

class HorizontalLayout : public Component {
  public:
    float spacing = 0.0f;
    float padding_left = 0.0f;
    float padding_top = 0.0f;
    // Children take the row's height (less padding) instead of keeping their own.
    bool expand_height = false;

    void arrange();
};

}  // namespace platform
