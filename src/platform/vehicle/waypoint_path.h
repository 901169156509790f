#pragma once
// A closed polyline the artificial driver follows: distances along it, headings and how sharply it
// bends, worked out once.
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

class WaypointPath {
  public:
    // At least three points; throws std::invalid_argument otherwise or when points repeat.
    explicit WaypointPath(std::vector<glm::vec3> points);

    float length() const { return length_; }
    std::size_t size() const { return points_.size(); }
    const std::vector<glm::vec3>& points() const { return points_; }

    // Wraps `s` into [0, length).
    float wrap(float s) const;
    glm::vec3 point_at(float s) const;
    glm::vec3 direction_at(float s) const;  // unit, horizontal
    // Curvature of the horizontal path near `s`, 1/m, never negative.
    float curvature_at(float s) const;
    // curvature_at(s + spacing * k) for k = 1 .. out.size(), walking the segments once.
    void curvatures_ahead(float s, float spacing, std::span<float> out) const;

    // Distance along the path of the point closest to `p`, searched within `window` metres around
    // `hint` (so a car keeps its place where the road passes over itself).
    float project(glm::vec3 p, float hint, float window = 80.0f) const;
    float project(glm::vec3 p) const;  // whole path

  private:
    std::size_t segment_at(float s) const;
    float project_segment(std::size_t i, glm::vec3 p, float& dist2) const;
    // Whether segment i may come nearer to `p` than `best` metres (measured to a ball round it).
    bool may_be_nearer(std::size_t i, glm::vec3 p, float best) const;

    std::vector<glm::vec3> points_;
    std::vector<float> start_;  // distance at each point
    std::vector<float> curvature_;
    std::vector<glm::vec3> middle_;   // of each segment
    std::vector<float> half_length_;  // of each segment
    float length_ = 0.0f;
};

}  // namespace platform
