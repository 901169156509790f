/*
 * Bins static triangles by their x and z bounds into square cells, so that a ray or box looks only
 * at the cells beneath it. Adding or removing triangles just marks the grid stale, and the next
 * cast, gather_near or cells_under rebuilds it whole, so changes are best made in batches between
 * queries. Triangles over too many cells stay out of the grid, on a list that cast and gather_near
 * walk first. A triangle's number is its position in the triangle list, and the shadows, the cell
 * entries and gather_near's results all use it.
 */
#include "platform/physics/triangle_grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>

namespace platform {
namespace {

// A triangle over more cells than this goes on the list every ray tests.
constexpr int max_cells_per_triangle = 256;
// Ceiling on nx_ times nz_, about 4.2 million; rebuild doubles the cell size until the grid fits.
// It is also what cells_under returns when its estimate is too large.
constexpr long max_cells = 1L << 22;

}  // namespace

TriangleGrid::Shadow TriangleGrid::shadow_of(const Triangle& t) {
    // The hit test lets a point a ten-thousandth of the triangle's height past an edge count; the
    // margin here is ten times that, a millimetre, and some ulps of the coordinates besides (where
    // the ray's hit point is worked out), far above any rounding.
    const float x0 = std::min({t.a.x, t.b.x, t.c.x});
    const float x1 = std::max({t.a.x, t.b.x, t.c.x});
    const float z0 = std::min({t.a.z, t.b.z, t.c.z});
    const float z1 = std::max({t.a.z, t.b.z, t.c.z});
    // Height differences count too: a steep triangle has a narrow footprint, but the hit tolerance
    // grows with its full size.
    const float extent = std::max({x1 - x0, z1 - z0, t.a.y - t.b.y, t.b.y - t.a.y, t.a.y - t.c.y, t.c.y - t.a.y,
                                   t.b.y - t.c.y, t.c.y - t.b.y});
    const float far = std::max({std::fabs(x0), std::fabs(x1), std::fabs(z0), std::fabs(z1)});
    // With an extent of 10 and a farthest coordinate of 500 this is 0.01 + 0.001 + 0.005 = 0.016
    // on each side.
    const float margin = extent * 1e-3f + 1e-3f + far * 1e-5f;
    return {x0 - margin, x1 + margin, z0 - margin, z1 + margin};
}

void TriangleGrid::add(std::uint32_t owner, std::uint32_t group, std::span<const glm::vec3> corners) {
    assert(corners.size() % 3 == 0 && "TriangleGrid: three corners per triangle");
    // Where asserts are compiled out, an incomplete last triple is ignored.
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        const glm::vec3 n = glm::cross(corners[i + 1] - corners[i], corners[i + 2] - corners[i]);
        // The index restarts at 0 with each call. A triangle without area gets a zero normal, and
        // hit then turns it down because both plane distances are 0.
        triangles_.push_back({corners[i], corners[i + 1], corners[i + 2], n, glm::dot(n, corners[i]), owner, group,
                              static_cast<std::uint32_t>(i / 3)});
        shadows_.push_back(shadow_of(triangles_.back()));
    }
    dirty_ = true;
}

// Closes the gaps, so later triangles move to lower numbers but keep their index within the owner.
// Shadows are matched to triangles by position, so they are worked out again for those that stay.
void TriangleGrid::remove(std::uint32_t owner) {
    std::erase_if(triangles_, [owner](const Triangle& t) { return t.owner == owner; });
    shadows_.clear();
    for (const Triangle& t : triangles_) {
        shadows_.push_back(shadow_of(t));
    }
    dirty_ = true;
}

// Const because the queries call it; it writes only the mutable grid members. The first query
// after a change must therefore not run alongside another on the same object.
void TriangleGrid::rebuild() const {
    dirty_ = false;
    cell_start_.clear();
    cell_items_.clear();
    big_.clear();
    // Without triangles the counts stay 0 and the lists empty, which is how gather_near knows to
    // skip its cell walk.
    nx_ = nz_ = 0;
    if (triangles_.empty()) {
        return;
    }
    float x1 = triangles_[0].a.x;
    float z1 = triangles_[0].a.z;
    x0_ = x1;
    z0_ = z1;
    double extent = 0.0;
    for (const Triangle& t : triangles_) {
        for (const glm::vec3& p : {t.a, t.b, t.c}) {
            x0_ = std::min(x0_, p.x);
            z0_ = std::min(z0_, p.z);
            x1 = std::max(x1, p.x);
            z1 = std::max(z1, p.z);
        }
        // Width in x plus width in z, so dividing by twice the triangle count gives the mean side:
        // a single triangle of 10 by 6 adds 16 and gets cells of 8.
        extent += std::max({t.a.x, t.b.x, t.c.x}) - std::min({t.a.x, t.b.x, t.c.x}) +
                  std::max({t.a.z, t.b.z, t.c.z}) - std::min({t.a.z, t.b.z, t.c.z});
    }
    // Cells about the size of a typical triangle: few triangles per cell, few cells per triangle.
    cell_ = std::clamp(static_cast<float>(extent / (2.0 * static_cast<double>(triangles_.size()))), 1.0f, 64.0f);
    // Ground of 10 km by 10 km at 1 m cells would need about 100 million of them; the size doubles
    // to 8 m, where 1251 by 1251 cells fit.
    while (static_cast<long>((x1 - x0_) / cell_ + 1.0f) * static_cast<long>((z1 - z0_) / cell_ + 1.0f) > max_cells) {
        cell_ *= 2.0f;
    }
    nx_ = static_cast<int>((x1 - x0_) / cell_) + 1;
    nz_ = static_cast<int>((z1 - z0_) / cell_) + 1;
    // Inclusive cell range under the triangle's own bounds, without the shadow's margin. The clamp
    // keeps rounding at the far edge inside the last cell.
    const auto span_of = [&](const Triangle& t, int& ia, int& ib, int& ka, int& kb) {
        ia = std::clamp(static_cast<int>((std::min({t.a.x, t.b.x, t.c.x}) - x0_) / cell_), 0, nx_ - 1);
        ib = std::clamp(static_cast<int>((std::max({t.a.x, t.b.x, t.c.x}) - x0_) / cell_), 0, nx_ - 1);
        ka = std::clamp(static_cast<int>((std::min({t.a.z, t.b.z, t.c.z}) - z0_) / cell_), 0, nz_ - 1);
        kb = std::clamp(static_cast<int>((std::max({t.a.z, t.b.z, t.c.z}) - z0_) / cell_), 0, nz_ - 1);
    };
    // Two passes: count per cell, then fill (compressed rows).
    std::vector<std::uint32_t> count(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_) + 1, 0);
    first_cell_.resize(triangles_.size());
    for (std::uint32_t n = 0; n < triangles_.size(); ++n) {
        int ia, ib, ka, kb;
        span_of(triangles_[n], ia, ib, ka, kb);
        // Lets gather_near take a triangle once, however many cells list it.
        first_cell_[n] = {ia, ka};
        // 16 by 16 cells is still binned; 17 by 16, which is 272, goes on the list.
        if ((ib - ia + 1) * (kb - ka + 1) > max_cells_per_triangle) {
            big_.push_back(n);
            continue;
        }
        for (int k = ka; k <= kb; ++k) {
            for (int i = ia; i <= ib; ++i) {
                ++count[static_cast<std::size_t>(k) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(i)];
            }
        }
    }
    // count has one entry more than there are cells, so the last start is the total and
    // cell_start_[c + 1] can be read for the last cell too. Counts of 2, 0 and 3 give the starts
    // 0, 2, 2, 5.
    cell_start_.assign(count.size(), 0);
    std::uint32_t sum = 0;
    for (std::size_t c = 0; c < count.size(); ++c) {
        cell_start_[c] = sum;
        sum += count[c];
    }
    cell_items_.resize(sum);
    // The next free slot in each cell's run; a copy, because cell_start_ has to keep the
    // beginnings.
    std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end());
    for (std::uint32_t n = 0; n < triangles_.size(); ++n) {
        int ia, ib, ka, kb;
        span_of(triangles_[n], ia, ib, ka, kb);
        // Has to turn away the same triangles as the counting pass, or the runs would spill into
        // their neighbours.
        if ((ib - ia + 1) * (kb - ka + 1) > max_cells_per_triangle) {
            continue;
        }
        for (int k = ka; k <= kb; ++k) {
            for (int i = ia; i <= ib; ++i) {
                cell_items_[fill[static_cast<std::size_t>(k) * static_cast<std::size_t>(nx_) +
                                 static_cast<std::size_t>(i)]++] = {shadows_[n], n, triangles_[n].group};
            }
        }
    }
}

// Inlined into cast(): a call per candidate spilled and reloaded the whole ray's state around it.
[[gnu::always_inline]] inline bool TriangleGrid::hit(const Triangle& t, glm::vec3 from, glm::vec3 to,
                                                     float& best, glm::vec3& normal) const {
    const glm::vec3& n = t.n;
    // n is not of unit length, so these are distances scaled by its length; only their signs and
    // their ratio are used.
    const float da = glm::dot(n, from) - t.plane;
    const float db = glm::dot(n, to) - t.plane;
    if (da * db >= 0.0f) {
        return false;  // both ends on one side
    }
    // A start 2 above the plane and an end 3 below it give 2 / (2 + 3) = 0.4. The signs differ
    // here, so the divisor is not zero.
    const float fraction = da / (da - db);
    // Only a strictly closer hit counts, so the first of two equal ones stays. Written as a
    // negation, it also refuses a fraction that is not a number.
    if (!(fraction < best)) {
        return false;
    }
    const glm::vec3 p = from + (to - from) * fraction;
    // Inside all three edges, with a hair of tolerance so no ray slips between two triangles.
    const float tolerance = glm::dot(n, n) * -0.0001f;
    // Each product is n . n times the weight of the corner opposite the edge, so a weight may fall
    // to -0.0001 whatever the triangle's size. Either winding works, since n comes from the same
    // corner order.
    if (glm::dot(glm::cross(t.a - p, t.b - p), n) < tolerance || glm::dot(glm::cross(t.b - p, t.c - p), n) < tolerance ||
        glm::dot(glm::cross(t.c - p, t.a - p), n) < tolerance) {
        return false;
    }
    best = fraction;
    // Done only for an accepted hit; n cannot be zero here, as the two ends lay on opposite sides.
    const glm::vec3 unit = glm::normalize(n);
    normal = da > 0.0f ? unit : -unit;
    return true;
}

// The shadow is wider than the triangle and the heights are its corners': a triangle whose bounds
// meet the box always passes.
[[gnu::always_inline]] inline bool TriangleGrid::meets(std::uint32_t n, glm::vec3 lo, glm::vec3 hi) const {
    const Triangle& t = triangles_[n];
    const Shadow& sh = shadows_[n];
    // Touching counts as meeting. The heights carry no margin, unlike the shadow.
    return !(hi.x < sh.x0 || lo.x > sh.x1 || hi.z < sh.z0 || lo.z > sh.z1) &&
           !(hi.y < std::min({t.a.y, t.b.y, t.c.y}) || lo.y > std::max({t.a.y, t.b.y, t.c.y}));
}

// Appends to out without clearing it: first the big triangles, then the binned ones, each triangle
// once at most.
void TriangleGrid::gather_near(std::uint32_t owner, glm::vec3 lo, glm::vec3 hi,
                               std::vector<std::uint32_t>& out) const {
    if (dirty_) {
        rebuild();
    }
    for (const std::uint32_t n : big_) {
        if (triangles_[n].owner == owner && meets(n, lo, hi)) {
            out.push_back(n);
        }
    }
    const float xa = (lo.x - x0_) / cell_;
    const float xb = (hi.x - x0_) / cell_;
    const float za = (lo.z - z0_) / cell_;
    const float zb = (hi.z - z0_) / cell_;
    if (nx_ > 0 && xb >= 0.0f && zb >= 0.0f && xa < static_cast<float>(nx_) && za < static_cast<float>(nz_)) {
        // Clamped while still floats, because converting a float beyond int's range is undefined.
        const int ia = static_cast<int>(std::max(0.0f, xa));
        const int ib = static_cast<int>(std::min(static_cast<float>(nx_ - 1), xb));
        const int ka = static_cast<int>(std::max(0.0f, za));
        const int kb = static_cast<int>(std::min(static_cast<float>(nz_ - 1), zb));
        for (int k = ka; k <= kb; ++k) {
            for (int i = ia; i <= ib; ++i) {
                const std::size_t c =
                    static_cast<std::size_t>(k) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(i);
                for (std::uint32_t r = cell_start_[c]; r < cell_start_[c + 1]; ++r) {
                    // A triangle over several cells is taken in the first of them the box covers.
                    const std::uint32_t n = cell_items_[r].n;
                    const auto [ti, tk] = first_cell_[n];
                    // If a triangle spans columns 2 to 5 and the box 4 to 7, it is taken in column
                    // 4 only; the same holds for rows. This removes duplicates without a set of
                    // visited triangles.
                    if (i == std::max(ia, ti) && k == std::max(ka, tk) && triangles_[n].owner == owner &&
                        meets(n, lo, hi)) {
                        out.push_back(n);
                    }
                }
            }
        }
    }
}

// Never rebuilds, so the numbers in near must come from gather_near with no add or remove since.
// With a proper box and an empty near the answer is false.
bool TriangleGrid::may_touch(std::span<const std::uint32_t> near, glm::vec3 lo, glm::vec3 hi) const {
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) {
        return true;  // not a number, or no box at all
    }
    for (const std::uint32_t n : near) {
        if (meets(n, lo, hi)) {
            return true;
        }
    }
    return false;
}

long TriangleGrid::cells_under(glm::vec3 from, glm::vec3 to) const {
    if (dirty_) {
        rebuild();
    }
    // An estimate from the lengths alone: with cells of 4, a segment of 10 by 3 gives 3.5 and
    // 1.75, cut to 3 * 1 = 3. Where it starts within a cell and where the grid ends are not
    // considered.
    const float dx = std::fabs(to.x - from.x) / cell_ + 1.0f;
    const float dz = std::fabs(to.z - from.z) / cell_ + 1.0f;
    // The comparison also fails for a value that is not a number, and it keeps both conversions in
    // range.
    return dx * dz < 1e9f ? static_cast<long>(dx) * static_cast<long>(dz) : max_cells;
}

std::optional<TriangleGrid::Hit> TriangleGrid::cast(glm::vec3 from, glm::vec3 to, std::uint32_t mask,
                                                     std::optional<std::uint32_t> skip_owner) const {
    if (dirty_) {
        rebuild();
    }
    if (triangles_.empty()) {
        return std::nullopt;
    }
    // Shrinks with each hit, so a triangle met again in another cell changes nothing: its fraction
    // is no longer below best.
    float best = 1.0f;
    const Triangle* found = nullptr;  // the closest so far, hit at `best`
    glm::vec3 found_normal(0.0f);
    const bool skipping = skip_owner.has_value();
    const std::uint32_t skipped = skipping ? *skip_owner : 0u;
    const float rx0 = std::min(from.x, to.x);
    const float rx1 = std::max(from.x, to.x);
    const float rz0 = std::min(from.z, to.z);
    const float rz1 = std::max(from.z, to.z);
    const auto test = [&](std::uint32_t n) {
        const Shadow& sh = shadows_[n];
        if (rx1 < sh.x0 || rx0 > sh.x1 || rz1 < sh.z0 || rz0 > sh.z1) {
            return;
        }
        const Triangle& t = triangles_[n];
        if ((t.group & mask) != 0 && (!skipping || t.owner != skipped) &&
            hit(t, from, to, best, found_normal)) {
            found = &t;
        }
    };
    const auto result = [&]() -> std::optional<Hit> {
        if (found == nullptr) {
            return std::nullopt;
        }
        return Hit{best, found_normal, found->owner, found->index};
    };
    for (const std::uint32_t n : big_) {
        test(n);
    }
    const float xa = (std::min(from.x, to.x) - x0_) / cell_;
    const float xb = (std::max(from.x, to.x) - x0_) / cell_;
    const float za = (std::min(from.z, to.z) - z0_) / cell_;
    const float zb = (std::max(from.z, to.z) - z0_) / cell_;
    if (!(xb >= 0.0f && zb >= 0.0f && xa < static_cast<float>(nx_) && za < static_cast<float>(nz_))) {
        return result();  // off the grid (or not a number): only the big triangles can be there
    }
    const int ia = std::max(0, static_cast<int>(xa));
    const int ib = std::min(nx_ - 1, static_cast<int>(xb));
    const int ka = std::max(0, static_cast<int>(za));
    const int kb = std::min(nz_ - 1, static_cast<int>(zb));
    // Walks the whole rectangle of cells under the segment and does not stop at a hit, since a
    // later cell may hold a closer one. A diagonal ray over 10 by 10 cells looks at all 100, while
    // a nearly vertical one looks at very few.
    for (int k = ka; k <= kb; ++k) {
        for (int i = ia; i <= ib; ++i) {
            const std::size_t c = static_cast<std::size_t>(k) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(i);
            for (std::uint32_t r = cell_start_[c]; r < cell_start_[c + 1]; ++r) {
                // The test above, with the shadow and group read from the cell's own run.
                const CellItem& e = cell_items_[r];
                if (rx1 < e.shadow.x0 || rx0 > e.shadow.x1 || rz1 < e.shadow.z0 || rz0 > e.shadow.z1 ||
                    (e.group & mask) == 0) {
                    continue;
                }
                const Triangle& t = triangles_[e.n];
                if ((!skipping || t.owner != skipped) && hit(t, from, to, best, found_normal)) {
                    found = &t;
                }
            }
        }
    }
    return result();
}

}  // namespace platform
