/*
 * Checks the mesh builders, Mesh::append and Mesh::validate on plain vertex data, with no engine
 * or window. A table gives each builder's expected extent and triangle count, and one loop then
 * tests the built mesh for unit normals, texture coordinates within 0 to 1 and outward winding.
 * The append test compares the added triangles with their source index by index. The validate test
 * damages a good quad in one way per case and looks for the telling words in the exception.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "platform/render/mesh.h"
#include "platform/render/mesh_builders.h"

using platform::Mesh;

namespace {

// The mesh is built through a function so that it is made inside the loop, where SCOPED_TRACE
// already names the case if building fails.
struct BuilderCase {
    const char* name;
    std::function<Mesh()> build;
    glm::vec3 min;
    glm::vec3 max;
    std::size_t triangles;
};

void expect_near(glm::vec3 a, glm::vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

}  // namespace

// Winding, normals and extent of every builder: a face wound the wrong way is culled by the renderer
// and shows as a hole, so each triangle's own normal must point where its vertex normals point.
TEST(RenderMesh, BuildersAreClosedOutwardAndSized) {
    // Counts follow from the shape: a box has 6 faces of 2 triangles, 12 in all, and an 8-sided
    // cylinder has 16 on its side plus 8 on each cap. The open cylinder has 3 sides, with corners
    // at 0, 120 and 240 degrees, so x runs from -0.5 to 1 and z reaches 0.866 either way.
    const BuilderCase cases[] = {
        {"box",
         [] {
             return platform::make_box({2, 4, 6});
         },
         {-1, -2, -3},
         {1, 2, 3},
         12},
        {"cylinder",
         [] { return platform::make_cylinder(0.5f, 2.0f, 8); },
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         8 * 2 + 8 * 2},
        {"open cylinder",
         [] { return platform::make_cylinder(1.0f, 1.0f, 3, false); },
         {-0.5f, -0.5f, -0.866025f},
         {1, 0.5f, 0.866025f},
         3 * 2},
        {"quad",
         [] {
             return platform::make_quad({3, 5});
         },
         {-1.5f, 0, -2.5f},
         {1.5f, 0, 2.5f},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = c.build();
        ASSERT_NO_THROW(mesh.validate());
        EXPECT_EQ(mesh.triangle_count(), c.triangles);
        const auto b = mesh.bounds();
        expect_near(b.min, c.min, "min");
        expect_near(b.max, c.max, "max");
        for (const auto& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        for (const auto& uv : mesh.uvs) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
            EXPECT_GE(uv.y, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
        for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
            const auto ia = mesh.indices[3 * t], ib = mesh.indices[3 * t + 1], ic = mesh.indices[3 * t + 2];
            const glm::vec3 face =
                glm::cross(mesh.positions[ib] - mesh.positions[ia], mesh.positions[ic] - mesh.positions[ia]);
            // A triangle without area has a zero cross product and therefore no direction to
            // compare, so the test stops here instead of judging its winding.
            ASSERT_GT(glm::length(face), 1e-6f) << "degenerate triangle " << t;
            const glm::vec3 vertex_normal = mesh.normals[ia] + mesh.normals[ib] + mesh.normals[ic];
            EXPECT_GT(glm::dot(face, vertex_normal), 0.0f) << "triangle " << t << " wound inwards";
        }
    }
}

TEST(RenderMesh, AppendShiftsPositionsAndRebasesIndices) {
    Mesh mesh = platform::make_quad({1, 1});
    const Mesh box = platform::make_box({1, 1, 1});
    mesh.append(box, {10, 0, 0});
    ASSERT_NO_THROW(mesh.validate());
    EXPECT_EQ(mesh.vertex_count(), 4u + box.vertex_count());
    EXPECT_EQ(mesh.triangle_count(), 2u + box.triangle_count());
    for (std::size_t i = 0; i < box.indices.size(); ++i) {
        // The quad's two triangles fill the first 6 indices, so the box's index i is found at 6 +
        // i.
        const auto appended = mesh.indices[6 + i];
        expect_near(mesh.positions[appended], box.positions[box.indices[i]] + glm::vec3(10, 0, 0),
                    "vertex " + std::to_string(i));
    }
    expect_near(mesh.bounds().max, {10.5f, 0.5f, 0.5f}, "bounds after append");
}

TEST(RenderMesh, ValidateNamesTheFault) {
    struct Case {
        const char* name;
        std::function<void(Mesh&)> damage;
        const char* message_part;
    };
    // The undamaged quad has 4 vertices and 6 indices, so 99 is out of range and one extra index
    // makes 7, which does not divide by 3.
    const Case cases[] = {
        {"missing normal", [](Mesh& m) { m.normals.pop_back(); }, "normals"},
        {"extra uv", [](Mesh& m) { m.uvs.push_back({}); }, "uvs"},
        {"index past end", [](Mesh& m) { m.indices[4] = 99; }, "index 4 is 99"},
        {"partial triangle", [](Mesh& m) { m.indices.push_back(0); }, "whole number of triangles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh = platform::make_quad({1, 1});
        c.damage(mesh);
        try {
            mesh.validate();
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(Mesh{}.empty());
    expect_near(Mesh{}.bounds().max, {0, 0, 0}, "empty bounds");
}
