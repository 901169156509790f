/*
 * Builds the trail's ribbon lazily and caches it by revision.
 */
#include "platform/render/line_trail.h"

namespace platform {

const std::shared_ptr<const Mesh>& LineTrail::mesh() const {
    // built_revision_ starts at all ones, so the first call builds even at revision 0.
    if (built_revision_ != revision_) {
        mesh_ = std::make_shared<const Mesh>(make_trail_mesh(points_, width));
        built_revision_ = revision_;
    }
    return mesh_;
}

}  // namespace platform
