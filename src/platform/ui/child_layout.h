#pragma once
// A component that places the children of its object itself (rows, columns, grids), instead of
// their own anchors. Children's rectangles are worked out from the parent's whenever asked for.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class SceneObject;
class RectTransform;

class ChildLayout : public Component {
  public:
    // Where a child of this object sits inside this object's rectangle `parent`.
    virtual UiRect child_rect(const SceneObject& child, const UiRect& parent) const = 0;

  protected:
    // The children that take part: active, not destroyed, with a rectangle.
    std::vector<const SceneObject*> members() const;
    static const RectTransform* rect_of(const SceneObject& object);
};

}  // namespace platform
