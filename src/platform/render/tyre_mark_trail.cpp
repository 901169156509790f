#include "platform/render/tyre_mark_trail.h"

namespace platform {

bool show_tyre_marks(LineTrail& trail, const TyreMarks& marks) {
    const std::vector<MarkPoint> points = marks.points();
    const auto& shown = trail.points();
    // The marks only grow at the end, or drop their oldest point once full.
    if (points.size() == shown.size() &&
        (points.empty() || (points.back().position == shown.back().position &&
                            points.front().position == shown.front().position))) {
        return false;
    }
    std::vector<TrailPoint> out;
    out.reserve(points.size());
    for (const MarkPoint& p : points) out.push_back({p.position, p.normal, p.intensity, p.starts_strip});
    // The oldest point left after the ring wrapped may be mid-strip; it starts what is left of it.
    if (!out.empty())
        out.front().starts_strip = true;
    trail.set_points(std::move(out));
    return true;
}

}  // namespace platform
