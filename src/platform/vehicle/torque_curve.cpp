#include "platform/vehicle/torque_curve.h"

#include <algorithm>
#include <cmath>

namespace platform {

TorqueCurve::TorqueCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    if (keys_.empty()) {
        return;
    }
    float latest = 0.0f;
    for (const CurveKey& k : keys_) {
        latest = std::max(latest, k.time);
    }
    // A last key at or below zero cannot be a cut-off; fall back to the furthest key.
    rev_limit_ = keys_.back().time > 0.0f ? keys_.back().time : latest;
    sorted_ = keys_;
    for (CurveKey& k : sorted_) {
        k.time = std::clamp(k.time, 0.0f, rev_limit_);
    }
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    // The handed-over last key is the cut-off value; keys pulled onto the limit keep the value just
    // below it, so the curve approaches their value and drops to the cut-off at the limit.
    const auto cut = std::find_if(sorted_.begin(), sorted_.end(), [&](const CurveKey& k) {
        return k.time == rev_limit_ && k.value == keys_.back().value;
    });
    if (cut != sorted_.end() && cut != sorted_.end() - 1) {
        const CurveKey c = *cut;
        sorted_.erase(cut);
        sorted_.push_back(c);
    }
}

float TorqueCurve::evaluate(float krpm) const {
    if (sorted_.empty()) {
        return 0.0f;
    }
    if (krpm <= sorted_.front().time) {
        return sorted_.front().value;
    }
    if (krpm >= rev_limit_) {
        return sorted_.back().value;
    }
    for (std::size_t i = 1; i < sorted_.size(); ++i) {
        const CurveKey& a = sorted_[i - 1];
        const CurveKey& b = sorted_[i];
        if (krpm < b.time) {
            const float span = b.time - a.time;
            if (span <= 0.0f) {
                return b.value;
            }
            // Hermite with zero tangents at both keys.
            const float t = (krpm - a.time) / span;
            const float s = t * t * (3.0f - 2.0f * t);
            return a.value + (b.value - a.value) * s;
        }
    }
    return sorted_.back().value;
}

float TorqueCurve::peak() const {
    float best = 0.0f;
    for (const CurveKey& k : sorted_) {
        best = std::max(best, k.value);
    }
    return best;
}

}  // namespace platform
