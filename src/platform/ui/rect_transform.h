#pragma once
// Where a widget sits: anchors in its parent's rectangle (0..1, from the top left), a pivot in its
// own rectangle, an anchored position of the pivot from the anchor point and a size, all in
// reference-canvas units. Without a parent rectangle the parent is the whole canvas.
#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class SceneObject;

class RectTransform : public Component {
  public:
    glm::vec2 anchor_min{0.5f, 0.5f};
    glm::vec2 anchor_max{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchored_position{0.0f};
    // Size added to the anchored span (the whole size when both anchors are equal).
    glm::vec2 size_delta{100.0f, 100.0f};

    // Anchored at one point with a fixed size.
    void set_fixed(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        anchor_min = anchor_max = anchor;
        anchored_position = position;
        size_delta = size;
    }
    // Filling the parent.
    void set_stretch() {
        anchor_min = {0.0f, 0.0f};
        anchor_max = {1.0f, 1.0f};
        anchored_position = {0.0f, 0.0f};
        size_delta = {0.0f, 0.0f};
    }

    // The rectangle on the canvas, through the parents' rectangles.
    UiRect canvas_rect() const;
    // The same inside a given parent rectangle, by the anchors alone.
    UiRect rect_in(const UiRect& parent) const;
    // Inside `parent` whose canvas rectangle is `parent_rect`: placed by the parent's layout when
    // it has one, else by the anchors, and moved by the parent's scroll view when `scrolled`.
    UiRect rect_under(const SceneObject* parent, const UiRect& parent_rect, bool scrolled = true) const;
};

}  // namespace platform
