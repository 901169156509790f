// The quick build of a static mesh's tree against Bullet's own: the same bytes (bounds,
// quantization, nodes, subtree headers) for meshes that reach each branch of the build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/mesh_tree.h"

namespace {

struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    void add(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const auto base = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {a, b, c});
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
};

// Scattered triangles of mixed sizes, some flat along an axis (the widened boxes) and some on
// the coordinate planes (signed zeros in the bounds).
Mesh scattered(int triangles, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> where(-400.0f, 400.0f);
    std::uniform_real_distribution<float> size(0.01f, 12.0f);
    Mesh m;
    for (int i = 0; i < triangles; ++i) {
        glm::vec3 p{where(random), where(random) * 0.05f, where(random)};
        const float s = size(random);
        glm::vec3 b = p + glm::vec3{s, 0.0f, 0.3f * s};
        glm::vec3 c = p + glm::vec3{0.0f, i % 3 == 0 ? 0.0f : 0.2f * s, s};
        if (i % 17 == 0) {
            p.x = i % 2 == 0 ? -0.0f : 0.0f;
            b.x = 0.0f;
            c.x = -0.0f;
        }
        m.add(p, b, c);
    }
    return m;
}

// A road of quads along a curve, as the track builder lays one: many equal centres on a line.
Mesh strip(int quads) {
    Mesh m;
    for (int i = 0; i < quads; ++i) {
        const float a = 0.01f * static_cast<float>(i);
        const float b = 0.01f * static_cast<float>(i + 1);
        const glm::vec3 l0{300.0f * std::cos(a), 0.0f, 300.0f * std::sin(a)};
        const glm::vec3 r0{290.0f * std::cos(a), 0.0f, 290.0f * std::sin(a)};
        const glm::vec3 l1{300.0f * std::cos(b), 0.0f, 300.0f * std::sin(b)};
        const glm::vec3 r1{290.0f * std::cos(b), 0.0f, 290.0f * std::sin(b)};
        m.add(l0, r0, l1);
        m.add(r0, r1, l1);
    }
    return m;
}

// The same triangle many times: every split falls back to the middle.
Mesh repeated(int triangles) {
    Mesh m;
    for (int i = 0; i < triangles; ++i) {
        m.add({1.0f, 2.0f, 3.0f}, {4.0f, 2.0f, 3.0f}, {1.0f, 2.5f, 7.0f});
    }
    return m;
}

struct Case {
    std::string name;
    Mesh mesh;
};

TEST(PhysicsMeshTree, SameTreeAsBulletsOwnBuild) {
    const std::vector<Case> cases = {
        {"one triangle", scattered(1, 1)},        {"two triangles", scattered(2, 2)},
        {"three triangles", scattered(3, 3)},     {"under one subtree", scattered(60, 4)},
        {"many subtrees", scattered(5000, 5)},    {"road strip", strip(3000)},
        {"one triangle repeated", repeated(700)},
    };
    for (const Case& c : cases) {
        const auto bullet = platform::static_mesh_tree_image(c.mesh.positions, c.mesh.indices, true);
        const auto quick = platform::static_mesh_tree_image(c.mesh.positions, c.mesh.indices, false);
        ASSERT_GT(bullet.size(), 0u) << c.name;
        EXPECT_EQ(quick.size(), bullet.size()) << c.name;
        EXPECT_TRUE(quick == bullet) << c.name << ": the quick tree differs from Bullet's";
    }
}

}  // namespace
