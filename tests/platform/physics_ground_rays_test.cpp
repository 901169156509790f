// Short rays (a wheel's) against static meshes, answered from the ground grid, and what the
// broadphase still adds: the closest hit among the bodies of the mask, with the surface of the
// triangle hit and the normal facing the ray's start.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/physics/physics_world.h"

namespace {

using platform::BodyId;
using platform::PhysicsWorld;
using platform::Pose;
using platform::Surface;
namespace group = platform::collision_group;

// A ridge along z: y = 0.2 x + 2 for x < 0 (dirt), y = -0.1 x + 2 for x >= 0 (asphalt), from
// x = -40 to 40 and z = -40 to 40, cut into 4 m squares of two triangles each.
float ridge(float x) {
    return x < 0.0f ? 0.2f * x + 2.0f : -0.1f * x + 2.0f;
}

BodyId add_ridge(PhysicsWorld& world) {
    std::vector<glm::vec3> p;
    std::vector<std::uint32_t> idx;
    std::vector<Surface> surfaces;
    for (float z = -40.0f; z < 40.0f; z += 4.0f) {
        for (float x = -40.0f; x < 40.0f; x += 4.0f) {
            const auto b = static_cast<std::uint32_t>(p.size());
            p.insert(p.end(), {{x, ridge(x), z}, {x + 4, ridge(x + 4), z}, {x, ridge(x), z + 4},
                               {x + 4, ridge(x + 4), z + 4}});
            idx.insert(idx.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
            const Surface s = x < 0.0f ? Surface::dirt : Surface::asphalt;
            surfaces.insert(surfaces.end(), {s, s});
        }
    }
    return world.add_static_mesh(p, idx, {0.9f, 0.0f, Surface::asphalt}, group::static_world, surfaces);
}

TEST(GroundRays, ShortRaysHitTheClosestTriangleOfTheMask) {
    PhysicsWorld world;
    const BodyId ground = add_ridge(world);
    // A barrier mesh hanging over x in [10, 14]: not in the wheels' mask.
    const std::vector<glm::vec3> roof{{10, 3, -40}, {14, 3, -40}, {10, 3, 40}, {14, 3, 40}};
    const std::vector<std::uint32_t> roof_idx{0, 2, 1, 1, 2, 3};
    world.add_static_mesh(roof, roof_idx, {0.5f, 0.0f, Surface::barrier}, group::barrier);
    // A ramp box in the ground's own group at x in [-22, -18].
    world.add_static_box(Pose{{-20, 0, 0}}, {2, 1.5f, 2}, {0.9f, 0.0f, Surface::mud}, group::static_world);

    struct Case {
        const char* what;
        glm::vec3 from, to;
        std::uint32_t mask;
        bool hits;
        float y;  // of the hit point
        Surface surface;
        glm::vec3 normal;
    };
    const glm::vec3 up_left = glm::normalize(glm::vec3(-0.2f, 1, 0));
    const glm::vec3 up_right = glm::normalize(glm::vec3(0.1f, 1, 0));
    const Case cases[] = {
        {"left slope, straight down", {-6, 5, 1.3f}, {-6, -5, 1.3f}, group::static_world, true, ridge(-6),
         Surface::dirt, up_left},
        {"right slope, slanted", {7, 3, -9}, {7.4f, 0, -9.2f}, group::static_world, true, 0.0f, Surface::asphalt,
         up_right},
        {"under the barrier it does not see", {12, 2.9f, 5}, {12, -3, 5}, group::static_world, true, ridge(12),
         Surface::asphalt, up_right},
        {"the barrier when asked for", {12, 6, 5}, {12, 0, 5}, group::all, true, 3.0f, Surface::barrier,
         {0, 1, 0}},
        {"from below the normal faces down", {-6, -5, 0}, {-6, 5, 0}, group::static_world, true, ridge(-6),
         Surface::dirt, -up_left},
        {"the box above the ground", {-20, 4, 0.5f}, {-20, -4, 0.5f}, group::static_world, true, 1.5f, Surface::mud,
         {0, 1, 0}},
        {"too short to reach", {-6, 5, 0}, {-6, 3, 0}, group::static_world, false, 0, Surface::asphalt, {}},
        {"off the mesh", {60, 5, 0}, {60, -5, 0}, group::static_world, false, 0, Surface::asphalt, {}},
        {"not a number", {NAN, 5, 0}, {NAN, -5, 0}, group::static_world, false, 0, Surface::asphalt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = world.raycast(c.from, c.to, c.mask);
        ASSERT_EQ(hit.has_value(), c.hits);
        if (!c.hits) {
            continue;
        }
        if (std::string(c.what).rfind("right slope", 0) == 0) {
            // Where the slanted ray meets y = -0.1 x + 2.
            const glm::vec3 d = c.to - c.from;
            const float t = (2.0f - 0.1f * c.from.x - c.from.y) / (d.y + 0.1f * d.x);
            EXPECT_NEAR(hit->fraction, t, 1e-4f);
        } else {
            EXPECT_NEAR(hit->point.y, c.y, 1e-4f);
        }
        const glm::vec3 expected_point = c.from + (c.to - c.from) * hit->fraction;
        EXPECT_NEAR(glm::length(hit->point - expected_point), 0.0f, 1e-4f);
        EXPECT_EQ(hit->surface, c.surface);
        EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.0f, 1e-4f);
        if (c.surface == Surface::dirt || c.surface == Surface::asphalt) {
            EXPECT_EQ(hit->body, ground);
        }
    }

    // An ignored mesh is not hit, nor one that was removed.
    EXPECT_FALSE(world.raycast({-6, 5, 0}, {-6, -5, 0}, group::static_world, ground).has_value());
    world.remove_body(ground);
    EXPECT_FALSE(world.raycast({-6, 5, 0}, {-6, -5, 0}, group::static_world).has_value());
}

// Many rays over the seam of the ridge and the edges of its squares: none slips through.
TEST(GroundRays, NoRaySlipsBetweenTriangles) {
    PhysicsWorld world;
    add_ridge(world);
    int misses = 0;
    for (int i = 0; i <= 200; ++i) {
        for (int k = 0; k <= 20; ++k) {
            const float x = -8.0f + 0.08f * static_cast<float>(i);  // over x = -4, 0 and 4
            const float z = -4.0f + 0.4f * static_cast<float>(k);
            const auto hit = world.raycast({x, 5, z}, {x, -5, z}, group::static_world);
            misses += hit ? 0 : 1;
            if (hit) {
                EXPECT_NEAR(hit->point.y, ridge(x), 1e-3f) << x << " " << z;
            }
        }
    }
    EXPECT_EQ(misses, 0);
}

}  // namespace
