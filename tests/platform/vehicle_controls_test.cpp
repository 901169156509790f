/*
 * Tests the parts between player and car without a physics world: the follow camera, the mapping
 * of keys and gamepad to vehicle inputs, and the joysticks looked up by name. Camera and input
 * keep state between calls, so the checks in a test build on one another and their order and time
 * steps matter.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/follow_camera.h"

namespace {

TEST(FollowCamera, SitsBehindAndAboveLookingAheadOfTheTargetAndItsHeadingEasesAfterIt) {
    // The car at (10, 0, 20) faces +x, so 8 behind and 3 above is (2, 3, 20). The point aimed at,
    // (14, 1, 20), is 4 ahead and 1 up.
    platform::FollowCamera cam({3.0f, 8.0f, 4.0f, 1.0f, 4.0f});
    const platform::Pose car{{10, 0, 20},
                             glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))};  // faces +x
    const platform::Pose& first = cam.update(car, 0.02f);
    EXPECT_NEAR(glm::length(first.position - glm::vec3(2, 3, 20)), 0.0f, 1e-4f)
        << "first call jumps into place";
    const glm::vec3 view = first.rotation * glm::vec3(0, 0, 1);  // cameras look along +Z
    EXPECT_GT(glm::dot(view, glm::normalize(glm::vec3(14, 1, 20) - first.position)), 0.999f)
        << "aims a little ahead of the car";

    // The car moves on: the camera keeps its distance at once (the car does not shake on screen).
    const platform::Pose moved{{20, 0, 20}, car.rotation};
    EXPECT_NEAR(cam.update(moved, 0.02f).position.x, 12.0f, 1e-3f);

    // The car turns to face +z: the camera's heading swings after it, part of the way per step,
    // never overshooting, and ends behind the car again.
    const platform::Pose turned{{20, 0, 20}, glm::angleAxis(glm::radians(0.0f), glm::vec3(0, 1, 0))};
    float previous_gap = 1e9f;
    for (int i = 0; i < 80; ++i) {
        const platform::Pose& p = cam.update(turned, 0.02f);
        // The horizontal distance stays 8 during the turn, so the camera swings round the car on a
        // circle instead of cutting across.
        EXPECT_NEAR(glm::length(glm::vec2(p.position.x - 20, p.position.z - 20)), 8.0f, 1e-3f);
        const float gap = glm::length(p.position - glm::vec3(20, 3, 12));
        EXPECT_LE(gap, previous_gap + 1e-4f);
        previous_gap = gap;
    }
    EXPECT_LT(previous_gap, 0.5f);
}

TEST(KeyboardGamepadInput, KeysRampSteeringAndPadOverridesWhenStronger) {
    platform::KeyboardGamepadInput input;
    platform::VehicleInputs out;
    platform::DrivingKeys keys;
    keys.up = true;
    keys.right = true;
    // Steering gains 4 per second: 0.05 s gives 0.2. Throttle has no ramp and is full at once.
    input.apply(keys, {}, 0.05f, out);
    EXPECT_NEAR(out.steering, 0.2f, 1e-5f) << "a quarter second to full lock";
    EXPECT_FLOAT_EQ(out.throttle, 1.0f);
    for (int i = 0; i < 10; ++i) input.apply(keys, {}, 0.05f, out);
    EXPECT_FLOAT_EQ(out.steering, 1.0f);
    keys.right = false;
    keys.space = true;
    keys.shift = true;
    input.apply(keys, {}, 0.1f, out);
    EXPECT_NEAR(out.steering, 0.6f, 1e-5f) << "returns towards the centre";
    EXPECT_FLOAT_EQ(out.handbrake, 1.0f);
    EXPECT_TRUE(out.boost);

    platform::GamepadDriving pad;
    pad.connected = true;
    pad.steer = -0.9f;
    pad.brake = 0.7f;
    // No keys are held, so the pad's -0.9 outweighs what is left of the keyboard steering and
    // applies without a ramp.
    input.apply({}, pad, 0.1f, out);
    EXPECT_FLOAT_EQ(out.steering, -0.9f);
    EXPECT_FLOAT_EQ(out.brake, 0.7f);
    EXPECT_FLOAT_EQ(out.throttle, 0.0f);

    input.enabled = false;
    out.throttle = 0.42f;
    // The up key is still held and would set the throttle to 1, so an unchanged 0.42 proves that
    // nothing was written.
    input.apply(keys, pad, 0.1f, out);
    EXPECT_FLOAT_EQ(out.throttle, 0.42f) << "a disabled component leaves the car alone";
}

TEST(JoystickRegistry, FindsJoysticksByName) {
    platform::JoystickRegistry sticks;
    EXPECT_FLOAT_EQ(sticks.horizontal("Volante"), 0.0f);
    sticks.add("Volante").horizontal = 0.5f;
    EXPECT_FLOAT_EQ(sticks.horizontal("Volante"), 0.5f);
    // Writes the field directly, past the range, so the clamping has to happen when horizontal
    // reads it.
    sticks.find("Volante")->horizontal = 3.0f;
    EXPECT_FLOAT_EQ(sticks.horizontal("Volante"), 1.0f) << "clamped to the axis range";
    EXPECT_THROW(sticks.add("Volante"), std::invalid_argument);
    EXPECT_EQ(sticks.find("Other"), nullptr);
    sticks.remove("Volante");
    EXPECT_EQ(sticks.find("Volante"), nullptr);
}

}  // namespace
