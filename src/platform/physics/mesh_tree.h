#pragma once
// The collision shape of a static triangle mesh, with the same bounds and the same quantized tree
// that Bullet's own btBvhTriangleMeshShape constructor makes, made in a fraction of its time: Bullet
// unquantizes every triangle's box (six divisions) four times per tree level and walks the whole
// mesh six times for its bounds. Same tree, same traversal order, so the same ray and contact
// answers. Internal to the physics world.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace platform {

// A mesh Bullet reads over `corners` (three a triangle) through `indices` (0, 1, 2, ...); both must
// outlive it.
std::unique_ptr<btTriangleIndexVertexArray> make_corner_mesh(std::span<const glm::vec3> corners,
                                                             std::span<int> indices);

// The shape over `mesh`, made of `corners` as above, which must outlive it.
std::unique_ptr<btCollisionShape> make_static_mesh_shape(btTriangleIndexVertexArray& mesh,
                                                         std::span<const glm::vec3> corners);

// What a static mesh's shape holds that answers queries (local bounds, quantization, tree nodes and
// subtree headers), as bytes, built by Bullet's constructor (`bullets_own`) or by the one above.
// Equal bytes, same tree: the tests compare the two.
std::vector<std::uint8_t> static_mesh_tree_image(std::span<const glm::vec3> positions,
                                                 std::span<const std::uint32_t> indices, bool bullets_own);

}  // namespace platform
