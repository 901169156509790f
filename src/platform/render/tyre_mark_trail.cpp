#include "platform/render/tyre_mark_trail.h"

#include <algorithm>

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

std::vector<MarkRibbon> tyre_mark_ribbons(const std::vector<MarkPoint>& points,
                                          const std::function<const std::string*(MarkKind)>& material_for,
                                          float width) {
    std::vector<std::pair<std::string, std::vector<TrailPoint>>> by_material;
    const std::string* material = nullptr;
    std::vector<TrailPoint>* target = nullptr;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MarkPoint& p = points[i];
        // A strip keeps one kind; the first point left after the ring wrapped opens one too.
        if (p.starts_strip || i == 0) {
            material = material_for(p.kind);
            target = nullptr;
            if (material != nullptr) {
                auto it = std::find_if(by_material.begin(), by_material.end(),
                                       [&](const auto& m) { return m.first == *material; });
                if (it == by_material.end()) {
                    it = by_material.insert(by_material.end(), {*material, {}});
                }
                target = &it->second;
            }
        }
        if (target != nullptr) {
            target->push_back({p.position, p.normal, p.intensity, p.starts_strip || i == 0});
        }
    }
    std::vector<MarkRibbon> out;
    for (auto& [path, trail] : by_material) {
        Mesh mesh = make_trail_mesh(trail, width, 0.0f);
        if (!mesh.empty()) {
            out.push_back({path, std::move(mesh)});
        }
    }
    return out;
}

}  // namespace platform
