#pragma once
// No window, no sound device, a simulated clock: every frame lasts a fixed time and nothing waits,
// so the game runs as fast as the processor allows and the same way every run.
#include "platform/core/backend.h"

namespace platform {

class HeadlessBackend final : public Backend {
  public:
    static constexpr double default_frame_seconds = 1.0 / 30.0;

    std::string_view name() const override { return "headless"; }
    bool headless() const override { return true; }

    // Positive seconds; tests pick other frame durations.
    void set_frame_seconds(double seconds);
    double frame_seconds() const { return frame_seconds_; }

    double next_frame_seconds(Engine&) override { return frame_seconds_; }
    void poll_input(Engine&) override {}
    void draw_world(Engine&) override { ++frames_drawn_; }
    void draw_ui(Engine&) override {}
    void present(Engine&) override {}
    // Always BackendError: there are no pictures without a window.
    void save_screenshot(Engine& engine, const std::filesystem::path& png_path) override;
    std::unique_ptr<AudioMixer> create_mixer() override;

    long frames_drawn() const { return frames_drawn_; }

  private:
    double frame_seconds_ = default_frame_seconds;
    long frames_drawn_ = 0;
};

}  // namespace platform
