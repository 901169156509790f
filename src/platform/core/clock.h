#pragma once
// Game time as behaviours see it. The engine advances it once per frame from the backend's frame
// duration; physics hooks see the fixed step as their delta.
#include <cstdint>

namespace platform {

class Clock {
  public:
    static constexpr double fixed_step = 0.02;

    // Duration of the current frame in scaled seconds; 0 while the time scale is 0. Inside a
    // physics-step hook it is the fixed step.
    float delta() const { return in_fixed_step_ ? static_cast<float>(fixed_step) : scaled_delta_; }
    float unscaled_delta() const { return unscaled_delta_; }
    // Scaled seconds since the engine started (stops while the time scale is 0).
    double time() const { return time_; }
    // Unscaled seconds since start: real time in a window, simulated time headless.
    double unscaled_time() const { return unscaled_time_; }
    float fixed_delta() const { return static_cast<float>(fixed_step); }

    float time_scale() const { return time_scale_; }
    // Negative scales are clamped to 0. Takes effect from the next frame.
    void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }

    // Frames started since the engine was made (the first frame is 1).
    std::uint64_t frame_count() const { return frame_count_; }
    bool in_fixed_step() const { return in_fixed_step_; }

    // Most physics steps one frame may run; older time is dropped so a slow frame cannot snowball.
    int max_catch_up_steps() const { return max_catch_up_steps_; }
    void set_max_catch_up_steps(int steps) { max_catch_up_steps_ = steps < 1 ? 1 : steps; }

    // Engine side. Starts a frame of the given unscaled duration; returns how many fixed steps
    // are due in it.
    int begin_frame(double unscaled_seconds);
    void set_in_fixed_step(bool on) { in_fixed_step_ = on; }

  private:
    float scaled_delta_ = 0.0f;
    float unscaled_delta_ = 0.0f;
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    double accumulator_ = 0.0;
    float time_scale_ = 1.0f;
    std::uint64_t frame_count_ = 0;
    int max_catch_up_steps_ = 5;
    bool in_fixed_step_ = false;
};

}  // namespace platform
