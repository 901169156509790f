#include "platform/physics/mesh_tree.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// Every float below is worked out by the same operations, in the same order, as Bullet 3.24's
// btTriangleMeshShape::recalcLocalAabb, btOptimizedBvh::build and btQuantizedBvh::buildTree, so the
// tree is the same bit for bit; only what Bullet works out again and again is kept instead.
class QuickTree : public btOptimizedBvh {
  public:
    // A triangle's box before quantization, as Bullet's leaf callback widens it.
    struct Box {
        btVector3 min;
        btVector3 max;
    };

    void build_quickly(const std::vector<Box>& boxes, const btVector3& bounds_min,
                       const btVector3& bounds_max) {
        setQuantizationValues(bounds_min, bounds_max);
        leaves_.resize(boxes.size());
        nodes_.resize(boxes.size());
        merge_bounds_.resize(boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            btQuantizedBvhNode& node = nodes_[i];
            quantize(&node.m_quantizedAabbMin[0], boxes[i].min, 0);
            quantize(&node.m_quantizedAabbMax[0], boxes[i].max, 1);
            node.m_escapeIndexOrTriangleIndex = static_cast<int>(i);  // one part: part id 0
            // What buildTree reads of a leaf: its unquantized centre, and its box quantized once
            // more for the parents' boxes.
            const btVector3 low = unQuantize(&node.m_quantizedAabbMin[0]);
            const btVector3 high = unQuantize(&node.m_quantizedAabbMax[0]);
            Leaf& leaf = leaves_[i];
            const btVector3 centre = btScalar(0.5) * (high + low);
            leaf.centre[0] = centre.x();
            leaf.centre[1] = centre.y();
            leaf.centre[2] = centre.z();
            leaf.triangle = static_cast<int>(i);
            quantize(merge_bounds_[i].min, low, 0);
            quantize(merge_bounds_[i].max, high, 1);
        }
        quantize(empty_.min, m_bvhAabbMax, 0);
        quantize(empty_.max, m_bvhAabbMin, 1);
        m_useQuantization = true;
        m_quantizedContiguousNodes.resize(2 * static_cast<int>(boxes.size()));
        m_curNodeIndex = 0;
        build_range(0, static_cast<int>(boxes.size()));
        if (m_SubtreeHeaders.size() == 0) {
            btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
            subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
            subtree.m_rootNodeIndex = 0;
            subtree.m_subtreeSize = m_quantizedContiguousNodes[0].isLeafNode()
                                        ? 1
                                        : m_quantizedContiguousNodes[0].getEscapeIndex();
        }
        m_subtreeHeaderCount = m_SubtreeHeaders.size();
        leaves_ = {};
        nodes_ = {};
        merge_bounds_ = {};
    }

    // The bytes of what answers queries: quantization, nodes in use, subtree headers.
    void append_image(std::vector<std::uint8_t>& out) const {
        const auto put = [&out](const void* data, std::size_t size) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            out.insert(out.end(), bytes, bytes + size);
        };
        const auto put_vector = [&put](const btVector3& v) {
            put(&v.x(), sizeof(btScalar));
            put(&v.y(), sizeof(btScalar));
            put(&v.z(), sizeof(btScalar));
        };
        put_vector(m_bvhAabbMin);
        put_vector(m_bvhAabbMax);
        put_vector(m_bvhQuantization);
        put(&m_curNodeIndex, sizeof m_curNodeIndex);
        put(&m_traversalMode, sizeof m_traversalMode);
        for (int i = 0; i < m_curNodeIndex; ++i) {
            const btQuantizedBvhNode& n = m_quantizedContiguousNodes[i];
            put(n.m_quantizedAabbMin, sizeof n.m_quantizedAabbMin);
            put(n.m_quantizedAabbMax, sizeof n.m_quantizedAabbMax);
            put(&n.m_escapeIndexOrTriangleIndex, sizeof n.m_escapeIndexOrTriangleIndex);
        }
        put(&m_subtreeHeaderCount, sizeof m_subtreeHeaderCount);
        for (int i = 0; i < m_SubtreeHeaders.size(); ++i) {
            const btBvhSubtreeInfo& s = m_SubtreeHeaders[i];
            put(s.m_quantizedAabbMin, sizeof s.m_quantizedAabbMin);
            put(s.m_quantizedAabbMax, sizeof s.m_quantizedAabbMax);
            put(&s.m_rootNodeIndex, sizeof s.m_rootNodeIndex);
            put(&s.m_subtreeSize, sizeof s.m_subtreeSize);
        }
    }

  private:
    struct Bounds {
        unsigned short min[3];
        unsigned short max[3];
    };
    // Moved as Bullet moves its leaf nodes; 16 bytes, so a split pass stays in cache and a swap is
    // one move.
    struct Leaf {
        btScalar centre[3];
        int triangle;
    };

    btVector3 centre(int i) const {
        const Leaf& l = leaves_[static_cast<std::size_t>(i)];
        return {l.centre[0], l.centre[1], l.centre[2]};
    }

    // buildTree of the leaves [start, end); returns their merged boxes (the parent's share).
    Bounds build_range(int start, int end) {
        const int count = end - start;
        const int node = m_curNodeIndex;
        if (count == 1) {
            const auto triangle = static_cast<std::size_t>(leaves_[static_cast<std::size_t>(start)].triangle);
            m_quantizedContiguousNodes[node] = nodes_[triangle];
            ++m_curNodeIndex;
            return merge_bounds_[triangle];
        }
        // calcSplittingAxis; sortAndCalcSplittingIndex works the same means out again.
        btVector3 means(btScalar(0.), btScalar(0.), btScalar(0.));
        for (int i = start; i < end; ++i) {
            means += centre(i);
        }
        means *= (btScalar(1.) / (btScalar)count);
        btVector3 variance(btScalar(0.), btScalar(0.), btScalar(0.));
        for (int i = start; i < end; ++i) {
            btVector3 diff2 = centre(i) - means;
            diff2 = diff2 * diff2;
            variance += diff2;
        }
        variance *= (btScalar(1.) / ((btScalar)count - 1));
        const int axis = variance.maxAxis();
        const btScalar split_value = means[axis];
        int split = start;
        for (int i = start; i < end; ++i) {
            if (leaves_[static_cast<std::size_t>(i)].centre[axis] > split_value) {
                std::swap(leaves_[static_cast<std::size_t>(i)], leaves_[static_cast<std::size_t>(split)]);
                ++split;
            }
        }
        const int third = count / 3;
        if (split <= start + third || split >= end - 1 - third) {
            split = start + (count >> 1);
        }

        ++m_curNodeIndex;
        const int left = m_curNodeIndex;
        Bounds merged = build_range(start, split);
        const int right = m_curNodeIndex;
        const Bounds other = build_range(split, end);
        btQuantizedBvhNode& inner = m_quantizedContiguousNodes[node];
        for (int k = 0; k < 3; ++k) {
            merged.min[k] = std::min(merged.min[k], other.min[k]);
            merged.max[k] = std::max(merged.max[k], other.max[k]);
            inner.m_quantizedAabbMin[k] = std::min(empty_.min[k], merged.min[k]);
            inner.m_quantizedAabbMax[k] = std::max(empty_.max[k], merged.max[k]);
        }
        const int escape = m_curNodeIndex - node;
        if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) {
            updateSubtreeHeaders(left, right);
        }
        inner.m_escapeIndexOrTriangleIndex = -escape;
        return merged;
    }

    std::vector<Leaf> leaves_;
    std::vector<btQuantizedBvhNode> nodes_;  // by triangle
    std::vector<Bounds> merge_bounds_;       // by triangle: its share of its parents' boxes
    Bounds empty_{};                         // an inner node's box before its leaves widen it
};

// One pass over the triangles: each one's box as Bullet's leaf callback makes it, and the mesh's
// bounds as recalcLocalAabb finds them (the first vertex furthest along each axis, margin 0).
struct BoxPass {
    std::vector<QuickTree::Box> boxes;
    btScalar high[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    btScalar low[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};  // of -x, as the support search
    btScalar high_at[3] = {0, 0, 0};
    btScalar low_at[3] = {0, 0, 0};
    bool finite = true;

    explicit BoxPass(std::span<const glm::vec3> corners) {
        boxes.reserve(corners.size() / 3);
        for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
            // As Bullet reads a vertex: each coordinate times the mesh's scaling of 1.
            const btVector3 triangle[3] = {{corners[t].x, corners[t].y, corners[t].z},
                                           {corners[t + 1].x, corners[t + 1].y, corners[t + 1].z},
                                           {corners[t + 2].x, corners[t + 2].y, corners[t + 2].z}};
            add(triangle);
        }
    }

    void add(const btVector3* triangle) {
        btVector3 box_min(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
        btVector3 box_max(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
        for (int v = 0; v < 3; ++v) {
            const btVector3& p = triangle[v];
            box_min.setMin(p);
            box_max.setMax(p);
            for (int k = 0; k < 3; ++k) {
                if (!std::isfinite(p[k])) {
                    finite = false;
                }
                if (p[k] > high[k]) {
                    high[k] = p[k];
                    high_at[k] = p[k];
                }
                if (-p[k] > low[k]) {
                    low[k] = -p[k];
                    low_at[k] = p[k];
                }
            }
        }
        const btScalar min_dimension = btScalar(0.002);
        const btScalar min_half_dimension = btScalar(0.001);
        for (int k = 0; k < 3; ++k) {
            if (box_max[k] - box_min[k] < min_dimension) {
                box_max[k] = box_max[k] + min_half_dimension;
                box_min[k] = box_min[k] - min_half_dimension;
            }
        }
        boxes.push_back({box_min, box_max});
    }
};

// Owns the tree it was given: Bullet's shape frees only trees it built itself.
class QuickTreeMeshShape : public btBvhTriangleMeshShape {
  public:
    QuickTreeMeshShape(btTriangleIndexVertexArray& mesh, std::unique_ptr<QuickTree> tree)
        : btBvhTriangleMeshShape(&mesh, true, false), tree_(std::move(tree)) {
        setOptimizedBvh(tree_.get());
    }

  private:
    std::unique_ptr<QuickTree> tree_;
};

}  // namespace

std::unique_ptr<btTriangleIndexVertexArray> make_corner_mesh(std::span<const glm::vec3> corners,
                                                             std::span<int> indices) {
    static_assert(sizeof(glm::vec3) == 3 * sizeof(btScalar), "corners are read as packed btScalar triples");
    // Bullet reads both through non-const pointers but never writes them.
    auto* vertices = const_cast<btScalar*>(&corners.data()->x);
    return std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices.size() / 3), indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(corners.size()), vertices, static_cast<int>(sizeof(glm::vec3)));
}

std::unique_ptr<btCollisionShape> make_static_mesh_shape(btTriangleIndexVertexArray& mesh,
                                                         std::span<const glm::vec3> corners) {
    const BoxPass pass(corners);
    const btVector3 one(1, 1, 1);
    if (!pass.finite || pass.boxes.empty() || mesh.getNumSubParts() != 1 ||
        (mesh.getScaling() - one).length2() != 0) {
        // Beyond what the quick build follows: Bullet's own.
        return std::make_unique<btBvhTriangleMeshShape>(&mesh, true, true);
    }
    btVector3 bounds_min;
    btVector3 bounds_max;
    const btScalar margin = btScalar(0.);  // a concave shape's
    for (int k = 0; k < 3; ++k) {
        bounds_max[k] = pass.high_at[k] + margin;
        bounds_min[k] = pass.low_at[k] - margin;
    }
    // Bullet's shape takes premade bounds instead of walking the mesh for them.
    mesh.setPremadeAabb(bounds_min, bounds_max);
    auto tree = std::make_unique<QuickTree>();
    tree->build_quickly(pass.boxes, bounds_min, bounds_max);
    return std::make_unique<QuickTreeMeshShape>(mesh, std::move(tree));
}

std::vector<std::uint8_t> static_mesh_tree_image(std::span<const glm::vec3> positions,
                                                 std::span<const std::uint32_t> indices, bool bullets_own) {
    std::vector<glm::vec3> corners;
    for (const std::uint32_t index : indices) {
        corners.push_back(positions[index]);
    }
    std::vector<std::uint8_t> image;
    const auto put_bounds = [&image](const btTriangleMeshShape& shape) {
        for (const btVector3* v : {&shape.getLocalAabbMin(), &shape.getLocalAabbMax()}) {
            for (int k = 0; k < 3; ++k) {
                const btScalar c = (*v)[k];
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(&c);
                image.insert(image.end(), bytes, bytes + sizeof c);
            }
        }
    };
    if (bullets_own) {
        // The mesh and shape as the physics world made them before: btTriangleMesh holding every
        // triangle's corners, then btBvhTriangleMeshShape(mesh, true, true), on a tree whose members
        // can be read.
        btTriangleMesh mesh(true, false);
        for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
            const auto at = [&](std::size_t k) {
                return btVector3(corners[k].x, corners[k].y, corners[k].z);
            };
            mesh.addTriangle(at(t), at(t + 1), at(t + 2), false);
        }
        const btBvhTriangleMeshShape shape(&mesh, true, false);
        put_bounds(shape);
        QuickTree tree;
        tree.build(&mesh, true, shape.getLocalAabbMin(), shape.getLocalAabbMax());
        tree.append_image(image);
        return image;
    }
    std::vector<int> order(corners.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    const auto mesh = make_corner_mesh(corners, order);
    const std::unique_ptr<btCollisionShape> shape = make_static_mesh_shape(*mesh, corners);
    const auto& made = static_cast<const btBvhTriangleMeshShape&>(*shape);
    put_bounds(made);
    const auto* tree =
        dynamic_cast<const QuickTree*>(const_cast<btBvhTriangleMeshShape&>(made).getOptimizedBvh());
    if (tree == nullptr) {
        return image;  // Bullet built it: no image of ours to compare
    }
    tree->append_image(image);
    return image;
}

}  // namespace platform
