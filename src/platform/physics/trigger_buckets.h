#pragma once
// Trigger volumes binned on a grid over the ground plane by the ball round each box, so a step
// looks at the triggers near each sensor instead of at every trigger of the circuit. The grid
// only narrows the candidates: the caller still runs its own tests on each one.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

class TriggerBuckets {
  public:
    struct Ball {
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };

    // Bins every trigger's ball; trigger `t` is `balls[t]`.
    void build(std::span<const Ball> balls);
    std::size_t size() const { return count_; }

    // Appends every trigger whose ball may come within reach of the sensor's ball, each once: a
    // trigger left out lies far beyond the two radii in x or z. A centre or radius that is not a
    // number brings every trigger, as the plain distance test lets such a pair through.
    void gather(const Ball& sensor, std::vector<std::uint32_t>& out) const;

  private:
    // Cell range of an interval on one axis, clamped to the grid; false when it misses the grid.
    bool cells(float lo, float hi, float origin, int n, int& a, int& b) const;

    std::size_t count_ = 0;
    float cell_ = 8.0f;
    float x0_ = 0.0f;
    float z0_ = 0.0f;
    int nx_ = 0;
    int nz_ = 0;
    std::vector<std::uint32_t> cell_start_;  // compressed rows, as in the ground grid
    std::vector<std::uint32_t> cell_refs_;
    std::vector<std::uint32_t> everywhere_;    // too big to bin, or not a number: near every sensor
    mutable std::vector<std::uint32_t> seen_;  // per trigger, the gather that last took it
    mutable std::uint32_t stamp_ = 0;
};

}  // namespace platform
