#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/vehicle/gearbox.h"
#include "platform/vehicle/torque_curve.h"

namespace {

using platform::CurveKey;
using platform::TorqueCurve;

// Keys as the race set-up hands them over: rise to a peak, fall to the cut-off.
const TorqueCurve stock({{0.0f, 0.869695f}, {0.7512197f, 0.88f}, {3.186439f, 0.1575068f}});

TEST(TorqueCurve, PassesThroughItsKeysWithFlatTangents) {
    struct Case {
        float krpm;
        float value;
        float tolerance;
    };
    const Case cases[] = {
        {0.0f, 0.869695f, 1e-6f},
        {0.7512197f, 0.88f, 1e-6f},
        {3.186439f, 0.1575068f, 1e-6f},
        {-1.0f, 0.869695f, 1e-6f},  // below the first key: its value
        {9.0f, 0.1575068f, 1e-6f},  // past the limiter: the cut-off value
        // Half-way between the peak and the cut-off a flat-tangent curve is at the mean.
        {(0.7512197f + 3.186439f) * 0.5f, (0.88f + 0.1575068f) * 0.5f, 1e-5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(stock.evaluate(c.krpm), c.value, c.tolerance) << "at " << c.krpm;
    }
    // Flat tangents: tiny steps away from a key barely change the value.
    const float slope_at_peak = (stock.evaluate(0.7512197f + 1e-3f) - stock.evaluate(0.7512197f)) / 1e-3f;
    EXPECT_NEAR(slope_at_peak, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(stock.rev_limit(), 3.186439f);
    EXPECT_FLOAT_EQ(stock.peak(), 0.88f);
}

TEST(TorqueCurve, NeverLeavesTheRangeOfItsKeys) {
    for (float x = -1.0f; x < 5.0f; x += 0.01f) {
        const float v = stock.evaluate(x);
        EXPECT_GE(v, 0.1575068f - 1e-6f) << x;
        EXPECT_LE(v, 0.88f + 1e-6f) << x;
    }
}

TEST(TorqueCurve, PeakKeyBeyondTheCutOffIsPulledBackOntoTheLimit) {
    // Acceleration stage "tres" of car "004" at power "cero": key 1 lies after key 2.
    const TorqueCurve odd({{0.0f, 0.869695f}, {4.189875f, 1.1f}, {3.62651f, 0.1575068f}});
    EXPECT_FLOAT_EQ(odd.rev_limit(), 3.62651f) << "the last key handed over is the cut-off";
    // Rising towards the peak value all the way to the limit, then the cut-off.
    float previous = odd.evaluate(0.0f);
    for (float x = 0.05f; x < 3.62f; x += 0.05f) {
        const float v = odd.evaluate(x);
        ASSERT_TRUE(std::isfinite(v));
        EXPECT_GE(v, previous - 1e-6f) << x;
        previous = v;
    }
    EXPECT_GT(odd.evaluate(3.6f), 1.05f);
    EXPECT_NEAR(odd.evaluate(3.7f), 0.1575068f, 1e-6f);
}

TEST(TorqueCurve, DegenerateKeySetsStaySafe) {
    EXPECT_EQ(TorqueCurve().evaluate(1.0f), 0.0f);
    EXPECT_EQ(TorqueCurve().rev_limit(), 0.0f);
    const TorqueCurve single({{2.0f, 0.5f}});
    EXPECT_FLOAT_EQ(single.evaluate(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(single.evaluate(5.0f), 0.5f);
    // A last key at zero cannot be a cut-off: the furthest key is.
    const TorqueCurve zero_last({{3.0f, 1.0f}, {0.0f, 0.5f}});
    EXPECT_FLOAT_EQ(zero_last.rev_limit(), 3.0f);
    const TorqueCurve same_time({{0.0f, 0.8f}, {2.0f, 1.0f}, {2.0f, 0.2f}});
    EXPECT_TRUE(std::isfinite(same_time.evaluate(2.0f)));
    EXPECT_FLOAT_EQ(same_time.evaluate(2.5f), 0.2f);
}

TEST(Gearbox, GearIndicesRatiosAndShiftTiming) {
    platform::Gearbox box({3.0f, 2.0f, 1.0f}, 2.5f, 0.3f);
    EXPECT_EQ(box.gear(), platform::Gearbox::first);
    EXPECT_EQ(box.top_gear(), 4);
    EXPECT_FLOAT_EQ(box.ratio(platform::Gearbox::reverse), 2.5f);
    EXPECT_FLOAT_EQ(box.ratio(platform::Gearbox::neutral), 0.0f);
    EXPECT_FLOAT_EQ(box.ratio(2), 3.0f);
    EXPECT_FLOAT_EQ(box.ratio(4), 1.0f);
    EXPECT_FALSE(box.shifting());
    box.shift_to(3);
    EXPECT_TRUE(box.shifting());
    EXPECT_FLOAT_EQ(box.shift_time(), 0.0f);
    box.advance(0.1f);
    EXPECT_NEAR(box.shift_time(), 0.1f, 1e-6f);
    EXPECT_TRUE(box.shifting());
    box.advance(0.25f);
    EXPECT_FALSE(box.shifting());
    EXPECT_FLOAT_EQ(box.shift_time(), 0.3f);
}

TEST(Gearbox, RejectsRatiosThatDoNotFall) {
    EXPECT_THROW(platform::Gearbox(std::vector<float>{}), std::invalid_argument);
    EXPECT_THROW(platform::Gearbox({2.0f, 2.0f}), std::invalid_argument);
    EXPECT_THROW(platform::Gearbox({2.0f, -1.0f}), std::invalid_argument);
    EXPECT_THROW(platform::Gearbox({2.0f, 1.0f}, 0.0f), std::invalid_argument);
}

TEST(Gearbox, ChoiceClimbsThroughTheGearsWithoutHunting) {
    // A curve whose peak sits just before the cut-off invites hunting between two gears.
    const TorqueCurve late_peak({{0.0f, 0.869695f}, {3.133681f, 1.1f}, {3.186439f, 0.1575068f}});
    for (const TorqueCurve* curve : {&stock, &late_peak}) {
        platform::Gearbox box;
        int changes = 0;
        int downshifts = 0;
        for (float f = 0.0f; f <= 1.0f; f += 0.002f) {
            const int g = box.best_forward_gear(*curve, f);
            if (g != box.gear()) {
                ++changes;
                downshifts += g < box.gear() ? 1 : 0;
                box.shift_to(g);
            }
        }
        EXPECT_EQ(downshifts, 0) << "accelerating never calls for a lower gear";
        EXPECT_LE(changes, box.top_gear() - platform::Gearbox::first);
        EXPECT_EQ(box.gear(), box.top_gear());
    }
}

}  // namespace
