#pragma once
// Engine torque against engine speed. The time axis of the keys is thousands of revolutions per
// minute; values are relative torque (1 = the engine's rated drive force).
#include <vector>

namespace platform {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

class TorqueCurve {
  public:
    TorqueCurve() = default;
    // Keys in the order they are handed over, flat tangents. The last key handed over marks the rev
    // limit: tuning data puts the cut-off there, and a peak key that lies beyond it (a later key with
    // an earlier time) is pulled back onto the limit rather than stretching the rev range.
    explicit TorqueCurve(std::vector<CurveKey> keys);

    bool empty() const { return keys_.empty(); }
    const std::vector<CurveKey>& keys() const { return keys_; }
    // Keys as evaluated: sorted by time, clamped to the rev limit.
    const std::vector<CurveKey>& evaluated_keys() const { return sorted_; }
    // Engine speed of the limiter, in thousands of rpm; 0 for an empty curve.
    float rev_limit() const { return rev_limit_; }
    float evaluate(float krpm) const;
    // Largest value of the curve between 0 and the rev limit.
    float peak() const;

  private:
    std::vector<CurveKey> keys_;
    std::vector<CurveKey> sorted_;
    float rev_limit_ = 0.0f;
};

}  // namespace platform
