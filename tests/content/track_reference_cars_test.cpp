// A car's top speed on a long straight is that of its power stage, and a higher acceleration stage
// gets there sooner.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "content/tracks/reference_cars.h"
#include "platform/vehicle/vehicle.h"

namespace {

struct StraightRun {
    float top_kmh = 0.0f;
    // Stays negative if the run ends before that speed is reached.
    float to_90_percent = -1.0f;  // seconds to 90 % of the catalogue top speed
};

// Runs one car at full throttle along a flat strip. The result goes out through r because
// ASSERT_GT can only be used in a function that returns void.
void straight_line(const content::ReferenceCar& car, StraightRun& r) {
    platform::PhysicsWorld world;
    std::vector<glm::vec3> p;
    std::vector<std::uint32_t> idx;
    for (float z = -100.0f; z < 8000.0f; z += 50.0f) {
        // Each 50 m tile adds its own four corners, so its indices count from the number of points
        // already there.
        const auto b = static_cast<std::uint32_t>(p.size());
        p.insert(p.end(), {{-300, 0, z}, {300, 0, z}, {-300, 0, z + 50}, {300, 0, z + 50}});
        // Two triangles per tile, wound so that both face upwards.
        idx.insert(idx.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    }
    world.add_static_mesh(p, idx, {});
    platform::Vehicle v(world, car.params, platform::Pose{{0, 0.65f, 0}});
    v.set_torque_curve(car.curve);
    v.inputs().throttle = 1.0f;
    // At most 4000 steps of 0.02 s, which is 80 s. The run also ends at 7900 m, before the strip
    // stops at 8000 m and the car would drop off.
    for (int i = 0; i < 4000 && v.pose().position.z < 7900.0f; ++i) {
        world.step(0.02f);
        ASSERT_GT(v.pose().position.y, 0.0f) << "the car left the ground strip";
        const float kmh = v.forward_speed() * 3.6f;
        r.top_kmh = std::max(r.top_kmh, kmh);
        // Only the first time counts, as the field is no longer negative afterwards. The step has
        // already run, so i = 0 stands for 0.02 s.
        if (r.to_90_percent < 0.0f && kmh >= 0.9f * static_cast<float>(car.top_speed_kmh)) {
            r.to_90_percent = 0.02f * static_cast<float>(i + 1);
        }
    }
}

TEST(ReferenceCars, TopSpeedFollowsThePowerStage) {
    const char* stages[] = {"cero", "uno", "dos", "tres"};
    for (const char* code : {"ChevroletCobaltSS-V", "DodgeCharger-V", "BmwM3-V", "BugattiVeyron-V"}) {
        for (const char* power : stages) {
            // Only the power stage varies here; the acceleration stage stays at "dos".
            const content::ReferenceCar car = content::catalogue_car(code, power, "dos");
            StraightRun r;
            straight_line(car, r);
            const float kms = static_cast<float>(car.top_speed_kmh);
            // Gearing is fixed per car, so a stage whose cut-off is not in proportion to its
            // catalogue speed lands a few per cent off it.
            EXPECT_GT(r.top_kmh, 0.94f * kms) << code << " " << power;
            EXPECT_LT(r.top_kmh, 1.06f * kms) << code << " " << power;
        }
    }
}

TEST(ReferenceCars, HigherAccelerationStageReachesTopSpeedSooner) {
    for (const char* code :
         {"ChevroletCobaltSS-V", "DodgeCharger-V", "ChevroletCorvetteC7-V", "BugattiVeyron-V"}) {
        StraightRun stock;
        StraightRun tuned;
        // Both runs use power stage "uno", so they differ only in acceleration.
        straight_line(content::catalogue_car(code, "uno", "cero"), stock);
        straight_line(content::catalogue_car(code, "uno", "tres"), tuned);
        ASSERT_GT(stock.to_90_percent, 0.0f) << code;
        // A run that never got there holds -1, which would otherwise pass the comparison below as
        // the quicker one.
        ASSERT_GT(tuned.to_90_percent, 0.0f) << code;
        // The gain must be more than a fifth: if stock takes 10 s, tuned must take under 8.
        EXPECT_LT(tuned.to_90_percent, 0.8f * stock.to_90_percent) << code;
    }
}

TEST(ReferenceCars, UnknownCarsAndClassesAreRefused) {
    EXPECT_THROW(content::catalogue_car("NoSuchCar", "cero", "cero"), std::invalid_argument);
    EXPECT_THROW(content::class_handling("Z9"), std::invalid_argument);
    EXPECT_EQ(content::weakest_car_of_class("D1"), "ChevroletCobaltSS-V");
}

}  // namespace
