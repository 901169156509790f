#pragma once
// A wheel's skid marks on screen: the vehicle keeps the points, a LineTrail on the wheel draws
// them. Call once a frame; the ribbon is only rebuilt when the marks changed.
#include <functional>
#include <string>
#include <vector>

#include "platform/render/line_trail.h"
#include "platform/vehicle/tyre_marks.h"

namespace platform {

// Returns whether the trail took new points.
bool show_tyre_marks(LineTrail& trail, const TyreMarks& marks);

// One ribbon per mark material: each strip goes to the material of its ground kind; strips whose
// kind has no material are left out.
struct MarkRibbon {
    std::string material;
    Mesh mesh;
};
std::vector<MarkRibbon> tyre_mark_ribbons(const std::vector<MarkPoint>& points,
                                          const std::function<const std::string*(MarkKind)>& material_for,
                                          float width);

}  // namespace platform
