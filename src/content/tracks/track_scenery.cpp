// The scenery of a circuit. Sections:
//   1. Distances to the road and the terrain
//   2. Meshes of the things beside the road
//   3. Along the road: kerbs, rails, tyre walls, boards
//   4. By the finish: gantry, grandstand, pit building
//   5. Trees
//   6. Materials, sun and sky
//   7. Into the scene
#include "content/tracks/track_scenery.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <numbers>
#include <random>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/materials/track_textures.h"
#include "content/tracks/minimap_markers.h"
#include "content/tracks/start_lights.h"
#include "content/tracks/track_scene.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine.h"
#include "platform/render/directional_light.h"
#include "platform/render/instanced_mesh_renderer.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sky.h"

namespace content {
namespace {

using platform::Mesh;

std::shared_ptr<const Mesh> shared(Mesh mesh) {
    return std::make_shared<const Mesh>(std::move(mesh));
}

// ---- 1. Distances to the road and the terrain ---------------------------------------------------

// The road's centre as a coarse polyline, for "how far is this point from the road".
struct RoadDistance {
    float distance = 1e9f;  // horizontal
    float height = 0.0f;    // of the road there
};

// Every third centre sample starts a segment of the polyline.
constexpr std::size_t road_step = 3;

// Distance to segment `i` (a sample index), written once for both searches below so that they
// give the same answer to the last bit.
void try_segment(const std::vector<CentreSample>& s, std::size_t i, glm::vec2 p, RoadDistance& best,
                 std::size_t& best_i) {
    const CentreSample& a = s[i];
    const CentreSample& b = s[(i + road_step) % s.size()];
    const glm::vec2 a2{a.position.x, a.position.z};
    const glm::vec2 ab = glm::vec2(b.position.x, b.position.z) - a2;
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    const float t = std::clamp(glm::dot(p - a2, ab) / len2, 0.0f, 1.0f);
    const float d = glm::length(p - (a2 + ab * t));
    // Ties go to the first segment of the lap, as a walk in lap order finds it.
    if (d < best.distance || (d == best.distance && i < best_i)) {
        best.distance = d;
        best.height = a.position.y + (b.position.y - a.position.y) * t;
        best_i = i;
    }
}

RoadDistance road_distance(const BuiltTrack& track, float x, float z) {
    const auto& s = track.centreline->samples();
    RoadDistance best;
    std::size_t best_i = s.size();
    for (std::size_t i = 0; i < s.size(); i += road_step) {
        try_segment(s, i, {x, z}, best, best_i);
    }
    return best;
}

// The same answer as road_distance, from a grid of the segments: the scenery asks it for every
// vertex of the land and every tree it tries, which a walk of the whole lap made the largest part
// of building a circuit's scenery.
class RoadIndex {
  public:
    explicit RoadIndex(const BuiltTrack& track) : track_(track), samples_(track.centreline->samples()) {
        lo_ = glm::vec2(1e9f);
        glm::vec2 hi(-1e9f);
        for (const auto& c : samples_) {
            lo_ = glm::min(lo_, glm::vec2(c.position.x, c.position.z));
            hi = glm::max(hi, glm::vec2(c.position.x, c.position.z));
        }
        lo_ -= glm::vec2(reach);
        hi += glm::vec2(reach);
        nx_ = static_cast<int>((hi.x - lo_.x) / cell) + 1;
        nz_ = static_cast<int>((hi.y - lo_.y) / cell) + 1;
        cells_.resize(static_cast<std::size_t>(nx_ * nz_));
        for (std::size_t i = 0; i < samples_.size(); i += road_step) {
            const glm::vec3 a = samples_[i].position;
            const glm::vec3 b = samples_[(i + road_step) % samples_.size()].position;
            const int i0 = cell_x(std::min(a.x, b.x)), i1 = cell_x(std::max(a.x, b.x));
            const int j0 = cell_z(std::min(a.z, b.z)), j1 = cell_z(std::max(a.z, b.z));
            for (int j = j0; j <= j1; ++j) {
                for (int k = i0; k <= i1; ++k) cells_[static_cast<std::size_t>(j * nx_ + k)].push_back(i);
            }
        }
    }

    RoadDistance at(float x, float z) const {
        const int ci = static_cast<int>(std::floor((x - lo_.x) / cell));
        const int cj = static_cast<int>(std::floor((z - lo_.y) / cell));
        if (ci < 0 || cj < 0 || ci >= nx_ || cj >= nz_) {
            return road_distance(track_, x, z);
        }
        RoadDistance best;
        std::size_t best_i = samples_.size();
        const glm::vec2 p{x, z};
        // Rings of cells round the point's own; every cell of ring r + 1 lies at least r cells
        // away, so once the best is that near no farther ring can beat it.
        const auto visit = [&](int i, int j) {
            if (i < 0 || j < 0 || i >= nx_ || j >= nz_)
                return;
            for (const std::size_t k : cells_[static_cast<std::size_t>(j * nx_ + i)]) {
                try_segment(samples_, k, p, best, best_i);
            }
        };
        for (int r = 0; r <= std::max(nx_, nz_); ++r) {
            if (r == 0) {
                visit(ci, cj);
            }
            for (int i = ci - r; r > 0 && i <= ci + r; ++i) {
                visit(i, cj - r);
                visit(i, cj + r);
            }
            for (int j = cj - r + 1; r > 0 && j < cj + r; ++j) {
                visit(ci - r, j);
                visit(ci + r, j);
            }
            // Strictly nearer: a tie farther out could still belong to an earlier segment.
            if (best.distance < static_cast<float>(r) * cell)
                break;
        }
        return best;
    }

  private:
    static constexpr float cell = 25.0f;
    static constexpr float reach = 420.0f;  // past the farthest land and trees
    int cell_x(float x) const {
        return std::clamp(static_cast<int>(std::floor((x - lo_.x) / cell)), 0, nx_ - 1);
    }
    int cell_z(float z) const {
        return std::clamp(static_cast<int>(std::floor((z - lo_.y) / cell)), 0, nz_ - 1);
    }
    const BuiltTrack& track_;
    const std::vector<CentreSample>& samples_;
    glm::vec2 lo_{0.0f};
    int nx_ = 0, nz_ = 0;
    std::vector<std::vector<std::size_t>> cells_;
};

float edge_of(const BuiltTrack& track) {
    return track.layout.road_width * 0.5f + track.layout.verge_width;
}

float rolling(const TrackLook& look, float x, float z) {
    const float s = look.hill_seed * 13.7f;
    return look.relief * (0.55f * std::sin(x * 0.011f + s) * std::cos(z * 0.013f - s * 0.5f) +
                          0.30f * std::sin(x * 0.027f + z * 0.019f + s * 1.3f) +
                          0.15f * std::cos(x * 0.061f - z * 0.047f + s * 2.1f));
}

float land_height(const BuiltTrack& track, const TrackLook& look, float x, float z, const RoadDistance& r) {
    const float edge = edge_of(track);
    // Under the verge and a little beyond it the land sits just below the road; from there it
    // eases into the rolling land, which itself drifts towards the road's mean height.
    const float beside = r.height - 0.35f;
    const float t = std::clamp((r.distance - edge - 8.0f) / 70.0f, 0.0f, 1.0f);
    const float w = t * t * (3.0f - 2.0f * t);
    const float away =
        r.height + rolling(look, x, z) + look.relief * 0.4f * std::min(r.distance / 150.0f, 1.0f);
    return beside + (away - beside) * w;
}

struct Bounds2 {
    glm::vec2 lo{1e9f};
    glm::vec2 hi{-1e9f};
};

Bounds2 track_bounds(const BuiltTrack& track) {
    Bounds2 b;
    for (const auto& s : track.centreline->samples()) {
        b.lo = glm::min(b.lo, glm::vec2(s.position.x, s.position.z));
        b.hi = glm::max(b.hi, glm::vec2(s.position.x, s.position.z));
    }
    return b;
}

constexpr float terrain_margin = 260.0f;
constexpr float terrain_cell = 10.0f;
// The land comes in square tiles so that those behind the camera are not drawn; a tile is built
// only where it is near enough to the road to be seen before the fog and the hills take over.
constexpr int tile_cells = 10;
constexpr float terrain_reach = 300.0f;
// Farther than this from the road a tile has cells twice as large: seen at a glancing angle.
constexpr float fine_reach = 110.0f;

}  // namespace

std::vector<TerrainTile> terrain_tiles(const BuiltTrack& track, const TrackLook& look) {
    Bounds2 b = track_bounds(track);
    b.lo -= glm::vec2(terrain_margin);
    b.hi += glm::vec2(terrain_margin);
    const int tiles_x = static_cast<int>(std::ceil((b.hi.x - b.lo.x) / (terrain_cell * tile_cells)));
    const int tiles_z = static_cast<int>(std::ceil((b.hi.y - b.lo.y) / (terrain_cell * tile_cells)));
    const int nx = tiles_x * tile_cells + 1;
    const int nz = tiles_z * tile_cells + 1;
    const float edge = edge_of(track);
    const float tile_size = terrain_cell * static_cast<float>(tile_cells);
    const float half_diagonal = tile_size * 0.70711f;
    const RoadIndex roads(track);

    // 0: no tile, 1: fine, 2: coarse.
    std::vector<int> level(static_cast<std::size_t>(tiles_x * tiles_z), 0);
    const auto level_at = [&](int tx, int tz) {
        if (tx < 0 || tz < 0 || tx >= tiles_x || tz >= tiles_z)
            return 0;
        return level[static_cast<std::size_t>(tz * tiles_x + tx)];
    };
    for (int tz = 0; tz < tiles_z; ++tz) {
        for (int tx = 0; tx < tiles_x; ++tx) {
            const float cx = b.lo.x + (static_cast<float>(tx) + 0.5f) * tile_size;
            const float cz = b.lo.y + (static_cast<float>(tz) + 0.5f) * tile_size;
            const float nearest = roads.at(cx, cz).distance - half_diagonal;
            level[static_cast<std::size_t>(tz * tiles_x + tx)] =
                nearest > terrain_reach ? 0 : (nearest > fine_reach ? 2 : 1);
        }
    }

    // Heights and distances to the road on the fine lattice, only where a tile needs them.
    const std::size_t count = static_cast<std::size_t>(nx * nz);
    std::vector<float> h(count, 0.0f);
    std::vector<float> road(count, 1e9f);
    std::vector<char> known(count, 0);
    const auto at_lattice = [nx](int i, int j) { return static_cast<std::size_t>(j * nx + i); };
    const auto point = [&](int i, int j) {
        return glm::vec2(b.lo.x + static_cast<float>(i) * terrain_cell,
                         b.lo.y + static_cast<float>(j) * terrain_cell);
    };
    const auto fill = [&](int i, int j) {
        const std::size_t k = at_lattice(i, j);
        if (known[k] != 0)
            return;
        const glm::vec2 p = point(i, j);
        const RoadDistance r = roads.at(p.x, p.y);
        h[k] = land_height(track, look, p.x, p.y, r);
        road[k] = r.distance;
        known[k] = 1;
    };
    for (int tz = 0; tz < tiles_z; ++tz) {
        for (int tx = 0; tx < tiles_x; ++tx) {
            const int l = level_at(tx, tz);
            if (l == 0)
                continue;
            for (int j = 0; j <= tile_cells; j += l) {
                for (int i = 0; i <= tile_cells; i += l) fill(tx * tile_cells + i, tz * tile_cells + j);
            }
            // A fine tile's edge towards a coarse neighbour follows the coarse tile's straight
            // lines, so that no crack opens between them.
            if (l != 1)
                continue;
            const auto straighten = [&](int i0, int j0, int di, int dj) {
                for (int s = 1; s < tile_cells; s += 2) {
                    const int i = i0 + di * s, j = j0 + dj * s;
                    fill(i - di, j - dj);
                    fill(i + di, j + dj);
                    h[at_lattice(i, j)] =
                        0.5f * (h[at_lattice(i - di, j - dj)] + h[at_lattice(i + di, j + dj)]);
                }
            };
            const int i0 = tx * tile_cells, j0 = tz * tile_cells;
            if (level_at(tx - 1, tz) == 2)
                straighten(i0, j0, 0, 1);
            if (level_at(tx + 1, tz) == 2)
                straighten(i0 + tile_cells, j0, 0, 1);
            if (level_at(tx, tz - 1) == 2)
                straighten(i0, j0, 1, 0);
            if (level_at(tx, tz + 1) == 2)
                straighten(i0, j0 + tile_cells, 1, 0);
        }
    }

    std::vector<TerrainTile> out;
    for (int tz = 0; tz < tiles_z; ++tz) {
        for (int tx = 0; tx < tiles_x; ++tx) {
            const int l = level_at(tx, tz);
            if (l == 0)
                continue;
            const int n = tile_cells / l + 1;
            const float step = terrain_cell * static_cast<float>(l);
            Mesh m;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const int gi = tx * tile_cells + i * l, gj = tz * tile_cells + j * l;
                    const auto at = [&](int di, int dj) {
                        const int ii = std::clamp(gi + di, 0, nx - 1), jj = std::clamp(gj + dj, 0, nz - 1);
                        return known[at_lattice(ii, jj)] != 0 ? h[at_lattice(ii, jj)] : h[at_lattice(gi, gj)];
                    };
                    const glm::vec3 normal =
                        glm::normalize(glm::vec3(at(-l, 0) - at(l, 0), 2.0f * step, at(0, -l) - at(0, l)));
                    const glm::vec2 p = point(gi, gj);
                    // One grass picture every 8 m.
                    m.add_vertex({p.x, h[at_lattice(gi, gj)], p.y}, normal, {p.x / 8.0f, p.y / 8.0f});
                }
            }
            const auto under_road = [&](int i, int j) {
                return road[at_lattice(tx * tile_cells + i * l, tz * tile_cells + j * l)] < edge - 1.0f;
            };
            for (int j = 0; j + 1 < n; ++j) {
                for (int i = 0; i + 1 < n; ++i) {
                    const auto a = static_cast<std::uint32_t>(j * n + i);
                    const auto bb = a + 1;
                    const auto c = a + static_cast<std::uint32_t>(n);
                    const auto d = c + 1;
                    // Land wholly under the road and its verges is never seen: left out, so that
                    // it costs nothing when a tile is drawn before the road.
                    // On a tight bend the road's band is not convex: a triangle whose corners are
                    // all under it may still reach out beyond it between them.
                    const auto hidden = [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
                        const glm::vec3 u = m.positions[p], v = m.positions[q], w = m.positions[r];
                        for (const glm::vec3 x :
                             {(u + v + w) / 3.0f, (u + v) * 0.5f, (v + w) * 0.5f, (w + u) * 0.5f}) {
                            if (roads.at(x.x, x.z).distance >= edge - 1.0f)
                                return false;
                        }
                        return true;
                    };
                    const bool ua = under_road(i, j), ub = under_road(i + 1, j);
                    const bool uc = under_road(i, j + 1), ud = under_road(i + 1, j + 1);
                    // Up is +Y: (a, c, b) has cross(c - a, b - a) pointing up for x right and z forward.
                    if (!(ua && uc && ub && hidden(a, c, bb)))
                        m.add_triangle(a, c, bb);
                    if (!(ub && uc && ud && hidden(bb, c, d)))
                        m.add_triangle(bb, c, d);
                }
            }
            if (!m.empty()) {
                out.push_back({"Terreno_" + std::to_string(tx) + "_" + std::to_string(tz), std::move(m)});
            }
        }
    }
    return out;
}

namespace {

// ---- 2. Meshes ----------------------------------------------------------------------------------

Mesh box_at(glm::vec3 size, glm::vec3 centre) {
    Mesh m = platform::make_box(size);
    for (auto& p : m.positions) p += centre;
    return m;
}

// A board facing -Z (the drivers coming along +Z), standing on y = 0; a picture on it reads left
// to right as they see it (the view has +X on its right).
Mesh board(glm::vec2 size, float lift, float u_repeat = 1.0f) {
    Mesh m;
    const glm::vec3 n{0.0f, 0.0f, -1.0f};
    const float w = size.x * 0.5f;
    const auto a = m.add_vertex({-w, lift, 0.0f}, n, {0.0f, 1.0f});
    const auto b = m.add_vertex({w, lift, 0.0f}, n, {u_repeat, 1.0f});
    const auto c = m.add_vertex({-w, lift + size.y, 0.0f}, n, {0.0f, 0.0f});
    const auto d = m.add_vertex({w, lift + size.y, 0.0f}, n, {u_repeat, 0.0f});
    m.add_triangle(a, c, b);
    m.add_triangle(b, c, d);
    return m;
}

// The track's frame at a distance: +X towards the track's left, +Y up, +Z along the road (level).
glm::mat4 frame_at(const BuiltTrack& track, float d, float lateral, float lift) {
    const CentreSample s = track.centreline->at(d);
    glm::vec3 forward = s.forward;
    forward.y = 0.0f;
    forward = glm::normalize(forward);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(s.left, 0.0f);
    m[1] = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    m[2] = glm::vec4(forward, 0.0f);
    m[3] = glm::vec4(s.position + s.left * lateral + glm::vec3(0.0f, lift, 0.0f), 1.0f);
    return m;
}

// Curvature (1 / radius) at a distance, positive when the road turns towards its left.
float curvature(const BuiltTrack& track, float d) {
    const CentreSample a = track.centreline->at(d - 4.0f);
    const CentreSample b = track.centreline->at(d + 4.0f);
    const float turn = std::asin(std::clamp(glm::dot(b.forward - a.forward, a.left), -1.0f, 1.0f));
    return turn / 8.0f;
}

// A strip along the road between two offsets to its left, `lift` above it, from d0 to d1.
void add_side_strip(Mesh& m, const BuiltTrack& track, float d0, float d1, float from, float to, float lift,
                    float v_per_metre) {
    const auto first = static_cast<std::uint32_t>(m.vertex_count());
    const int steps = std::max(1, static_cast<int>((d1 - d0) / 2.0f));
    for (int i = 0; i <= steps; ++i) {
        const float d = d0 + (d1 - d0) * static_cast<float>(i) / static_cast<float>(steps);
        const CentreSample s = track.centreline->at(d);
        const glm::vec3 up = glm::normalize(glm::cross(s.forward, s.left));
        const glm::vec3 y{0.0f, lift, 0.0f};
        m.add_vertex(s.position + s.left * from + y, up, {0.0f, d * v_per_metre});
        m.add_vertex(s.position + s.left * to + y, up, {1.0f, d * v_per_metre});
    }
    for (int i = 0; i < steps; ++i) {
        const auto a = first + static_cast<std::uint32_t>(2 * i);
        const auto b = a + 1, c = a + 2, dd = a + 3;
        // Faces up whichever way round the offsets are: cross(left, forward) points down.
        if (to > from) {
            m.add_triangle(a, c, b);
            m.add_triangle(b, c, dd);
        } else {
            m.add_triangle(a, b, c);
            m.add_triangle(b, dd, c);
        }
    }
}

Mesh tree_crown(TreeKind kind) {
    Mesh m;
    switch (kind) {
        case TreeKind::broadleaf: {
            // Twenty faces a ball: thousands of trees go through the vertex stage every frame.
            Mesh ball = platform::make_faceted_sphere(1.0f, 0);
            platform::append_transformed(m, ball, glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 4.6f, 0.0f}), {2.6f, 2.3f, 2.6f}));
            platform::append_transformed(m, ball, glm::scale(glm::translate(glm::mat4(1.0f), {0.9f, 3.8f, 0.5f}), {1.7f, 1.5f, 1.7f}));
            break;
        }
        case TreeKind::pine: {
            Mesh low = platform::make_cone(2.2f, 4.5f, 7);
            Mesh high = platform::make_cone(1.5f, 3.6f, 7);
            platform::append_transformed(m, low, glm::translate(glm::mat4(1.0f), {0.0f, 1.6f, 0.0f}));
            platform::append_transformed(m, high, glm::translate(glm::mat4(1.0f), {0.0f, 4.4f, 0.0f}));
            break;
        }
        case TreeKind::bush: {
            Mesh ball = platform::make_faceted_sphere(1.0f, 0);
            platform::append_transformed(m, ball, glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 0.55f, 0.0f}), {1.2f, 0.8f, 1.1f}));
            break;
        }
    }
    return m;
}

Mesh tree_trunk(TreeKind kind) {
    if (kind == TreeKind::bush) {
        return {};
    }
    const float height = kind == TreeKind::pine ? 2.2f : 3.4f;
    Mesh m = platform::make_cylinder(kind == TreeKind::pine ? 0.2f : 0.24f, height, 6, false);
    for (auto& p : m.positions) p.y += height * 0.5f;
    return m;
}

// Three tyres on top of one another, along Y from the ground, their fronts towards +X: the backs
// stand in the barrier and are never seen, so only the front halves are built.
Mesh tyre_stack() {
    Mesh m;
    constexpr int segments = 5;
    constexpr float radius = 0.32f;
    constexpr float pi = std::numbers::pi_v<float>;
    const auto around = [](int i) {
        return -0.5f * pi + pi * static_cast<float>(i) / static_cast<float>(segments);
    };
    for (int t = 0; t < 3; ++t) {
        const float y0 = 0.01f + 0.36f * static_cast<float>(t);
        const float y1 = y0 + 0.34f;
        const auto first = static_cast<std::uint32_t>(m.vertex_count());
        for (int i = 0; i <= segments; ++i) {
            const glm::vec3 n{std::cos(around(i)), 0.0f, std::sin(around(i))};
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            m.add_vertex(n * radius + glm::vec3(0.0f, y0, 0.0f), n, {u, 0.0f});
            m.add_vertex(n * radius + glm::vec3(0.0f, y1, 0.0f), n, {u, 1.0f});
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = first + static_cast<std::uint32_t>(2 * i);
            m.add_triangle(a, a + 1, a + 2);
            m.add_triangle(a + 1, a + 3, a + 2);
        }
    }
    // The top of the last tyre, a half disc.
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    const float top = 0.01f + 0.36f * 2.0f + 0.34f;
    const auto centre = m.add_vertex({0.0f, top, 0.0f}, up, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        m.add_vertex({radius * std::cos(around(i)), top, radius * std::sin(around(i))}, up, {0.5f, 0.5f});
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = centre + 1u + static_cast<std::uint32_t>(i);
        m.add_triangle(centre, a + 1, a);
    }
    return m;
}

// ---- 3. Along the road ---------------------------------------------------------------------------

struct Bend {
    float start = 0.0f;
    float end = 0.0f;
    float peak = 0.0f;  // curvature, signed
};

std::vector<Bend> bends_of(const BuiltTrack& track, float min_curvature) {
    std::vector<Bend> out;
    const float lap = track.lap_length;
    bool in = false;
    Bend current;
    for (float d = 0.0f; d < lap; d += 2.0f) {
        const float k = curvature(track, d);
        if (std::fabs(k) >= min_curvature) {
            if (!in || (k > 0.0f) != (current.peak > 0.0f)) {
                if (in) out.push_back(current);
                current = {d, d, k};
                in = true;
            }
            current.end = d + 2.0f;
            if (std::fabs(k) > std::fabs(current.peak)) current.peak = k;
        } else if (in) {
            out.push_back(current);
            in = false;
        }
    }
    if (in) out.push_back(current);
    // A bend across the line is one bend.
    if (out.size() > 1 && out.front().start <= 0.0f && out.back().end >= lap - 2.0f &&
        (out.front().peak > 0.0f) == (out.back().peak > 0.0f)) {
        out.front().start = out.back().start - lap;
        if (std::fabs(out.back().peak) > std::fabs(out.front().peak)) out.front().peak = out.back().peak;
        out.pop_back();
    }
    return out;
}

void add_along_the_road(TrackScenery& sc, const BuiltTrack& track, const std::string& code) {
    const float half = track.layout.road_width * 0.5f;
    const float edge = edge_of(track);
    // Kerbs inside and outside every bend tighter than 120 m, a little longer than the bend.
    Mesh kerbs;
    for (const Bend& b : bends_of(track, 1.0f / 120.0f)) {
        const float d0 = b.start - 6.0f;
        const float d1 = b.end + 6.0f;
        add_side_strip(kerbs, track, d0, d1, half - 1.0f, half + 0.15f, 0.025f, 1.0f / 2.4f);
        add_side_strip(kerbs, track, d0, d1, -half + 1.0f, -half - 0.15f, 0.025f, 1.0f / 2.4f);
    }
    if (!kerbs.empty()) {
        sc.parts.push_back({"Pianos", shared(std::move(kerbs)), "Material/Pista/" + code + "/Piano", false});
    }

    // Tyre walls on the outside of the sharp bends, set into the barrier's face; rails elsewhere
    // are the barrier's own texture.
    auto tyres = std::make_shared<std::vector<glm::mat4>>();
    for (const Bend& b : bends_of(track, 1.0f / 70.0f)) {
        const float side = b.peak > 0.0f ? -1.0f : 1.0f;  // away from the turn
        // The stack's front faces +X, the track's left: turned round when the wall is on the left.
        const glm::mat4 facing = glm::rotate(glm::mat4(1.0f), side > 0.0f ? std::numbers::pi_v<float> : 0.0f,
                                             glm::vec3(0.0f, 1.0f, 0.0f));
        for (float d = b.start - 10.0f; d <= b.end + 10.0f; d += 0.66f) {
            tyres->push_back(frame_at(track, d, side * (edge + 0.2f), -0.05f) * facing);
        }
    }
    if (!tyres->empty()) {
        sc.instanced.push_back({"MurosNeumaticos", shared(tyre_stack()), "Material/Pista/Neumaticos", tyres, true, 220.0f, 1.0f});
    }

    // Distance boards before the bends that follow a long straight: 150, 100 and 50 m out.
    const std::vector<Bend> heavy = bends_of(track, 1.0f / 60.0f);
    const std::vector<Bend> any = bends_of(track, 1.0f / 200.0f);
    const char* labels[3] = {"150", "100", "50"};
    const float gaps[3] = {150.0f, 100.0f, 50.0f};
    Mesh post = box_at({0.12f, 1.2f, 0.12f}, {0.0f, 0.6f, 0.05f});
    for (const Bend& b : heavy) {
        // The straight before it: no other bend in the 160 m ahead of its start.
        const bool straight_before = std::none_of(any.begin(), any.end(), [&](const Bend& o) {
            const float gap = b.start - o.end;
            return gap > 1.0f && gap < 160.0f;
        });
        if (!straight_before) continue;
        const float side = b.peak > 0.0f ? -1.0f : 1.0f;
        for (int i = 0; i < 3; ++i) {
            const glm::mat4 at = frame_at(track, b.start - gaps[i], side * (edge + 1.6f), 0.0f);
            const std::string material = "Material/Pista/Distancia_" + std::string(labels[i]);
            sc.parts.push_back({std::string("Cartel_") + labels[i], shared(board({1.3f, 0.9f}, 1.1f)), material, true, at});
            sc.parts.push_back({"Poste", shared(post), "Material/Pista/Poste", true, at});
        }
    }
}

// ---- 4. By the finish ----------------------------------------------------------------------------

void add_finish_area(TrackScenery& sc, const BuiltTrack& track, const std::string& code) {
    const float edge = edge_of(track);
    const float span = edge + 1.4f;
    // Outside: the side away from the middle of the circuit.
    const Bounds2 b = track_bounds(track);
    const glm::vec2 middle = (b.lo + b.hi) * 0.5f;
    const CentreSample s0 = track.centreline->at(0.0f);
    const float towards_middle = glm::dot(glm::vec2(s0.left.x, s0.left.z), middle - glm::vec2(s0.position.x, s0.position.z));
    const float outside = towards_middle > 0.0f ? -1.0f : 1.0f;
    const std::string m = "Material/Pista/" + code + "/";

    // Two gantries: a chequered banner over the line, and ahead of the grid the start lights on
    // a beam at 6.5 m, five lamps facing the cars.
    Mesh frame = box_at({0.5f, 7.2f, 0.5f}, {span, 3.6f, 0.0f});
    frame.append(box_at({0.5f, 7.2f, 0.5f}, {-span, 3.6f, 0.0f}));
    frame.append(box_at({2.0f * span + 0.5f, 0.9f, 0.6f}, {0.0f, 6.9f, 0.0f}));
    auto gantry = shared(std::move(frame));
    {
        const glm::mat4 at = frame_at(track, 0.0f, 0.0f, 0.0f);
        sc.parts.push_back({"PorticoMeta", gantry, m + "Pintura", true, at});
        sc.parts.push_back({"BanderaMeta", shared(board({2.0f * span - 0.6f, 1.0f}, 7.4f, 6.0f)), "Material/Pista/Bandera", false, at});
    }
    {
        const glm::mat4 at = frame_at(track, 46.0f, 0.0f, 0.0f);
        sc.parts.push_back({"Portico", gantry, m + "Pintura", true, at});
        sc.parts.push_back({"PorticoPanel", shared(box_at({4.6f, 1.0f, 0.3f}, {0.0f, 6.0f, -0.35f})), "Material/Pista/PanelNegro", true, at});
        for (int i = 0; i < 5; ++i) {
            const float x = -1.8f + 0.9f * static_cast<float>(i);
            const std::string name = "LuzArranque_" + std::to_string(i + 1);
            sc.parts.push_back({name, shared(box_at({0.5f, 0.5f, 0.1f}, {x, 6.0f, -0.55f})), "Material/Pista/LuzArranqueApagada", false, at});
            sc.start_lamps.push_back(name);
        }
    }

    // Grandstand outside the straight: ten stepped rows climbing away from the road, a back wall
    // and a roof on posts. `out` is the local X that points away from the road.
    {
        const float out = outside;
        const glm::mat4 at = frame_at(track, 12.0f, outside * (edge + 4.0f), 0.0f);
        const float length = 56.0f;
        Mesh seats;
        for (int row = 0; row < 10; ++row) {
            const float top = 0.6f + 0.45f * static_cast<float>(row + 1);
            seats.append(box_at({0.8f, top, length}, {out * (0.4f + 0.8f * static_cast<float>(row)), top * 0.5f, 0.0f}));
        }
        sc.parts.push_back({"Tribuna", shared(std::move(seats)), m + "Asientos", true, at});
        Mesh shell = box_at({0.4f, 9.0f, length}, {out * 8.4f, 4.5f, 0.0f});
        for (int i = 0; i <= 4; ++i) {
            const float z = -length * 0.5f + length * static_cast<float>(i) / 4.0f;
            shell.append(box_at({0.25f, 3.0f, 0.25f}, {out * 0.3f, 7.5f, z}));
        }
        sc.parts.push_back({"TribunaMuro", shared(std::move(shell)), "Material/Pista/Hormigon", true, at});
        sc.parts.push_back({"TribunaTecho", shared(box_at({9.4f, 0.25f, length + 2.0f}, {out * 4.3f, 9.1f, 0.0f})),
                            m + "Techo", true, at});
    }

    // Pit building inside the straight: a long low block with windows towards the track.
    {
        const float out = -outside;
        const glm::mat4 at = frame_at(track, 40.0f, -outside * (edge + 6.0f), 0.0f);
        const float length = 60.0f;
        sc.parts.push_back({"Boxes", shared(box_at({10.0f, 4.6f, length}, {out * 5.0f, 2.3f, 0.0f})),
                            "Material/Pista/Hormigon", true, at});
        // The window band on the face towards the road, a touch in front of the wall.
        Mesh front;
        const glm::vec3 n{-out, 0.0f, 0.0f};
        const float x = -out * 0.03f;
        const auto a = front.add_vertex({x, 0.4f, -length * 0.5f}, n, {0.0f, 1.0f});
        const auto bb = front.add_vertex({x, 0.4f, length * 0.5f}, n, {length / 4.0f, 1.0f});
        const auto c = front.add_vertex({x, 4.2f, -length * 0.5f}, n, {0.0f, 0.0f});
        const auto d = front.add_vertex({x, 4.2f, length * 0.5f}, n, {length / 4.0f, 0.0f});
        if (n.x > 0.0f) {
            front.add_triangle(a, c, bb);
            front.add_triangle(bb, c, d);
        } else {
            front.add_triangle(a, bb, c);
            front.add_triangle(bb, d, c);
        }
        sc.parts.push_back({"BoxesVentanas", shared(std::move(front)), "Material/Pista/Ventanas", false, at});
        sc.parts.push_back({"BoxesTecho", shared(box_at({11.0f, 0.3f, length + 1.0f}, {out * 5.0f, 4.75f, 0.0f})),
                            m + "Techo", true, at});
    }
}

// Checkpoint signs: a banner across the road under each segment marker (the marker is 5 m up).
void add_checkpoint_signs(TrackScenery& sc, const BuiltTrack& track) {
    const float span = edge_of(track) + 0.4f;
    for (const TrackObject* marker : track.objects_of(TrackObjectKind::segment_marker)) {
        std::vector<SceneryPart> parts;
        parts.push_back({"Letrero", shared(board({2.0f * span, 1.4f}, 0.0f)), "Material/Pista/Checkpoint", false});
        Mesh posts = box_at({0.3f, 6.4f, 0.3f}, {span, -5.0f + 3.2f, 0.0f});
        posts.append(box_at({0.3f, 6.4f, 0.3f}, {-span, -5.0f + 3.2f, 0.0f}));
        posts.append(box_at({2.0f * span, 0.25f, 0.25f}, {0.0f, 1.5f, 0.1f}));
        parts.push_back({"Postes", shared(std::move(posts)), "Material/Pista/Poste", true});
        sc.under[marker->name] = std::move(parts);
    }
}

// ---- 5. Trees ------------------------------------------------------------------------------------

void add_trees(TrackScenery& sc, const BuiltTrack& track, const TrackLook& look) {
    std::mt19937 random(static_cast<std::uint32_t>(look.hill_seed * 1000.0f) + 17u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Bounds2 b = track_bounds(track);
    b.lo -= glm::vec2(terrain_margin - 20.0f);
    b.hi += glm::vec2(terrain_margin - 20.0f);
    const float edge = edge_of(track);
    const CentreSample finish = track.centreline->at(20.0f);
    const std::size_t kinds = look.tree_kinds.size();
    const std::size_t tints = look.foliage.size();
    std::vector<std::vector<glm::mat4>> crowns(kinds * tints);
    std::vector<std::vector<glm::mat4>> trunks(kinds);
    const RoadIndex roads(track);
    int placed = 0;
    for (int attempt = 0; attempt < look.trees * 12 && placed < look.trees; ++attempt) {
        const float x = b.lo.x + unit(random) * (b.hi.x - b.lo.x);
        const float z = b.lo.y + unit(random) * (b.hi.y - b.lo.y);
        const RoadDistance r = roads.at(x, z);
        // Never on the road, the verge or the run-off; denser away from the track, in groves.
        if (r.distance < edge + 9.0f) continue;
        const float grove = 0.5f + 0.5f * std::sin(x * 0.031f + look.hill_seed) * std::sin(z * 0.027f - look.hill_seed);
        const float wanted = std::clamp((r.distance - edge) / 60.0f, 0.25f, 1.0f) * (0.25f + 0.75f * grove);
        if (unit(random) > wanted) continue;
        if (glm::distance(glm::vec2(x, z), glm::vec2(finish.position.x, finish.position.z)) < 90.0f &&
            r.distance < 45.0f) {
            continue;  // the stands and the pits
        }
        const std::size_t kind = static_cast<std::size_t>(unit(random) * static_cast<float>(kinds)) % kinds;
        const std::size_t tint = static_cast<std::size_t>(unit(random) * static_cast<float>(tints)) % tints;
        const float scale = 0.75f + 0.6f * unit(random);
        const float y = land_height(track, look, x, z, r) - 0.1f;
        glm::mat4 place = glm::translate(glm::mat4(1.0f), {x, y, z});
        place = glm::rotate(place, unit(random) * 6.2831853f, glm::vec3(0.0f, 1.0f, 0.0f));
        place = glm::scale(place, glm::vec3(scale, scale * (0.85f + 0.3f * unit(random)), scale));
        crowns[kind * tints + tint].push_back(place);
        trunks[kind].push_back(place);
        ++placed;
    }
    static constexpr const char* kNames[] = {"Frondoso", "Pino", "Arbusto"};
    for (std::size_t k = 0; k < kinds; ++k) {
        const TreeKind kind = look.tree_kinds[k];
        const char* name = kNames[static_cast<int>(kind)];
        auto crown_mesh = shared(tree_crown(kind));
        for (std::size_t t = 0; t < tints; ++t) {
            auto& places = crowns[k * tints + t];
            if (places.empty()) continue;
            sc.instanced.push_back({std::string("Arboles_") + name + "_" + std::to_string(t), crown_mesh,
                                    "Material/Pista/" + look.code + "/Follaje_" + std::to_string(t),
                                    std::make_shared<const std::vector<glm::mat4>>(std::move(places)), true, 320.0f, 0.4f});
        }
        Mesh trunk = tree_trunk(kind);
        if (!trunk.empty() && !trunks[k].empty()) {
            sc.instanced.push_back({std::string("Troncos_") + name, shared(std::move(trunk)), "Material/Pista/Tronco",
                                    std::make_shared<const std::vector<glm::mat4>>(std::move(trunks[k])), true, 200.0f, 0.4f});
        }
    }
}

// ---- 6. Materials, sun and sky -------------------------------------------------------------------

platform::Material plain(glm::vec3 colour, float specular = 0.05f) {
    platform::Material m;
    m.colour = glm::vec4(colour, 1.0f);
    m.specular = specular;
    m.shininess = 12.0f;
    return m;
}

platform::Material textured(const std::string& picture, glm::vec3 tint = glm::vec3(1.0f), float detail = 0.0f) {
    platform::Material m = plain(tint);
    m.texture = picture;
    m.detail_scale = detail;
    return m;
}

// The noise-made ground pictures: the slowest part of the scenery to make, and needing nothing else
// of it, so they are drawn on a second core while the land and the trees are laid out.
std::map<std::string, platform::Picture> ground_pictures(const TrackLook& look) {
    const std::string t = "Texturas/Pista/" + look.code + "/";
    const auto seed = static_cast<std::uint32_t>(look.hill_seed * 97.0f) + 5u;
    std::map<std::string, platform::Picture> pictures;
    pictures[t + "Hierba"] = grass_picture(look.grass, look.grass_dry, seed);
    pictures[t + "Arcen"] = sand_picture(look.verge, seed + 1u);
    pictures["Texturas/Pista/Asfalto"] = asphalt_picture(11u);
    return pictures;
}

void add_materials(TrackScenery& sc, const TrackLook& look) {
    const std::string code = look.code;
    const std::string m = "Material/Pista/" + code + "/";
    const std::string t = "Texturas/Pista/" + code + "/";
    sc.pictures["Texturas/Pista/Piano"] = kerb_picture();
    sc.pictures["Texturas/Pista/Meta"] = chequer_picture();
    sc.pictures["Texturas/Pista/Baranda"] = guard_rail_picture();
    sc.pictures["Texturas/Pista/Ventanas"] = windows_picture();
    sc.pictures["Texturas/Pista/Checkpoint"] =
        sign_picture("CHECKPOINT", {1.0f, 0.71f, 0.0f}, {0.08f, 0.08f, 0.1f}, 512, 64);
    for (const char* label : {"150", "100", "50"}) {
        sc.pictures[std::string("Texturas/Pista/Distancia_") + label] =
            sign_picture(label, {0.96f, 0.96f, 0.94f}, {0.1f, 0.1f, 0.12f}, 128, 96);
        sc.materials[std::string("Material/Pista/Distancia_") + label] =
            textured(std::string("Texturas/Pista/Distancia_") + label);
    }

    sc.materials[m + "Terreno"] = textured(t + "Hierba", glm::vec3(1.0f), 1.0f / 24.0f);
    sc.materials[m + "Arcen"] = textured(t + "Arcen", glm::vec3(1.0f));
    sc.materials[m + "Asfalto"] = textured("Texturas/Pista/Asfalto");
    sc.materials[m + "Piano"] = textured("Texturas/Pista/Piano");
    sc.materials[m + "Meta"] = textured("Texturas/Pista/Meta");
    sc.materials[m + "Baranda"] = textured("Texturas/Pista/Baranda");
    sc.materials[m + "Pintura"] = plain(look.stand, 0.25f);
    sc.materials[m + "Asientos"] = plain(look.stand * 0.9f + glm::vec3(0.05f));
    sc.materials[m + "Techo"] = plain(look.roof, 0.15f);
    for (std::size_t i = 0; i < look.foliage.size(); ++i) {
        sc.materials[m + "Follaje_" + std::to_string(i)] = plain(look.foliage[i], 0.02f);
    }
    sc.materials["Material/Pista/Tronco"] = plain({0.36f, 0.27f, 0.18f});
    sc.materials["Material/Pista/Neumaticos"] = plain({0.09f, 0.09f, 0.10f}, 0.12f);
    sc.materials["Material/Pista/Hormigon"] = plain({0.78f, 0.77f, 0.74f});
    sc.materials["Material/Pista/Poste"] = plain({0.55f, 0.56f, 0.58f}, 0.3f);
    sc.materials["Material/Pista/PanelNegro"] = plain({0.06f, 0.06f, 0.07f}, 0.2f);
    sc.materials["Material/Pista/Ventanas"] = textured("Texturas/Pista/Ventanas");
    platform::Material sign = textured("Texturas/Pista/Checkpoint");
    sign.two_sided = true;
    sc.materials["Material/Pista/Checkpoint"] = sign;
    platform::Material flag = textured("Texturas/Pista/Meta");
    flag.two_sided = true;
    sc.materials["Material/Pista/Bandera"] = flag;
    platform::Material lamp_off = plain({0.18f, 0.04f, 0.04f}, 0.4f);
    platform::Material lamp_on;
    lamp_on.kind = platform::MaterialKind::emissive;
    lamp_on.colour = {1.0f, 0.12f, 0.08f, 1.0f};
    platform::Material lamp_go = lamp_on;
    lamp_go.colour = {0.2f, 1.0f, 0.3f, 1.0f};
    sc.materials["Material/Pista/LuzArranqueApagada"] = lamp_off;
    sc.materials["Material/Pista/LuzArranqueRoja"] = lamp_on;
    sc.materials["Material/Pista/LuzArranqueVerde"] = lamp_go;
    platform::Material marker;
    marker.kind = platform::MaterialKind::emissive;
    marker.colour = {0.1f, 0.45f, 1.0f, 1.0f};
    sc.materials[kMarkerPlayerMaterial] = marker;
    marker.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    sc.materials[kMarkerRingMaterial] = marker;
    sc.lamp_off_material = "Material/Pista/LuzArranqueApagada";
    sc.lamp_on_material = "Material/Pista/LuzArranqueRoja";
    sc.lamp_go_material = "Material/Pista/LuzArranqueVerde";

    sc.road_material = m + "Asfalto";
    sc.verge_material = m + "Arcen";
    sc.barrier_material = m + "Baranda";
    sc.finish_material = m + "Meta";

    const float elevation = glm::radians(look.sun_elevation);
    const float azimuth = glm::radians(look.sun_azimuth);
    sc.to_sun = glm::normalize(glm::vec3(std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                                         std::cos(azimuth) * std::cos(elevation)));
    sc.sun_colour = glm::mix(glm::vec3(1.0f), look.sun, 0.6f);
    sc.ambient = glm::vec3(0.68f, 0.70f, 0.74f);
    platform::Atmosphere& a = sc.atmosphere;
    a.sky = true;
    a.sky_top = look.sky_top;
    a.sky_horizon = look.sky_horizon;
    a.fog = look.sky_horizon;
    a.ground = look.grass * 0.8f;
    a.fog_start = 140.0f;
    a.fog_end = 1100.0f;
    for (int i = 0; i < 3; ++i) {
        // Lighter with distance: each ring is taken part of the way to the horizon colour.
        a.hills[i] = glm::mix(look.hills[i], look.sky_horizon, 0.12f + 0.22f * static_cast<float>(i));
    }
    a.hill_degrees = look.hill_degrees;
    a.hill_seed = look.hill_seed;
}

}  // namespace

float terrain_height(const BuiltTrack& track, const TrackLook& look, float x, float z) {
    return land_height(track, look, x, z, road_distance(track, x, z));
}

TrackScenery build_track_scenery(const BuiltTrack& track, const TrackLook& look) {
    // On a second core; made here at get() when no thread can start.
    auto ground = std::async(std::launch::async | std::launch::deferred, ground_pictures, std::cref(look));
    TrackScenery sc;
    add_materials(sc, look);
    // One mesh: drawn as one, the land goes after the road (the renderer draws the nearer first by
    // their bounds), so the depth test spares every pixel of it that the road and verges cover;
    // tiles drawn apart went before the road and cost more than culling them saved.
    Mesh land;
    for (const TerrainTile& tile : terrain_tiles(track, look)) land.append(tile.mesh);
    sc.parts.push_back(
        {"Terreno", shared(std::move(land)), "Material/Pista/" + look.code + "/Terreno", false});
    add_along_the_road(sc, track, look.code);
    add_finish_area(sc, track, look.code);
    add_checkpoint_signs(sc, track);
    add_trees(sc, track, look);
    sc.pictures.merge(ground.get());
    return sc;
}

// ---- 7. Into the scene ---------------------------------------------------------------------------

namespace {

void add_part(platform::SceneObject& parent, const SceneryPart& part) {
    platform::SceneObject& o = parent.create_child(part.name);
    const glm::vec3 position = glm::vec3(part.place[3]);
    // Scenery places are rotations and a position (no scale).
    o.set_local_position(position);
    o.set_local_rotation(glm::normalize(glm::quat_cast(glm::mat3(part.place))));
    auto& r = o.add<platform::MeshRenderer>(part.mesh, part.material);
    r.casts_shadows = part.casts_shadows;
}

}  // namespace

void add_track_scenery(platform::Scene& scene, platform::SceneObject& pista, const BuiltTrack& track) {
    platform::Engine& engine = scene.engine();
    if (engine.backend().headless()) {
        return;
    }
    platform::Resources& resources = engine.resources();
    const std::string path = "Paisajes/" + track.layout.code;
    if (!resources.has_template(path)) {
        TrackScenery built = build_track_scenery(track, load_track_look(track.layout.code));
        // The pictures move into the resources: the templates below keep the rest for later races.
        for (auto& [name, picture] : built.pictures) {
            if (!resources.has_picture(name))
                resources.add_picture(name, std::move(picture));
        }
        built.pictures.clear();
        auto sc = std::make_shared<const TrackScenery>(std::move(built));
        for (const auto& [name, material] : sc->materials) {
            if (!resources.has_material(name)) resources.add_material(name, material);
        }
        resources.add_template(path, [sc](platform::SceneObject& root) {
            for (const SceneryPart& part : sc->parts) {
                add_part(root, part);
            }
            for (const SceneryInstances& group : sc->instanced) {
                auto& r = root.create_child(group.name).add<platform::InstancedMeshRenderer>();
                r.mesh = group.mesh;
                r.material = group.material;
                r.places = group.places;
                r.casts_shadows = group.casts_shadows;
                r.max_distance = group.max_distance;
                r.low_share = group.low_share;
            }
            platform::SceneObject& sun = root.create_child("Sol");
            sun.set_local_rotation(glm::quatLookAtLH(-sc->to_sun, std::fabs(sc->to_sun.y) > 0.99f
                                                                       ? glm::vec3(0.0f, 0.0f, 1.0f)
                                                                       : glm::vec3(0.0f, 1.0f, 0.0f)));
            auto& light = sun.add<platform::DirectionalLight>();
            light.colour = sc->sun_colour;
            light.intensity = 1.05f;
            light.ambient = sc->ambient;
            sun.add<platform::Sky>().atmosphere = sc->atmosphere;
        });
        resources.add_template(path + "/Letreros", [sc](platform::SceneObject& root) {
            for (const auto& [marker, parts] : sc->under) {
                platform::SceneObject* at = root.find_child(marker);
                if (at == nullptr) continue;
                for (const SceneryPart& part : parts) add_part(*at, part);
            }
        });
        resources.add_template(path + "/Semaforo", [sc](platform::SceneObject& root) {
            auto& lights = root.add<StartLights>();
            lights.lamp_off = sc->lamp_off_material;
            lights.lamp_red = sc->lamp_on_material;
            lights.lamp_green = sc->lamp_go_material;
            for (const std::string& name : sc->start_lamps) {
                if (platform::SceneObject* lamp = root.find_child("Paisaje")->find_child(name)) {
                    lights.lamps.push_back(lamp->handle());
                }
            }
        });
    }
    const std::string code = track.layout.code;
    const std::string m = "Material/Pista/" + code + "/";
    const auto repoint = [&](const char* child, const std::string& material, bool casts) {
        if (platform::SceneObject* o = pista.find_child(child)) {
            if (auto* r = o->get<platform::MeshRenderer>()) {
                r->material = material;
                r->casts_shadows = casts;
            }
        }
    };
    repoint("Carretera", m + "Asfalto", false);
    repoint("Arcen", m + "Arcen", false);
    repoint("Barreras", m + "Baranda", true);
    repoint("LineaMeta", m + "Meta", false);

    platform::SceneObject& paisaje = pista.create_child("Paisaje");
    resources.object_template(path)(paisaje);
    resources.object_template(path + "/Letreros")(pista);
    resources.object_template(path + "/Semaforo")(pista);
    pista.add<MinimapMarkers>();
}

}  // namespace content
