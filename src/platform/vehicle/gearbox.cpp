#include "platform/vehicle/gearbox.h"

#include <cassert>
#include <stdexcept>
#include <string>

#include "platform/vehicle/torque_curve.h"

namespace platform {

Gearbox::Gearbox() : Gearbox({3.1f, 2.2f, 1.65f, 1.3f, 1.1f, 1.0f}) {}

Gearbox::Gearbox(std::vector<float> forward_ratios, float reverse_ratio, float shift_delay)
    : ratios_(std::move(forward_ratios)), reverse_ratio_(reverse_ratio), shift_delay_(shift_delay) {
    if (ratios_.empty()) {
        throw std::invalid_argument("gearbox: no forward gears");
    }
    for (std::size_t i = 0; i < ratios_.size(); ++i) {
        if (!(ratios_[i] > 0.0f) || (i > 0 && ratios_[i] >= ratios_[i - 1])) {
            throw std::invalid_argument("gearbox: ratio of gear " + std::to_string(i + 1) +
                                        " must be positive and below the one before");
        }
    }
    if (!(reverse_ratio_ > 0.0f)) {
        throw std::invalid_argument("gearbox: reverse ratio must be positive");
    }
}

float Gearbox::ratio(int gear) const {
    if (gear == reverse) {
        return reverse_ratio_;
    }
    if (gear == neutral) {
        return 0.0f;
    }
    assert(gear >= first && gear <= top_gear() && "Gearbox::ratio: no such gear");
    return ratios_[static_cast<std::size_t>(gear - first)];
}

void Gearbox::shift_to(int gear) {
    assert(gear >= reverse && gear <= top_gear() && "Gearbox::shift_to: no such gear");
    if (gear == gear_) {
        return;
    }
    gear_ = gear;
    shift_time_ = 0.0f;
}

int Gearbox::best_forward_gear(const TorqueCurve& curve, float speed_fraction) const {
    const float limit = curve.rev_limit();
    const int current = gear_ >= first ? gear_ : first;
    auto krpm = [&](int g) { return speed_fraction * limit * ratio(g); };
    // A gear near the limiter is no choice (except top gear, which has nowhere to go), and a lower
    // gear is taken only when it lands well below the limiter: otherwise a curve that peaks just
    // before its cut-off would have the box hunting between two gears.
    auto usable = [&](int g) {
        if (g != top_gear() && krpm(g) >= limit * 0.97f) {
            return false;
        }
        return g >= current || krpm(g) < limit * 0.85f;
    };
    auto force = [&](int g) { return curve.evaluate(krpm(g)) * ratio(g); };
    int best = current;
    float best_force = usable(current) ? force(current) : -1.0f;
    for (int g = first; g <= top_gear(); ++g) {
        if (g == current || !usable(g)) {
            continue;
        }
        const float f = force(g);
        // Leave the current gear only for a clear gain.
        if (f > best_force * 1.04f + (best_force < 0.0f ? 2.0f : 0.0f) ||
            (best_force < 0.0f && f > best_force)) {
            best = g;
            best_force = f;
        }
    }
    return best;
}

}  // namespace platform
