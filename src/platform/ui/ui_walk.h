#pragma once
// The widgets of a scene in draw order, with their canvas rectangles worked out once, top down:
// canvases by sort order (ties in tree order), each depth-first with parents before children.
// Clicks, the focus and drawing all follow this one order.
#include <cstddef>
#include <vector>

#include "platform/ui/ui_rect.h"

namespace platform {

class Scene;
class SceneObject;
class Canvas;

struct UiEntry {
    SceneObject* object = nullptr;
    const Canvas* canvas = nullptr;
    UiRect rect;
    // Where it may show: the viewports of the scroll views above it (the whole canvas, less
    // nothing, when there are none).
    UiRect clip;
    // Index in the walk of the last entry of this object's subtree.
    std::size_t subtree_end = 0;
};

struct UiWalk {
    std::vector<UiEntry> entries;
    // The top-most active modal panel group's entry; entries before it are out of reach.
    std::size_t modal = no_modal;
    static constexpr std::size_t no_modal = static_cast<std::size_t>(-1);

    // Whether the entry can be reached past the modal window, if one is open.
    bool reachable(std::size_t i) const { return modal == no_modal || i >= modal; }
    bool in_modal(std::size_t i) const {
        return modal != no_modal && i >= modal && i <= entries[modal].subtree_end;
    }
};

// Objects that are active, under an enabled canvas and have a rectangle. Canvases inside another
// canvas's subtree are walked on their own, in their sort order.
UiWalk walk_ui(const Scene& scene);

UiRect intersect(const UiRect& a, const UiRect& b);

}  // namespace platform
