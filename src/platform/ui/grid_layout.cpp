/*
 * Computes a child's cell from its position among the members, afresh on each call.
 */
#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"

namespace platform {

int GridLayout::columns_in(float width) const {
    if (columns > 0) {
        return columns;
    }
    // One spacing is added because n cells have only n - 1 gaps: width 1280, cells of 200 and
    // spacing 20 give 1300 / 220, so 5 columns.
    const float usable = width - 2.0f * padding.x + spacing.x;
    const float per_cell = cell_size.x + spacing.x;
    return per_cell > 0.0f ? std::max(1, static_cast<int>(std::floor(usable / per_cell))) : 1;
}

UiRect GridLayout::child_rect(const SceneObject& child, const UiRect& grid) const {
    const int per_row = columns_in(grid.width);
    // A child that is not a member ends with the member count, the slot after the last.
    int index = 0;
    for (const SceneObject* o : members()) {
        if (o == &child) {
            break;
        }
        ++index;
    }
    const int column = index % per_row;
    const int row = index / per_row;
    return {grid.x + padding.x + static_cast<float>(column) * (cell_size.x + spacing.x),
            grid.y + padding.y + static_cast<float>(row) * (cell_size.y + spacing.y), cell_size.x,
            cell_size.y};
}

}  // namespace platform
