#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/vehicle/follow_camera.h"

namespace {

using platform::CameraObstacle;
using platform::FollowCamera;
using platform::Pose;

// A car 1.8 m wide, 1.6 m tall and 4.5 m long standing at `at`, facing +z.
CameraObstacle car_at(glm::vec3 at) {
    return {Pose{at + glm::vec3(0, 0.8f, 0)}, {0.9f, 0.8f, 2.25f}};
}

TEST(FollowCamera, ClearShareOfASegmentPastBoxes) {
    struct Case {
        const char* name;
        std::vector<CameraObstacle> boxes;
        float clear;
    };
    const glm::vec3 from{0, 1, 0};
    const glm::vec3 to{0, 1, -10};
    const Case cases[] = {
        {"nothing in the way", {}, 1.0f},
        {"a car across the middle", {car_at({0, 0, -5})}, 0.275f},
        {"a car beside the line", {car_at({3, 0, -5})}, 1.0f},
        {"a car beyond the end", {car_at({0, 0, -14})}, 1.0f},
        {"the nearer of two", {car_at({0, 0, -8}), car_at({0, 0, -4})}, 0.175f},
        {"starting inside one", {car_at({0, 0, 0})}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(FollowCamera::clear_share(from, to, c.boxes), c.clear, 1e-4f);
    }
}

TEST(FollowCamera, ClosesInOverACarBehindAndOpensOutWhenItHasGone) {
    FollowCamera cam({1.6f, 7.0f, 5.0f, 1.0f, 4.0f});
    const Pose car{{0, 0, 0}};  // faces +z: the camera sits towards -z
    const float free_distance = -cam.update(car, 0.02f).position.z;
    EXPECT_NEAR(free_distance, 7.0f, 1e-3f);

    const std::vector<CameraObstacle> behind = {car_at({0, 0, -5.5f})};
    const Pose& pulled = cam.update(car, 0.02f, behind);
    EXPECT_LT(-pulled.position.z, 4.0f) << "in front of the car behind, not in it";
    EXPECT_GT(pulled.position.y, 1.6f + 0.5f) << "and a little higher, looking over";
    EXPECT_FALSE(FollowCamera::clear_share(glm::vec3(0, 1, 0), pulled.position, behind) < 1.0f)
        << "nothing between the car and the camera";

    // Once the other car has gone the camera eases back out, without jumping.
    float previous = -pulled.position.z;
    for (int i = 0; i < 200; ++i) {
        const float d = -cam.update(car, 0.02f).position.z;
        EXPECT_GE(d, previous - 1e-4f);
        EXPECT_LT(d - previous, 0.5f);
        previous = d;
    }
    EXPECT_NEAR(previous, 7.0f, 0.1f);
}

}  // namespace
