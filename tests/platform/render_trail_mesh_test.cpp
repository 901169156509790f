#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/trail_mesh.h"

using namespace platform;

TEST(RenderTrailMesh, StripsFollowThePointsAndBreakWhereTheWheelLifted) {
    std::vector<TrailPoint> points;
    for (int i = 0; i < 4; ++i) points.push_back({{0, 0, float(i)}, {0, 1, 0}, 0.25f * i, i == 0});
    // A second strip after the wheel lifted, turning towards +X, and a lone point that draws nothing.
    points.push_back({{5, 0, 0}, {0, 1, 0}, 1.0f, true});
    points.push_back({{6, 0, 0}, {0, 1, 0}, 1.0f, false});
    points.push_back({{9, 0, 9}, {0, 1, 0}, 1.0f, true});

    const Mesh mesh = make_trail_mesh(points, 0.3f, 0.02f);
    ASSERT_NO_THROW(mesh.validate());
    EXPECT_EQ(mesh.vertex_count(), 2u * 4 + 2u * 2);
    EXPECT_EQ(mesh.triangle_count(), 2u * 3 + 2u * 1);
    for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
        const auto& p = mesh.positions;
        const auto& idx = mesh.indices;
        const glm::vec3 n = glm::cross(p[idx[3 * t + 1]] - p[idx[3 * t]], p[idx[3 * t + 2]] - p[idx[3 * t]]);
        EXPECT_GT(n.y, 0.0f) << "triangle " << t << " faces up";
        // No triangle bridges the gap between the strips.
        for (int k = 0; k < 3; ++k) {
            EXPECT_LT(glm::distance(p[idx[3 * t + k]], p[idx[3 * t]]), 1.6f);
        }
    }
    // Width across the heading, lifted off the road, intensity carried in v.
    EXPECT_NEAR(glm::distance(mesh.positions[0], mesh.positions[1]), 0.3f, 1e-5f);
    EXPECT_NEAR(mesh.positions[0].y, 0.02f, 1e-6f);
    EXPECT_NEAR(mesh.positions[0].z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(mesh.uvs[6].y, 0.75f);
    EXPECT_NEAR(mesh.positions[8].x, 5.0f, 1e-5f);
    EXPECT_NEAR(std::abs(mesh.positions[8].z), 0.15f, 1e-5f);

    EXPECT_TRUE(make_trail_mesh({}, 0.3f).empty());
    EXPECT_TRUE(make_trail_mesh({{{0, 0, 0}, {0, 1, 0}, 1.0f, true}}, 0.3f).empty());
}
