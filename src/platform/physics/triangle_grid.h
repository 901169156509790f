#pragma once
// Static triangles binned on a grid over the ground plane (x, z), for the short, nearly vertical
// rays that wheels cast every step: a ray meets the few triangles of the cells it crosses instead of
// walking the meshes' trees through the broadphase. Hits are the closest along the ray with the
// normal facing the ray's start, as a Bullet ray test reports them.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

class TriangleGrid {
  public:
    struct Hit {
        float fraction = 1.0f;
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
        std::uint32_t owner = 0;     // what the triangles were added with
        std::uint32_t triangle = 0;  // index within its owner's list
    };

    // Adds an owner's triangles (three points each, world space) in collision `group`. The grid is
    // rebuilt before the next ray.
    void add(std::uint32_t owner, std::uint32_t group, std::span<const glm::vec3> corners);
    void remove(std::uint32_t owner);
    bool empty() const { return triangles_.empty(); }
    std::size_t triangle_count() const { return triangles_.size(); }

    // The closest hit on the segment among triangles whose group is in `mask`, skipping those of
    // `skip_owner`.
    std::optional<Hit> cast(glm::vec3 from, glm::vec3 to, std::uint32_t mask,
                            std::optional<std::uint32_t> skip_owner = {}) const;
    // The triangles of `owner` whose bounds may meet the box [lo, hi] (by their numbers here,
    // which stay until triangles are added or removed): every one whose bounds do is among them.
    void gather_near(std::uint32_t owner, glm::vec3 lo, glm::vec3 hi, std::vector<std::uint32_t>& out) const;
    // Whether one of `near` (gathered for a box around this one) may meet the box [lo, hi]; a box
    // that is not a number may meet anything.
    bool may_touch(std::span<const std::uint32_t> near, glm::vec3 lo, glm::vec3 hi) const;
    // Grid cells a segment's shadow on the ground plane covers (how much a cast would look at).
    long cells_under(glm::vec3 from, glm::vec3 to) const;

  private:
    struct Triangle {
        glm::vec3 a, b, c;
        glm::vec3 n;  // (b - a) x (c - a), not normalised
        float plane;  // n . a
        std::uint32_t owner;
        std::uint32_t group;
        std::uint32_t index;
    };
    // A triangle's shadow on the ground plane, a little wider than the hit test's tolerance: a ray
    // whose shadow misses it cannot hit the triangle.
    struct Shadow {
        float x0, x1, z0, z1;
    };
    static Shadow shadow_of(const Triangle& t);
    bool meets(std::uint32_t n, glm::vec3 lo, glm::vec3 hi) const;
    void rebuild() const;
    bool hit(const Triangle& t, glm::vec3 from, glm::vec3 to, float& best, glm::vec3& normal) const;

    std::vector<Triangle> triangles_;
    std::vector<Shadow> shadows_;  // one per triangle
    // Built lazily: triangle numbers per cell (cell c's are cell_items_[cell_start_[c] .. cell_start_[c +
    // 1])), and the triangles too big to bin, tested by every ray.
    mutable bool dirty_ = true;
    mutable float cell_ = 4.0f;
    mutable float x0_ = 0.0f;
    mutable float z0_ = 0.0f;
    mutable int nx_ = 0;
    mutable int nz_ = 0;
    mutable std::vector<std::uint32_t> cell_start_;
    // A cell's triangle with what a ray tests first, side by side in the cell's run: a ray reads
    // one run instead of fetching each triangle's shadow and group from elsewhere.
    struct CellItem {
        Shadow shadow;
        std::uint32_t n;
        std::uint32_t group;
    };
    mutable std::vector<CellItem> cell_items_;
    mutable std::vector<std::uint32_t> big_;
    mutable std::vector<std::pair<int, int>> first_cell_;  // per triangle, the lowest cell it is binned in
};

}  // namespace platform
