/*
 * Times frames from a second thread. The frame thread publishes a start time and a count that is
 * odd while a frame runs; the watcher wakes at intervals, compares the elapsed time with the
 * budget and calls the expiry handler.
 */
#include "platform/core/frame_watchdog.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace platform {

FrameWatchdog::FrameWatchdog(double budget_seconds, std::string what, Expired expired)
    : budget_(budget_seconds), expired_(std::move(expired)), what_(std::move(what)) {
    assert(budget_seconds > 0.0 && "FrameWatchdog: a frame budget must be positive");
    if (!expired_) {
        expired_ = [this](double seconds) {
            std::string what;
            {
                std::lock_guard lock(mutex_);
                what = what_;
            }
            // The frame's thread is stuck and holds whatever it holds: print and go.
            std::fprintf(stderr,
                         "circuito: %s: a frame has run for %.1f s of wall time, over its budget of %.1f s; "
                         "the run is stopped\n",
                         what.c_str(), seconds, budget_);
            std::fflush(stderr);
            std::_Exit(exit_status);
        };
    }
    // Started last, once expired_ is set, since watch() reads it without taking the lock.
    watcher_ = std::thread([this] { watch(); });
}

FrameWatchdog::~FrameWatchdog() {
    {
        // Setting the flag under the lock keeps the watcher from missing the notification between
        // testing it and sleeping.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    watcher_.join();
}

std::int64_t FrameWatchdog::now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FrameWatchdog::frame_begins() {
    began_ns_.store(now_ns(), std::memory_order_relaxed);
    // The release increment publishes the start time stored above to a watcher that acquires this
    // count.
    marks_.fetch_add(1, std::memory_order_release);
}

void FrameWatchdog::frame_ends() {
    marks_.fetch_add(1, std::memory_order_release);
}

void FrameWatchdog::set_what(std::string what) {
    std::lock_guard lock(mutex_);
    what_ = std::move(what);
}

// The nap is a quarter budget held between 1 ms and 250 ms: 0.4 s gives 0.1 s, 10 s gives 0.25 s.
void FrameWatchdog::watch() {
    // Looks a few times per budget: a frame is caught at most a quarter budget late.
    const auto nap = std::chrono::duration<double>(std::clamp(budget_ / 4.0, 0.001, 0.25));
    std::uint64_t reported = 0;
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, nap, [this] { return stopping_; })) {
        const std::uint64_t marks = marks_.load(std::memory_order_acquire);
        if (marks % 2 == 0 || marks == reported) {
            continue;
        }
        const double seconds = static_cast<double>(now_ns() - began_ns_.load(std::memory_order_relaxed)) * 1e-9;
        // A changed count means the frame ended while being timed, so the start time read may
        // belong to a later one.
        if (seconds <= budget_ || marks_.load(std::memory_order_acquire) != marks) {
            continue;
        }
        reported = marks;
        // The default handler locks mutex_ itself and would deadlock if it were still held.
        lock.unlock();
        expired_(seconds);
        lock.lock();
    }
}

}  // namespace platform
