#pragma once
// A wheel's skid marks on screen: the vehicle keeps the points, a LineTrail on the wheel draws
// them. Call once a frame; the ribbon is only rebuilt when the marks changed.
#include "platform/render/line_trail.h"
#include "platform/vehicle/tyre_marks.h"

namespace platform {

// Returns whether the trail took new points.
bool show_tyre_marks(LineTrail& trail, const TyreMarks& marks);

}  // namespace platform
