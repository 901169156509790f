/*
 * Sorts a set of balls into cells over x and z, so that a sensor's ball is compared with the few
 * near it. The build step makes the grid and gather then collects candidates for one sensor at a
 * time; they are only candidates, because height is ignored and the radii are padded, so the exact
 * distance test is still to be done. Balls that are not finite or cover too many cells are handed
 * to every sensor. Results are positions in the span given to build, which must run again when a
 * ball moves.
 */
#include "platform/physics/trigger_buckets.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Balls over more cells than this are tested by every sensor.
constexpr int max_cells_per_ball = 64;
// Holds the grid to 1024 by 1024 cells, about a million, however far apart the balls are.
constexpr int max_cells_per_axis = 1024;

// A centimetre and some ulps of the coordinates: the grid leaves out only pairs whose centres lie
// this much beyond the sum of the radii, far outside any rounding of the distance test.
float pad(const TriggerBuckets::Ball& b) {
    // A radius of 5 at x 100 and z 200 gives 0.01 + 0.0001 * 305 = 0.0405.
    return 0.01f + 1e-4f * (std::fabs(b.centre.x) + std::fabs(b.centre.z) + b.radius);
}

// Height is left out because the grid never uses it.
bool finite(const TriggerBuckets::Ball& b) {
    return std::isfinite(b.centre.x) && std::isfinite(b.centre.z) && std::isfinite(b.radius);
}

}  // namespace

void TriggerBuckets::build(std::span<const Ball> balls) {
    count_ = balls.size();
    cell_start_.clear();
    cell_refs_.clear();
    everywhere_.clear();
    seen_.assign(count_, 0);
    stamp_ = 0;
    nx_ = nz_ = 0;
    float x1 = 0.0f;
    float z1 = 0.0f;
    double reach = 0.0;
    std::size_t binned = 0;
    for (std::size_t t = 0; t < balls.size(); ++t) {
        const Ball& b = balls[t];
        if (!finite(b)) {
            continue;
        }
        const float r = b.radius + pad(b);
        // The first finite ball sets the bounds; starting from 0 would stretch the grid to the
        // origin.
        if (binned == 0) {
            x0_ = b.centre.x - r;
            z0_ = b.centre.z - r;
            x1 = b.centre.x + r;
            z1 = b.centre.z + r;
        }
        x0_ = std::min(x0_, b.centre.x - r);
        z0_ = std::min(z0_, b.centre.z - r);
        x1 = std::max(x1, b.centre.x + r);
        z1 = std::max(z1, b.centre.z + r);
        // Sums padded diameters, so the mean becomes the cell size: 4 and 8 give cells of 6.
        reach += 2.0 * static_cast<double>(r);
        ++binned;
    }
    for (std::uint32_t t = 0; t < balls.size(); ++t) {
        if (!finite(balls[t])) {
            everywhere_.push_back(t);
        }
    }
    if (binned == 0) {
        return;
    }
    // Cells about a ball across: a sensor's ball meets a few of them.
    cell_ = std::clamp(static_cast<float>(reach / static_cast<double>(binned)), 1.0f, 1.0e6f);
    while ((x1 - x0_) / cell_ >= static_cast<float>(max_cells_per_axis) ||
           (z1 - z0_) / cell_ >= static_cast<float>(max_cells_per_axis)) {
        cell_ *= 2.0f;
    }
    nx_ = static_cast<int>((x1 - x0_) / cell_) + 1;
    nz_ = static_cast<int>((z1 - z0_) / cell_) + 1;
    const auto span_of = [&](const Ball& b, int& ia, int& ib, int& ka, int& kb) {
        const float r = b.radius + pad(b);
        return cells(b.centre.x - r, b.centre.x + r, x0_, nx_, ia, ib) &&
               cells(b.centre.z - r, b.centre.z + r, z0_, nz_, ka, kb);
    };
    std::vector<std::uint32_t> count(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_) + 1, 0);
    // Marks what the counting pass sent to everywhere_, so that the filling pass leaves out the
    // same balls and the runs match their counts.
    std::vector<bool> spread(balls.size(), false);
    for (std::uint32_t t = 0; t < balls.size(); ++t) {
        int ia, ib, ka, kb;
        if (!finite(balls[t])) {
            continue;
        }
        if (!span_of(balls[t], ia, ib, ka, kb) || (ib - ia + 1) * (kb - ka + 1) > max_cells_per_ball) {
            spread[t] = true;
            everywhere_.push_back(t);
            continue;
        }
        for (int k = ka; k <= kb; ++k) {
            for (int i = ia; i <= ib; ++i) {
                ++count[static_cast<std::size_t>(k) * static_cast<std::size_t>(nx_) +
                        static_cast<std::size_t>(i)];
            }
        }
    }
    // The extra entry in count ends the last cell's run, so gather can read cell_start_[c + 1] for
    // any cell.
    cell_start_.assign(count.size(), 0);
    std::uint32_t sum = 0;
    for (std::size_t c = 0; c < count.size(); ++c) {
        cell_start_[c] = sum;
        sum += count[c];
    }
    cell_refs_.resize(sum);
    std::vector<std::uint32_t> fill(cell_start_.begin(), cell_start_.end());
    for (std::uint32_t t = 0; t < balls.size(); ++t) {
        int ia, ib, ka, kb;
        if (!finite(balls[t]) || spread[t] || !span_of(balls[t], ia, ib, ka, kb)) {
            continue;
        }
        for (int k = ka; k <= kb; ++k) {
            for (int i = ia; i <= ib; ++i) {
                cell_refs_[fill[static_cast<std::size_t>(k) * static_cast<std::size_t>(nx_) +
                                static_cast<std::size_t>(i)]++] = t;
            }
        }
    }
}

// Turns an interval into an inclusive cell range cut to the grid, or returns false if it lies
// outside or is not a number. With origin 0, cells of 4 and n = 10, the interval -3 to 9 gives
// cells 0 to 2.
bool TriggerBuckets::cells(float lo, float hi, float origin, int n, int& a, int& b) const {
    const float fa = (lo - origin) / cell_;
    const float fb = (hi - origin) / cell_;
    if (!(fb >= 0.0f && fa < static_cast<float>(n))) {
        return false;
    }
    a = fa > 0.0f ? static_cast<int>(fa) : 0;
    b = std::min(n - 1, static_cast<int>(fb));
    return a <= b;
}

// Appends to out without clearing it, in grid order rather than by number. It writes seen_ and
// stamp_ although const, so calls on one object must not overlap.
void TriggerBuckets::gather(const Ball& sensor, std::vector<std::uint32_t>& out) const {
    if (!finite(sensor)) {
        for (std::uint32_t t = 0; t < count_; ++t) {
            out.push_back(t);
        }
        return;
    }
    // A new stamp makes all marks in seen_ stale at once, with no clearing per sensor. When it
    // comes round to 0 the marks are wiped, or old ones could match again.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    const auto take = [&](std::uint32_t t) {
        if (seen_[t] != stamp_) {
            seen_[t] = stamp_;
            out.push_back(t);
        }
    };
    for (const std::uint32_t t : everywhere_) {
        take(t);
    }
    const float r = sensor.radius + pad(sensor);
    int ia, ib, ka, kb;
    // nx_ is tested first: when build binned nothing, the origin and cell size were not set by it.
    if (nx_ == 0 || !cells(sensor.centre.x - r, sensor.centre.x + r, x0_, nx_, ia, ib) ||
        !cells(sensor.centre.z - r, sensor.centre.z + r, z0_, nz_, ka, kb)) {
        return;
    }
    for (int k = ka; k <= kb; ++k) {
        for (int i = ia; i <= ib; ++i) {
            const std::size_t c =
                static_cast<std::size_t>(k) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(i);
            // A ball is listed in each cell it covers, so neighbouring cells repeat it and take
            // drops the repeats.
            for (std::uint32_t n = cell_start_[c]; n < cell_start_[c + 1]; ++n) {
                take(cell_refs_[n]);
            }
        }
    }
}

}  // namespace platform
