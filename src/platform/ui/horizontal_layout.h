#pragma once
// Places the active children with a rectangle in a row, left to right, each keeping its width.
#include "platform/ui/child_layout.h"

namespace platform {

class HorizontalLayout : public ChildLayout {
  public:
    float spacing = 0.0f;
    float padding_left = 0.0f;
    float padding_top = 0.0f;
    // Children take the row's height (less padding) instead of keeping their own.
    bool expand_height = false;
    // The row as a whole sits centred across its rectangle instead of at its left.
    bool centre = false;

    UiRect child_rect(const SceneObject& child, const UiRect& row) const override;
};

}  // namespace platform
