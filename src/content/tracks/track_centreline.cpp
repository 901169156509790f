/*
 * Builds a closed road centre from control points and answers position queries along it. The
 * constructor works in three passes: a dense spline polyline, a resampling at equal arc length,
 * then a forward and left direction per sample. at() blends two neighbouring samples, and
 * pose_at() turns that result into a car pose. Both rely on sample k lying at k * length_ / count,
 * which the constructor sets up once.
 */
#include "content/tracks/track_centreline.h"

#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace content {
namespace {

// Centripetal Catmull-Rom: no cusps or loops between unevenly spaced points.
glm::vec3 catmull_rom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    // Knots advance by the square root of the chord, so a 4 m chord adds 2. The floor keeps
    // coincident points from giving equal knots, which would divide by zero below.
    auto knot = [](float ti, glm::vec3 a, glm::vec3 b) {
        return ti + std::sqrt(std::max(glm::length(b - a), 1e-4f));
    };
    const float t0 = 0.0f;
    const float t1 = knot(t0, p0, p1);
    const float t2 = knot(t1, p1, p2);
    const float t3 = knot(t2, p2, p3);
    // Maps t from 0..1 onto the p1 to p2 span alone; p0 and p3 only shape the curve.
    const float u = t1 + (t2 - t1) * t;
    const glm::vec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
    const glm::vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
    const glm::vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
    const glm::vec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
    const glm::vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
    return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

}  // namespace

Centreline::Centreline(const std::vector<glm::vec3>& pts, float spacing) {
    if (pts.size() < 4) {
        throw std::invalid_argument("centreline: needs at least 4 control points");
    }
    const std::size_t n = pts.size();
    // Dense polyline first, then even spacing along it.
    std::vector<glm::vec3> dense;
    // Adding n before subtracting keeps the unsigned index from wrapping: with 4 points, i = 0
    // takes pts[3] as p0.
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3& p0 = pts[(i + n - 1) % n];
        const glm::vec3& p1 = pts[i];
        const glm::vec3& p2 = pts[(i + 1) % n];
        const glm::vec3& p3 = pts[(i + 2) % n];
        // About one step per half metre of chord, so 10 m gives 20. The span's end point is left
        // to the next span, which starts there.
        const int steps = std::max(4, static_cast<int>(glm::length(p2 - p1) / 0.5f));
        for (int k = 0; k < steps; ++k) {
            dense.push_back(catmull_rom(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(steps)));
        }
    }
    // The extra last entry measures the closing piece back to dense[0], so back() is the whole
    // lap.
    std::vector<float> along(dense.size() + 1, 0.0f);
    for (std::size_t i = 0; i < dense.size(); ++i) {
        along[i + 1] = along[i] + glm::length(dense[(i + 1) % dense.size()] - dense[i]);
    }
    length_ = along.back();
    // Spacing is adjusted to fit a whole number of samples: 1001 m at 2.5 m gives 400 samples
    // 2.5025 m apart.
    const auto count = static_cast<std::size_t>(std::max(8.0f, std::round(length_ / spacing)));
    const float step = length_ / static_cast<float>(count);
    std::size_t j = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const float d = step * static_cast<float>(k);
        // Distances rise with k, so j never needs to go back.
        while (along[j + 1] < d) {
            ++j;
        }
        const float t = (d - along[j]) / std::max(along[j + 1] - along[j], 1e-6f);
        CentreSample s;
        s.position = dense[j] + (dense[(j + 1) % dense.size()] - dense[j]) * t;
        s.distance = d;
        samples_.push_back(s);
    }
    // A separate pass, because each direction needs the positions of both neighbours, across the
    // finish line too.
    for (std::size_t k = 0; k < count; ++k) {
        CentreSample& s = samples_[k];
        const glm::vec3 d = samples_[(k + 1) % count].position - samples_[(k + count - 1) % count].position;
        s.forward = glm::normalize(d);
        s.left = glm::normalize(glm::vec3(s.forward.z, 0.0f, -s.forward.x));
    }
}

CentreSample Centreline::at(float distance) const {
    // fmod keeps the sign of its input: -10 on a 1000 m lap stays -10 and becomes 990 below.
    float d = std::fmod(distance, length_);
    if (d < 0.0f) {
        d += length_;
    }
    const float step = length_ / static_cast<float>(samples_.size());
    const auto i = static_cast<std::size_t>(d / step) % samples_.size();
    const std::size_t j = (i + 1) % samples_.size();
    // Measured from sample i alone, so the last stretch, whose far end is sample 0 at distance 0,
    // needs no special case.
    const float t = (d - samples_[i].distance) / step;
    CentreSample s;
    s.position = samples_[i].position + (samples_[j].position - samples_[i].position) * t;
    s.forward = glm::normalize(samples_[i].forward + (samples_[j].forward - samples_[i].forward) * t);
    s.left = glm::normalize(glm::vec3(s.forward.z, 0.0f, -s.forward.x));
    s.distance = d;
    return s;
}

platform::Pose Centreline::pose_at(float distance, float lateral, float height) const {
    const CentreSample s = at(distance);
    platform::Pose p;
    p.position = s.position + s.left * lateral + glm::vec3(0.0f, height, 0.0f);
    // Car space: +Z forward, +Y up, +X left; yaw only, so a car set down on a slope levels itself.
    const glm::vec3 flat = glm::normalize(glm::vec3(s.forward.x, 0.0f, s.forward.z));
    // Yaw is zero facing +Z and a quarter turn facing +X.
    p.rotation = glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0.0f, 1.0f, 0.0f));
    return p;
}

}  // namespace content
