#include "platform/core/clock.h"

#include <cmath>

namespace platform {

int Clock::begin_frame(double unscaled_seconds) {
    ++frame_count_;
    const double scaled = unscaled_seconds * time_scale_;
    unscaled_delta_ = static_cast<float>(unscaled_seconds);
    unscaled_time_ += unscaled_seconds;
    scaled_delta_ = static_cast<float>(scaled);
    time_ += scaled;

    accumulator_ += scaled;
    // The small allowance keeps three frames of 1/30 s at five steps despite rounding.
    int steps = static_cast<int>(std::floor((accumulator_ + 1e-9) / fixed_step));
    accumulator_ -= steps * fixed_step;
    if (accumulator_ < 0.0) {
        accumulator_ = 0.0;
    }
    if (steps > max_catch_up_steps_) {
        steps = max_catch_up_steps_;
    }
    return steps;
}

}  // namespace platform
