#pragma once
// Places the active children with a rectangle in a row, left to right, each keeping its width.
// Children's rectangles are worked out from the row whenever they are asked for.
#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class SceneObject;

class HorizontalLayout : public Component {
  public:
    float spacing = 0.0f;
    float padding_left = 0.0f;
    float padding_top = 0.0f;
    // Children take the row's height (less padding) instead of keeping their own.
    bool expand_height = false;

    // Where a child of this object sits inside the row's rectangle.
    UiRect child_rect(const SceneObject& child, const UiRect& row) const;
};

}  // namespace platform
