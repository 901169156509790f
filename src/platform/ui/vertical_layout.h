#pragma once
// Places the active children with a rectangle in a column, top to bottom, each keeping its height.
#include <glm/vec2.hpp>

#include "platform/ui/child_layout.h"

namespace platform {

class VerticalLayout : public ChildLayout {
  public:
    float spacing = 0.0f;
    float padding_left = 0.0f;
    float padding_top = 0.0f;
    // Children take the column's width (less padding) instead of keeping their own.
    bool expand_width = false;

    UiRect child_rect(const SceneObject& child, const UiRect& column) const override;
    // Height of the whole column with its padding, for a scroll view's content.
    float content_height() const;
};

}  // namespace platform
