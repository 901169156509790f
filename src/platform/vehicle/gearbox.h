#pragma once
// Automatic gearbox. Gear index 0 is reverse, 1 neutral, 2 first and so on. Ratios are relative to
// the top gear (top gear = 1), so the road speed at the rev limit in top gear is the car's top speed.
#include <vector>

namespace platform {

class TorqueCurve;

class Gearbox {
  public:
    static constexpr int reverse = 0;
    static constexpr int neutral = 1;
    static constexpr int first = 2;

    Gearbox();
    // Forward ratios from first gear up, each relative to top gear; throws std::invalid_argument when
    // empty, not positive or not falling.
    explicit Gearbox(std::vector<float> forward_ratios, float reverse_ratio = 3.0f, float shift_delay = 0.2f);

    int gear() const { return gear_; }
    int top_gear() const { return first + static_cast<int>(ratios_.size()) - 1; }
    float ratio(int gear) const;
    float shift_delay() const { return shift_delay_; }
    void set_shift_delay(float seconds) { shift_delay_ = seconds < 0.0f ? 0.0f : seconds; }
    bool shifting() const { return shift_time_ < shift_delay_; }
    // Seconds since the last shift began (equals the delay once the shift is done).
    float shift_time() const { return shift_time_ < shift_delay_ ? shift_time_ : shift_delay_; }

    // Starts a shift to `gear`; the drive is cut until the delay has passed.
    void shift_to(int gear);
    void advance(float dt) { shift_time_ += dt; }

    // Chooses the forward gear that gives the most drive force at `speed_fraction` (road speed over
    // top speed), with a margin so it does not hunt between two gears.
    int best_forward_gear(const TorqueCurve& curve, float speed_fraction) const;

  private:
    std::vector<float> ratios_;
    float reverse_ratio_;
    float shift_delay_;
    int gear_ = first;
    float shift_time_ = 1e9f;
};

}  // namespace platform
