#pragma once
// Where a frame's time goes, for benchmarks. With CIRCUITO_PASS_TIMES set in the environment each
// mark waits for the GPU (glFinish) and charges the time since the previous mark to the named pass;
// without it a mark does nothing. Waiting between passes costs the overlap of CPU and GPU work, so
// the parts add up to more than an unmeasured frame.
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace platform::sdl {

class PassClock {
  public:
    // The one clock of the process; reads the environment once.
    static PassClock& instance();

    bool enabled() const { return enabled_; }
    // Charges the time since the last mark to `pass`. A pass marked more than once in a frame (one
    // per camera) adds up within the frame.
    void mark(const char* pass);
    // Closes a frame: what its passes took joins the samples.
    void end_frame();
    // One line per pass: its median over the frames since the last clear, in milliseconds.
    std::string report() const;
    void clear();

  private:
    PassClock();
    bool enabled_ = false;
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
    std::map<std::string, double> frame_;
    std::map<std::string, std::vector<double>> samples_;
    std::vector<std::string> order_;
};

}  // namespace platform::sdl
