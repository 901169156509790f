/*
 * Projects both boxes onto up to fifteen candidate axes and returns false at the first that shows
 * a gap; true means none did.
 */
#include "platform/physics/obb_overlap.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace platform {

bool boxes_overlap(const Pose& a, glm::vec3 half_a, const Pose& b, glm::vec3 half_b) {
    const glm::vec3 d = b.position - a.position;
    // Cheap reject by bounding spheres before the fifteen axes.
    const float ra = glm::length(half_a);
    const float rb = glm::length(half_b);
    if (glm::dot(d, d) > (ra + rb) * (ra + rb)) {
        return false;
    }
    const glm::mat3 ma = glm::mat3_cast(a.rotation);
    const glm::mat3 mb = glm::mat3_cast(b.rotation);
    // The offset in a's frame: the columns of ma are a's axes, provided the rotation is a unit
    // quaternion.
    const glm::vec3 t{glm::dot(d, ma[0]), glm::dot(d, ma[1]), glm::dot(d, ma[2])};
    float r[3][3];
    float abs_r[3][3];
    constexpr float eps = 1e-6f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(ma[i], mb[j]);
            // For parallel edges the cross-product axis below shrinks to almost zero and rounding
            // alone could show a gap; eps tips such cases towards overlap.
            abs_r[i][j] = std::fabs(r[i][j]) + eps;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float rb_i = half_b[0] * abs_r[i][0] + half_b[1] * abs_r[i][1] + half_b[2] * abs_r[i][2];
        // Strict, so touching boxes overlap: unrotated half extents of 1 with centres 2 apart
        // along x compare 2 > 2.000003.
        if (std::fabs(t[i]) > half_a[i] + rb_i) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float ra_j = half_a[0] * abs_r[0][j] + half_a[1] * abs_r[1][j] + half_a[2] * abs_r[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra_j + half_b[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The axis is a's edge i crossed with b's edge j, so neither edge adds reach along it;
            // left unnormalized, its length scales both sides of the comparison alike.
            const float ra_ij = half_a[i1] * abs_r[i2][j] + half_a[i2] * abs_r[i1][j];
            const float rb_ij = half_b[j1] * abs_r[i][j2] + half_b[j2] * abs_r[i][j1];
            const float tij = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tij) > ra_ij + rb_ij) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace platform
