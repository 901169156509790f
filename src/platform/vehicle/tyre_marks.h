#pragma once
// Skid marks a wheel leaves behind: a trail of points, split where the wheel lifts or stops
// sliding. The mark kind follows the ground surface and indexes the mark materials of the wheel
// (0 tarmac, 1 mud, 2 dirt, 3 ice).
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_types.h"

namespace platform {

enum class MarkKind : std::int32_t { tire_mark = 0, mud = 1, dirt = 2, ice = 3 };

MarkKind mark_kind_for(Surface surface);

struct MarkPoint {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float intensity = 0.0f;  // 0..1, how dark
    MarkKind kind = MarkKind::tire_mark;
    bool starts_strip = false;  // first point of a new strip
};

class TyreMarks {
  public:
    explicit TyreMarks(std::size_t capacity = 512, float spacing = 0.4f);

    // Called every step; `sliding` is how hard the wheel slides (0 = no mark).
    void update(bool grounded, glm::vec3 contact, glm::vec3 normal, float sliding, Surface surface);
    void clear();

    // Oldest first.
    std::vector<MarkPoint> points() const;
    std::size_t size() const { return count_; }
    std::size_t capacity() const { return ring_.size(); }

  private:
    void push(const MarkPoint& p);

    std::vector<MarkPoint> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    float spacing_;
    bool in_strip_ = false;
    MarkKind strip_kind_ = MarkKind::tire_mark;
    glm::vec3 last_{0.0f};
};

}  // namespace platform
