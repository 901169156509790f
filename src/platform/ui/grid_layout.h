#pragma once
// Places the active children in cells of one size, left to right, then the next row down.
#include <glm/vec2.hpp>

#include "platform/ui/child_layout.h"

namespace platform {

class GridLayout : public ChildLayout {
  public:
    glm::vec2 cell_size{200.0f, 120.0f};
    glm::vec2 spacing{0.0f};
    glm::vec2 padding{0.0f};
    // Cells per row; 0: as many as fit the width.
    int columns = 0;

    UiRect child_rect(const SceneObject& child, const UiRect& grid) const override;
    int columns_in(float width) const;
};

}  // namespace platform
