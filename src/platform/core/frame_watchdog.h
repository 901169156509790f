#pragma once
// A frame budget in wall time. A frame that never ends (a loop inside a hook that stops advancing)
// cannot be stopped from the frame loop itself, so a watcher thread notices it and ends the run with
// a clear error instead of letting it hang. Marking a frame costs two atomic stores and a clock
// read; the watcher wakes a few times per budget.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class FrameWatchdog {
  public:
    // Called on the watcher thread, once per overrunning frame, with the seconds it has taken so
    // far. The default prints `what` and the time to stderr and ends the process with exit status 3
    // (there is no returning into a frame that hangs).
    using Expired = std::function<void(double seconds)>;
    static constexpr int exit_status = 3;

    FrameWatchdog(double budget_seconds, std::string what, Expired expired = {});
    ~FrameWatchdog();
    FrameWatchdog(const FrameWatchdog&) = delete;
    FrameWatchdog& operator=(const FrameWatchdog&) = delete;

    void frame_begins();
    void frame_ends();
    // What the next expiry reports (the event being raced, say).
    void set_what(std::string what);
    double budget_seconds() const { return budget_; }

    // Runs one frame under the budget.
    template <class Frame>
    void run(Frame&& frame) {
        frame_begins();
        struct Ends {
            FrameWatchdog& dog;
            ~Ends() { dog.frame_ends(); }
        } ends{*this};
        frame();
    }

  private:
    void watch();
    static std::int64_t now_ns();

    const double budget_;
    Expired expired_;
    std::mutex mutex_;  // guards what_ and stopping_
    std::condition_variable stop_;
    std::string what_;
    bool stopping_ = false;
    // Odd while a frame runs: the count of frame starts and ends.
    std::atomic<std::uint64_t> marks_{0};
    std::atomic<std::int64_t> began_ns_{0};
    std::thread watcher_;
};

}  // namespace platform
