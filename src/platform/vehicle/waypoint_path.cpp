#include "platform/vehicle/waypoint_path.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

namespace platform {
namespace {

glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

// Curvature of the circle through three points (horizontal), 0 for a straight line.
float circle_curvature(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 ab = flat(b - a);
    const glm::vec3 bc = flat(c - b);
    const glm::vec3 ca = flat(a - c);
    const float cross = ab.x * bc.z - ab.z * bc.x;
    const float denom = glm::length(ab) * glm::length(bc) * glm::length(ca);
    return denom > 1e-6f ? std::fabs(2.0f * cross) / denom : 0.0f;
}

}  // namespace

WaypointPath::WaypointPath(std::vector<glm::vec3> points) : points_(std::move(points)) {
    if (points_.size() < 3) {
        throw std::invalid_argument("waypoint path: needs at least three points, got " +
                                    std::to_string(points_.size()));
    }
    const std::size_t n = points_.size();
    start_.resize(n);
    middle_.resize(n);
    half_length_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        start_[i] = length_;
        const float d = glm::length(points_[(i + 1) % n] - points_[i]);
        if (d < 1e-4f) {
            throw std::invalid_argument("waypoint path: point " + std::to_string(i) +
                                        " repeats the next one");
        }
        length_ += d;
        middle_[i] = (points_[i] + points_[(i + 1) % n]) * 0.5f;
        half_length_[i] = d * 0.5f;
    }
    // Bend measured over about 12 m on each side, so closely spaced points do not amplify noise.
    const float mean = length_ / static_cast<float>(n);
    const auto k = static_cast<std::size_t>(std::max(1.0f, std::round(12.0f / mean)));
    std::vector<float> raw(n);
    for (std::size_t i = 0; i < n; ++i) {
        raw[i] = circle_curvature(points_[(i + n - k) % n], points_[i], points_[(i + k) % n]);
    }
    curvature_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        curvature_[i] = (raw[(i + n - 1) % n] + 2.0f * raw[i] + raw[(i + 1) % n]) * 0.25f;
    }
}

float WaypointPath::wrap(float s) const {
    // Within a lap either side of the start, as fmod would give it: s - length is exact there.
    if (s >= 0.0f && s < length_) {
        return s;
    }
    if (s >= length_ && s < 2.0f * length_) {
        const float w = s - length_;
        return w >= length_ ? 0.0f : w;
    }
    if (!std::isfinite(s)) {
        return 0.0f;  // a distance that is no distance: the start, not an index off the path
    }
    float w = std::fmod(s, length_);
    if (w < 0.0f) {
        w += length_;
    }
    return w >= length_ ? 0.0f : w;
}

std::size_t WaypointPath::segment_at(float s) const {
    const float w = wrap(s);
    const auto it = std::upper_bound(start_.begin(), start_.end(), w);
    return static_cast<std::size_t>(std::distance(start_.begin(), it)) - 1;
}

glm::vec3 WaypointPath::point_at(float s) const {
    const float w = wrap(s);
    const std::size_t i = segment_at(w);
    const std::size_t j = (i + 1) % points_.size();
    const float seg = (j == 0 ? length_ : start_[j]) - start_[i];
    return points_[i] + (points_[j] - points_[i]) * ((w - start_[i]) / seg);
}

glm::vec3 WaypointPath::direction_at(float s) const {
    const std::size_t i = segment_at(s);
    const glm::vec3 d = flat(points_[(i + 1) % points_.size()] - points_[i]);
    const float l = glm::length(d);
    return l > 1e-6f ? d / l : glm::vec3(0.0f, 0.0f, 1.0f);
}

float WaypointPath::curvature_at(float s) const {
    const float w = wrap(s);
    const std::size_t i = segment_at(w);
    const std::size_t j = (i + 1) % points_.size();
    const float seg = (j == 0 ? length_ : start_[j]) - start_[i];
    const float t = (w - start_[i]) / seg;
    return curvature_[i] + (curvature_[j] - curvature_[i]) * t;
}

void WaypointPath::curvatures_ahead(float s, float spacing, std::span<float> out) const {
    const std::size_t n = points_.size();
    std::size_t i = 0;
    float last = -1.0f;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const float w = wrap(s + spacing * static_cast<float>(k + 1));
        if (w < last) {
            i = 0;  // round past the start
        }
        last = w;
        // The last point at or before w, as segment_at finds it.
        if (k == 0) {
            i = segment_at(w);
        }
        while (i + 1 < n && start_[i + 1] <= w) {
            ++i;
        }
        const std::size_t j = (i + 1) % n;
        const float seg = (j == 0 ? length_ : start_[j]) - start_[i];
        const float t = (w - start_[i]) / seg;
        out[k] = curvature_[i] + (curvature_[j] - curvature_[i]) * t;
    }
}

float WaypointPath::project_segment(std::size_t i, glm::vec3 p, float& dist2) const {
    const glm::vec3 a = points_[i];
    const glm::vec3 b = points_[(i + 1) % points_.size()];
    const glm::vec3 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    const glm::vec3 q = a + ab * t;
    dist2 = glm::dot(p - q, p - q);
    return start_[i] + glm::length(ab) * t;
}

bool WaypointPath::may_be_nearer(std::size_t i, glm::vec3 p, float best) const {
    // Every point of the segment lies within half its length of its middle. The margin (a
    // millimetre and a thousandth) is far above rounding, so a segment passed over could never have
    // won: the search finds what a test of every segment would.
    const glm::vec3 d = p - middle_[i];
    const float reach = (best + half_length_[i]) * 1.001f + 1e-3f;
    return glm::dot(d, d) <= reach * reach;
}

float WaypointPath::project(glm::vec3 p, float hint, float window) const {
    const std::size_t n = points_.size();
    const std::size_t centre = segment_at(hint);
    const float mean = length_ / static_cast<float>(n);
    const auto reach =
        static_cast<std::size_t>(std::min<float>(static_cast<float>(n) / 2.0f, window / mean + 1.0f));
    float best = hint;
    float best_d2 = 1e30f;
    // The hint's own segment first: the answer is no farther than it, so from the start most of the
    // window is passed over. The search still goes in window order and keeps the first nearest.
    float centre_d2;
    project_segment(centre, p, centre_d2);
    float best_d = std::sqrt(centre_d2);
    for (std::size_t k = 0; k <= 2 * reach; ++k) {
        const std::size_t i = (centre + n + k - reach) % n;
        if (!may_be_nearer(i, p, best_d)) {
            continue;
        }
        float d2;
        const float s = project_segment(i, p, d2);
        if (d2 < best_d2) {
            best_d2 = d2;
            best_d = std::min(best_d, std::sqrt(d2));
            best = s;
        }
    }
    return wrap(best);
}

float WaypointPath::project(glm::vec3 p) const {
    float best = 0.0f;
    float best_d2 = 1e30f;
    float best_d = 1e15f;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (!may_be_nearer(i, p, best_d)) {
            continue;
        }
        float d2;
        const float s = project_segment(i, p, d2);
        if (d2 < best_d2) {
            best_d2 = d2;
            best_d = std::sqrt(d2);
            best = s;
        }
    }
    return wrap(best);
}

}  // namespace platform
