#pragma once
// A ribbon on the ground along a list of points in world space: tyre marks. Whoever owns the
// points (a wheel) replaces them; the ribbon mesh is rebuilt when they change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/trail_mesh.h"

namespace platform {

class LineTrail : public Component {
  public:
    float width = 0.25f;
    // Resource path of the mark material (one per ground kind in the game's tyre-mark table).
    std::string material;

    const std::vector<TrailPoint>& points() const { return points_; }
    void set_points(std::vector<TrailPoint> points) {
        points_ = std::move(points);
        ++revision_;
    }
    void clear() { set_points({}); }
    std::uint64_t revision() const { return revision_; }

    // World-space ribbon for the current points, built when they changed since the last call.
    const std::shared_ptr<const Mesh>& mesh() const;

  private:
    std::vector<TrailPoint> points_;
    std::uint64_t revision_ = 0;
    mutable std::uint64_t built_revision_ = ~std::uint64_t{0};
    mutable std::shared_ptr<const Mesh> mesh_;
};

}  // namespace platform
