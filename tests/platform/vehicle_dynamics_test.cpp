/*
 * Drives simulated cars over flat ground and checks the outcome within margins: springs, gears,
 * steering, slides, barriers, boost, a dead engine and a computer driver following a loop of
 * waypoints. Tests set a car's inputs, or let the driver set them, then step the world and read
 * the car back. Inputs stay as they were set until something changes them, so later phases of a
 * test start from the state the earlier ones left. One fixed time step is used throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle.h"
#include "vehicle_test_world.h"

namespace {

using platform::Pose;
using platform::Vehicle;

// Shared by the run helper and the hand-written loops, so 50 steps are one second in each of them.
constexpr float step = 0.02f;

void run(platform::PhysicsWorld& world, float seconds) {
    // Adding a half rounds to the nearest step count; otherwise a quotient that comes out just
    // under a whole number would lose a step.
    for (int i = 0; i < static_cast<int>(seconds / step + 0.5f); ++i) {
        world.step(step);
    }
}

// A world with ground already in it. Declare it before the cars that use it: locals are destroyed
// in reverse order, so the world then outlives them.
struct Track {
    platform::PhysicsWorld world;
    Track(platform::Surface surface = platform::Surface::asphalt) {
        vehicle_test::add_flat_ground(world, 200.0f, -400.0f, 2000.0f, surface);
    }
};

TEST(VehicleDynamics, SettlesOnItsSpringsAndStaysPut) {
    Track t;
    Vehicle car(t.world, vehicle_test::test_spec(), Pose{{0, 0.8f, 0}});
    run(t.world, 3.0f);
    EXPECT_LT(car.speed(), 0.05f);
    for (const auto& w : car.wheels()) {
        EXPECT_TRUE(w.grounded);
        // A quarter of the weight on each corner.
        EXPECT_NEAR(w.load, car.params().mass * 9.81f / 4.0f, car.params().mass * 9.81f * 0.05f);
    }
    EXPECT_NEAR(car.pose().position.x, 0.0f, 0.01f);
    EXPECT_NEAR(car.pose().position.z, 0.0f, 0.01f);
}

TEST(VehicleDynamics, ThrottleBrakeAndReverse) {
    Track t;
    Vehicle car(t.world, vehicle_test::test_spec(), Pose{{0, 0.7f, 0}});
    car.inputs().throttle = 1.0f;
    run(t.world, 6.0f);
    const float fast = car.forward_speed();
    EXPECT_GT(fast, 20.0f);
    EXPECT_GT(car.gearbox().gear(), platform::Gearbox::first) << "the box shifted up";
    EXPECT_GT(car.engine_rpm(), 1000.0f);
    EXPECT_FALSE(car.reversing());

    car.inputs().throttle = 0.0f;
    car.inputs().brake = 1.0f;
    float stop_time = 0.0f;
    // The ten second limit ends the loop if the car does not slow down, so the test fails on the
    // stop time instead of hanging.
    while (car.forward_speed() > 0.5f && stop_time < 10.0f) {
        t.world.step(step);
        stop_time += step;
    }
    // Hard braking from about 80 km/h takes a few seconds, not an instant and not forever.
    EXPECT_GT(stop_time, 1.0f);
    EXPECT_LT(stop_time, 5.0f);
    // Holding the brake at a standstill backs the car up.
    run(t.world, 3.0f);
    // The brake input has been at 1 since the loop above. Below walking pace the same input asks
    // for reverse, so no separate command is given.
    EXPECT_EQ(car.gearbox().gear(), platform::Gearbox::reverse);
    EXPECT_TRUE(car.reversing());
    EXPECT_LT(car.forward_speed(), -2.0f);
    // Reverse speed is limited; the half metre per second allows for a small overshoot.
    EXPECT_GE(car.forward_speed(), -car.params().reverse_top_speed - 0.5f);
    // Throttle again: forward gear, the backward roll is braked first.
    car.inputs().brake = 0.0f;
    car.inputs().throttle = 1.0f;
    run(t.world, 3.0f);
    EXPECT_GE(car.gearbox().gear(), platform::Gearbox::first);
    EXPECT_GT(car.forward_speed(), 3.0f);
    EXPECT_FALSE(car.reversing());
}

TEST(VehicleDynamics, SteeringTurnsTheWayItSaysAndKeepsTheCarUpright) {
    struct Case {
        float steering;
        float expected_side;  // sign of the car-space x of the end position (+x is the car's left)
    };
    for (const Case c : {Case{1.0f, -1.0f}, Case{-1.0f, 1.0f}}) {
        Track t;
        Vehicle car(t.world, vehicle_test::test_spec(), Pose{{0, 0.7f, 0}});
        car.inputs().throttle = 1.0f;
        // Three seconds straight ahead first, because a car has to be moving for the steering to
        // turn it.
        run(t.world, 3.0f);
        car.inputs().steering = c.steering;
        run(t.world, 2.0f);
        const Pose p = car.pose();
        // The car starts at the origin facing +z, so the world x of its end position is also its
        // sideways offset from the start. Steering +1 goes right, to negative x.
        EXPECT_EQ(std::signbit(p.position.x), std::signbit(c.expected_side)) << "steering " << c.steering;
        // The height of the car's up axis is the cosine of its tilt, so 0.9 allows about 26
        // degrees.
        EXPECT_GT((p.rotation * glm::vec3(0, 1, 0)).y, 0.9f) << "still on its wheels";
    }
}

TEST(VehicleDynamics, HandbrakeSlideLeavesMarksOfTheGroundSurface) {
    struct Case {
        platform::Surface ground;
        platform::MarkKind mark;
    };
    const Case cases[] = {{platform::Surface::asphalt, platform::MarkKind::tire_mark},
                          {platform::Surface::mud, platform::MarkKind::mud},
                          {platform::Surface::dirt, platform::MarkKind::dirt},
                          {platform::Surface::ice, platform::MarkKind::ice}};
    for (const Case& c : cases) {
        Track t(c.ground);
        Vehicle car(t.world, vehicle_test::test_spec(), Pose{{0, 0.7f, 0}});
        car.inputs().throttle = 1.0f;
        run(t.world, 4.0f);
        // Full throttle must not leave marks on any of the four surfaces, ice included. That way
        // the marks found later come from the handbrake slide and not from pulling away.
        EXPECT_EQ(car.tyre_marks(platform::WheelPosition::rear_left).size(), 0u) << "no marks while gripping";
        car.inputs().throttle = 0.0f;
        car.inputs().handbrake = 1.0f;
        car.inputs().steering = 1.0f;
        run(t.world, 1.5f);
        const auto marks = car.tyre_marks(platform::WheelPosition::rear_left).points();
        ASSERT_FALSE(marks.empty()) << static_cast<int>(c.ground);
        for (const auto& m : marks) {
            EXPECT_EQ(m.kind, c.mark);
            EXPECT_NEAR(m.position.y, 0.02f, 0.01f) << "laid on the ground";
        }
        // The oldest mark has nothing before it to join up with, so it must open a strip.
        EXPECT_TRUE(marks.front().starts_strip);
    }
}

TEST(VehicleDynamics, BarrierHitSlidesAlongInsteadOfBouncingOff) {
    Track t;
    // A wall along z at x = -8, the car's right when it faces +z.
    const platform::BodyId wall =
        t.world.add_static_box(Pose{{-9, 1, 500}}, {1, 1, 600}, {0.15f, 0.0f, platform::Surface::barrier},
                               platform::collision_group::barrier);
    ASSERT_TRUE(t.world.alive(wall));
    // Heading 20 degrees to the right of +z at 30 m/s.
    const glm::quat heading = glm::angleAxis(glm::radians(-20.0f), glm::vec3(0, 1, 0));
    Vehicle car(t.world, vehicle_test::test_spec(), Pose{{0, 0.65f, 0}, heading});
    const glm::vec3 dir = heading * glm::vec3(0, 0, 1);
    t.world.set_velocity(car.body(), dir * 30.0f, glm::vec3(0.0f));
    car.inputs().throttle = 0.3f;
    // At 20 degrees the speed of 30 splits into about 10.3 towards the wall and 28.2 along it. The
    // bounce may therefore be at most about 2.6.
    const float approach = -dir.x * 30.0f;  // speed towards the wall
    float min_x = 0.0f;
    for (int i = 0; i < 150; ++i) {
        t.world.step(step);
        // Keeps the nearest approach over the three seconds, since the car may have moved away
        // from the wall by the end.
        min_x = std::min(min_x, car.pose().position.x);
    }
    const glm::vec3 v = car.velocity();
    // Positions are those of the car's centre, which stops short of the wall's face by about half
    // the car's width. Hence -6 here and not -8.
    EXPECT_LT(min_x, -6.0f) << "the car reached the wall";
    EXPECT_GT(car.pose().position.x, -8.0f) << "and did not pass through it";
    EXPECT_LT(v.x, 0.25f * approach) << "bounce back is a small share of the approach";
    EXPECT_GT(v.z, 12.0f) << "most of the speed carries on along the wall";
    EXPECT_GT((car.pose().rotation * glm::vec3(0, 1, 0)).y, 0.9f);
}

TEST(VehicleDynamics, BoostPushesWhileTheTankLasts) {
    // Separate worlds, because both cars start at the same spot and would collide in one.
    Track plain;
    Track boosted;
    Vehicle a(plain.world, vehicle_test::test_spec(), Pose{{0, 0.7f, 0}});
    Vehicle b(boosted.world, vehicle_test::test_spec(), Pose{{0, 0.7f, 0}});
    a.inputs().throttle = b.inputs().throttle = 1.0f;
    b.inputs().boost = true;
    run(plain.world, 2.0f);
    run(boosted.world, 2.0f);
    EXPECT_GT(b.forward_speed(), a.forward_speed() + 2.0f);
    // Two seconds of boost must use more than a second and a half of the tank. Three more seconds
    // then have to empty it.
    EXPECT_LT(b.boost_tank(), b.params().boost_seconds - 1.5f);
    run(boosted.world, 3.0f);
    EXPECT_FALSE(b.boosting()) << "an empty tank stops the boost";
}

TEST(VehicleDynamics, DeadEngineGivesNoDrive) {
    Track t;
    Vehicle car(t.world, vehicle_test::test_spec(), Pose{{0, 0.7f, 0}});
    car.engine().ignition = false;
    car.inputs().throttle = 1.0f;
    run(t.world, 2.0f);
    EXPECT_LT(car.speed(), 0.2f);
    // The ignition comes back on so that the second half tests zero health by itself.
    car.engine().ignition = true;
    car.engine().health = 0.0f;
    run(t.world, 2.0f);
    EXPECT_LT(car.speed(), 0.2f);
}

TEST(VehicleDynamics, SameInputsGiveTheSamePoses) {
    auto drive = [] {
        Track t;
        Vehicle a(t.world, vehicle_test::test_spec(), Pose{{0, 0.7f, 0}});
        // Both cars share a world and start close together, so whatever they do to each other must
        // repeat as well. Steering follows a sine of the step number and the handbrake switches
        // every 50 steps, so the inputs are the same in both runs.
        Vehicle b(t.world, vehicle_test::test_spec(), Pose{{1.5f, 0.7f, 6}});
        std::vector<float> out;
        for (int i = 0; i < 400; ++i) {
            a.inputs().throttle = 1.0f;
            a.inputs().steering = std::sin(i * 0.05f);
            b.inputs().throttle = 0.8f;
            b.inputs().steering = -std::sin(i * 0.04f);
            b.inputs().handbrake = (i / 50) % 2 ? 1.0f : 0.0f;
            t.world.step(step);
        }
        for (const Vehicle* v : {&a, &b}) {
            const Pose p = v->pose();
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                                   p.rotation.z, p.rotation.w});
        }
        return out;
    };
    // Compares the floats exactly, without a tolerance: the smallest difference over the 400 steps
    // is a failure.
    EXPECT_EQ(drive(), drive());
}

// A closed loop of waypoints: a 300 x 120 m rounded rectangle around the origin.
std::shared_ptr<const platform::WaypointPath> loop_path() {
    std::vector<glm::vec3> pts;
    const float r = 40.0f;
    const float hx = 60.0f;
    const float hz = 150.0f;
    // Adds points along a quarter circle, from a0 towards a0 + 90 degrees in eighths. The angle
    // runs from +x to +z, and c.y holds the centre's z. Both ends are included unless last is
    // lowered.
    auto arc = [&](glm::vec2 c, float a0, int last = 8) {
        for (int k = 0; k <= last; ++k) {
            const float a = a0 + glm::radians(90.0f) * static_cast<float>(k) / 8.0f;
            pts.emplace_back(c.x + r * std::cos(a), 0.0f, c.y + r * std::sin(a));
        }
    };
    // Goes up the +x side towards +z, from z = -110 to 100. It stops short of 110 because the
    // first arc begins there, at (60, 110).
    for (float z = -hz + r; z < hz - r; z += 10.0f) pts.emplace_back(hx, 0.0f, z);
    arc({hx - r, hz - r}, 0.0f);
    // Starts one spacing past the arc's end: that arc finishes at x = 20, so this side begins at
    // 10. The other straights do the same, which keeps points from being doubled.
    for (float x = hx - r - 10.0f; x > -hx + r; x -= 10.0f) pts.emplace_back(x, 0.0f, hz);
    arc({-hx + r, hz - r}, glm::radians(90.0f));
    for (float z = hz - r - 10.0f; z > -hz + r; z -= 10.0f) pts.emplace_back(-hx, 0.0f, z);
    arc({-hx + r, -hz + r}, glm::radians(180.0f));
    for (float x = -hx + r + 10.0f; x < hx - r; x += 10.0f) pts.emplace_back(x, 0.0f, -hz);
    arc({hx - r, -hz + r}, glm::radians(270.0f), 7);  // its end is the first point
    return std::make_shared<platform::WaypointPath>(pts);
}

TEST(AiDriver, LapsTheLoopStayingNearThePath) {
    platform::PhysicsWorld world;
    vehicle_test::add_flat_ground(world, 300.0f, -300.0f, 300.0f);
    const auto path = loop_path();
    Vehicle car(world, vehicle_test::test_spec(), Pose{{60, 0.7f, -100}});
    platform::AiDriver driver(path);
    float travelled = 0.0f;
    float last = driver.progress();
    float worst = 0.0f;
    // 3000 steps are a minute. The loop is about 770 m long, so a lap and a half means averaging
    // about 19 m/s, corners included.
    for (int i = 0; i < 3000; ++i) {
        driver.update(car, step);
        world.step(step);
        float d = driver.progress() - last;
        // Progress falls back to the start of the path when a lap is completed. On a path of 770,
        // going from 769 to 1 gives -768, and adding the length makes it 2. Small steps backwards
        // are less than half a lap and stay negative.
        if (d < -path->length() * 0.5f)
            d += path->length();
        travelled += d;
        last = driver.progress();
        // Measured against the path at the driver's own progress, so lagging behind the car counts
        // as well as drifting sideways. The car's height above the path is part of the distance
        // too.
        worst = std::max(worst, glm::length(path->point_at(driver.progress()) - car.pose().position));
        // Its target object stays ahead of the car.
        const glm::vec3 to_target = driver.target() - car.pose().position;
        // Projects the target on the car's forward axis; a metre behind is tolerated.
        ASSERT_GT(glm::dot(to_target, car.pose().rotation * glm::vec3(0, 0, 1)), -1.0f) << i;
    }
    EXPECT_GT(travelled, 1.5f * path->length()) << "a lap and a half in a minute";
    EXPECT_LT(worst, 6.0f) << "never far off the line";
    EXPECT_FALSE(driver.wants_reset());
}

TEST(AiDriver, DisabledDriverLeavesInputsAloneAndResumesWhenEnabled) {
    platform::PhysicsWorld world;
    vehicle_test::add_flat_ground(world, 300.0f, -300.0f, 300.0f);
    Vehicle car(world, vehicle_test::test_spec(), Pose{{60, 0.7f, -100}});
    platform::AiDriver driver(loop_path());
    driver.set_enabled(false);
    car.inputs().handbrake = 1.0f;
    car.inputs().steering = 0.4f;
    for (int i = 0; i < 100; ++i) {
        driver.update(car, step);
        world.step(step);
    }
    EXPECT_FLOAT_EQ(car.inputs().handbrake, 1.0f);
    EXPECT_FLOAT_EQ(car.inputs().steering, 0.4f);
    // The throttle was not set by the test, so zero shows that the disabled driver wrote nothing.
    EXPECT_FLOAT_EQ(car.inputs().throttle, 0.0f);
    EXPECT_LT(car.speed(), 0.5f);
    driver.set_enabled(true);
    // The test leaves the handbrake pulled, so the driver has to release it to pass 10 m/s within
    // these three seconds.
    for (int i = 0; i < 150; ++i) {
        driver.update(car, step);
        world.step(step);
    }
    EXPECT_GT(car.speed(), 10.0f);
}

TEST(AiDriver, BacksOutOfAWallItFacesAndCarriesOn) {
    platform::PhysicsWorld world;
    vehicle_test::add_flat_ground(world, 300.0f, -300.0f, 300.0f);
    const auto path = loop_path();
    // Nose against a wall just off the straight, turned 80 degrees away from the driving direction.
    world.add_static_box(Pose{{69, 1, -100}}, {1, 1, 8}, {0.15f, 0.0f, platform::Surface::barrier},
                         platform::collision_group::barrier);
    // Turned by 80 degrees the nose points almost along +x at the wall's face at x = 68, while the
    // path here runs along +z. Driving forward cannot free the car.
    const glm::quat turned = glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 1, 0));
    Vehicle car(world, vehicle_test::test_spec(), Pose{{65.5f, 0.7f, -100}, turned});
    platform::AiDriver driver(path);
    bool reversed = false;
    for (int i = 0; i < 750; ++i) {
        driver.update(car, step);
        world.step(step);
        // Remembers whether reverse was ever chosen, since by the end the driver must be back in
        // drive.
        reversed = reversed || driver.mode() == platform::AiDriver::Mode::reverse;
    }
    EXPECT_TRUE(reversed);
    EXPECT_EQ(driver.mode(), platform::AiDriver::Mode::drive);
    EXPECT_GT(driver.progress(), 0.0f);
    const float s = driver.progress();
    const glm::vec3 along = path->direction_at(s);
    // The dot product is the speed in the path's direction, so moving fast the wrong way or into
    // the wall would not pass.
    EXPECT_GT(glm::dot(car.velocity(), along), 5.0f) << "driving on along the path";
}

}  // namespace
