#pragma once
// The road's centre as evenly spaced samples of a smooth closed curve through the layout's points,
// each with its distance from the finish line and a flat frame (no banking).
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_types.h"

namespace content {

struct CentreSample {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // unit, along the slope
    glm::vec3 left{1.0f, 0.0f, 0.0f};     // unit, horizontal
    float distance = 0.0f;                // from the finish line
};

class Centreline {
  public:
    // `spacing` metres between samples; throws std::invalid_argument for fewer than 4 points.
    Centreline(const std::vector<glm::vec3>& control_points, float spacing = 2.5f);

    float length() const { return length_; }
    const std::vector<CentreSample>& samples() const { return samples_; }
    // Interpolated sample at any distance (wraps).
    CentreSample at(float distance) const;
    // Pose on the road centre facing the driving direction, lifted by `height`.
    platform::Pose pose_at(float distance, float lateral = 0.0f, float height = 0.0f) const;

  private:
    std::vector<CentreSample> samples_;
    float length_ = 0.0f;
};

}  // namespace content
