#pragma once
// A viewport that shows part of its children and moves them by an offset: lists of cards that are
// longer than the screen. Its children are drawn and take clicks only inside its rectangle. The
// player scrolls by dragging (mouse or finger), with the mouse wheel over it, and by moving the
// focus to a widget outside the view.
#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class ScrollView : public Component {
  public:
    bool vertical = true;
    bool horizontal = false;
    // Canvas units one notch of the mouse wheel scrolls.
    float wheel_step = 60.0f;
    // How far the content is moved up (y) and left (x), in canvas units, 0..max_offset().
    glm::vec2 offset() const { return offset_; }
    void set_offset(glm::vec2 offset);
    void scroll_by(glm::vec2 delta) { set_offset(offset_ + delta); }
    // The offset that shows the content's far end.
    glm::vec2 max_offset() const;
    // Scrolls as little as needed for a canvas rectangle (as drawn now) to be seen whole.
    void scroll_into_view(const UiRect& rect);

    // The viewport's rectangle on the canvas.
    UiRect viewport() const;
    // The children's extent, unscrolled, on the canvas: their rectangles and, for children that
    // lay out their own children, those as well.
    UiRect content_extent() const;

  private:
    glm::vec2 offset_{0.0f};
};

}  // namespace platform
