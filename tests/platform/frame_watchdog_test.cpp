// The frame budget: a frame that runs over it is reported once, frames within it and the time
// between frames never are, and by default the run ends with a clear message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/frame_watchdog.h"

namespace {

using namespace std::chrono_literals;

TEST(FrameWatchdog, ReportsAFrameOverItsBudgetOnceAndNothingElse) {
    std::atomic<int> expired{0};
    std::atomic<double> reported{0.0};
    platform::FrameWatchdog dog(0.2, "test", [&](double seconds) {
        reported = seconds;
        ++expired;
    });
    for (int i = 0; i < 50; ++i) {
        dog.run([] {});
    }
    std::this_thread::sleep_for(600ms);  // between frames: no frame is running
    EXPECT_EQ(expired, 0);

    dog.run([] { std::this_thread::sleep_for(1200ms); });
    EXPECT_EQ(expired, 1) << "once per frame, however long it goes on";
    EXPECT_GT(reported, 0.2);

    dog.run([] {});
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(expired, 1);
}

TEST(FrameWatchdog, AFrameThatNeverEndsStopsTheRunWithItsName) {
    EXPECT_EXIT(
        {
            platform::FrameWatchdog dog(0.1, "the race of \"E-A2_013\"");
            dog.frame_begins();
            for (;;) {
                std::this_thread::sleep_for(10ms);
            }
        },
        ::testing::ExitedWithCode(platform::FrameWatchdog::exit_status),
        "the race of \"E-A2_013\": a frame has run for .* over its budget of 0.1 s");
}

}  // namespace
