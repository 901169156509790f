/*
 * Checks trigger lookup on two levels: the bucket index alone, then a whole physics world that
 * reports trigger contacts. The index tests build TriggerBuckets from a list of balls, gather
 * candidates for a sensor ball and compare them with a plain loop over the list. Gathering may
 * return too many triggers but must not leave out one within reach or return one twice. The world
 * tests add triggers and sensors, step once, drain the contacts and compare them with box
 * arithmetic or with boxes_overlap. Contacts are drained after a step, since it is the step that
 * finds them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/obb_overlap.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/trigger_buckets.h"

namespace {

using Ball = platform::TriggerBuckets::Ball;

// Every trigger whose ball reaches the sensor's on the ground plane must come back, and none twice:
// the step's own distance test decides among them.
TEST(TriggerBuckets, GathersEveryTriggerWithinReachAndEachOnce) {
    // A fixed seed gives the same layout on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-400.0f, 400.0f);
    std::uniform_real_distribution<float> size(0.2f, 12.0f);
    std::vector<Ball> triggers;
    for (int i = 0; i < 300; ++i) {
        // Heights are scaled to within 20 m while x and z span 400 m either way, so the balls are
        // spread mainly over the ground plane.
        triggers.push_back({{place(rng), place(rng) * 0.05f, place(rng)}, size(rng)});
    }
    // This ball takes index 300. The farthest random sensor centre is about 566 m from the origin,
    // well within 900 m, so a ball much larger than the others has to be found from all over the
    // map.
    triggers.push_back({{0.0f, 0.0f, 0.0f}, 900.0f});  // a fall zone under the whole circuit
    platform::TriggerBuckets buckets;
    buckets.build(triggers);
    std::vector<std::uint32_t> got;
    for (int s = 0; s < 2000; ++s) {
        // Some sensors just touching a trigger's ball, the rest anywhere.
        Ball sensor{{place(rng), 0.0f, place(rng)}, 0.3f + size(rng) * 0.2f};
        if (s % 2 == 0) {
            // With 301 triggers and even s, the even indices come first and the odd ones follow
            // from s = 302 (302 % 301 = 1), so each trigger gets a touching sensor at least once.
            const Ball& t = triggers[static_cast<std::size_t>(s) % triggers.size()];
            // The draw is used as an angle in radians; cosine and sine wrap it, so its wide range
            // does no harm.
            const float a = place(rng);
            sensor.centre = t.centre + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * (t.radius + sensor.radius);
        }
        got.clear();
        buckets.gather(sensor, got);
        // Both the duplicate check and the binary search below need sorted input, and the order
        // gather returns is not under test here.
        std::vector<std::uint32_t> sorted = got;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            << "a trigger came twice";
        for (std::uint32_t t = 0; t < triggers.size(); ++t) {
            const glm::vec3 d = sensor.centre - triggers[t].centre;
            const float reach = triggers[t].radius + sensor.radius;
            // Height is left out on purpose: only ground-plane distance counts. The factor keeps
            // touching pairs in the check when rounding puts them slightly outside: for a reach of
            // 10 the limit is 100.01 rather than 100. Triggers beyond it may still be returned
            // without failing the test.
            if (d.x * d.x + d.z * d.z <= reach * reach * 1.0001f) {
                ASSERT_TRUE(std::binary_search(sorted.begin(), sorted.end(), t))
                    << "trigger " << t << " within reach of sensor " << s << " was left out";
            }
        }
    }
}

// Comparisons with a NaN are false, so a distance test that rejects on "greater than" lets such a
// pair through. The index has to keep those pairs as candidates, or it would give a different
// answer from testing all pairs.
TEST(TriggerBuckets, NotANumberOnEitherSideMeetsEveryone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Ball> triggers{{{0, 0, 0}, 1.0f}, {{nan, 0, 0}, 1.0f}, {{500, 0, 500}, 1.0f}};
    platform::TriggerBuckets buckets;
    buckets.build(triggers);
    std::vector<std::uint32_t> got;
    buckets.gather({{nan, 0, 0}, 1.0f}, got);
    EXPECT_EQ(got.size(), 3u) << "a sensor that is not a number passes the distance test with every trigger";
    got.clear();
    buckets.gather({{1000, 0, -1000}, 1.0f}, got);
    EXPECT_EQ(got, std::vector<std::uint32_t>{1u}) << "far from all, only the trigger that is not a number";
}

// Many triggers and sensors through the world: the events come in trigger order, then sensor
// order, and a moved trigger is found at its new place.
TEST(PhysicsTriggers, EventsComeInTriggerThenSensorOrderAndMovedTriggersAreFound) {
    platform::PhysicsWorld world(platform::PhysicsWorld::Settings{glm::vec3(0.0f), 2, 10});
    std::vector<platform::TriggerId> gates;
    for (int i = 0; i < 40; ++i) {
        // Eight columns by five rows at 3 m spacing. Each gate is 4 m wide, so neighbours overlap
        // and one sensor can be in several gates at once, which gives the order check something to
        // sort.
        gates.push_back(world.add_trigger(
            {"gate",
             platform::Pose{{static_cast<float>(i % 8) * 3.0f, 0, static_cast<float>(i / 8) * 3.0f}},
             {2, 2, 2},
             1u}));
    }
    std::vector<platform::SensorId> sensors;
    for (int i = 0; i < 3; ++i) {
        sensors.push_back(world.add_sensor(
            {"front", {}, platform::Pose{{static_cast<float>(i) * 4.0f, 0, 4.0f}}, {0.5f, 0.5f, 0.5f}, 1u}));
    }
    world.step(0.02f);
    std::vector<platform::TriggerContact> events;
    world.drain_trigger_events(events);
    ASSERT_FALSE(events.empty());
    for (std::size_t i = 1; i < events.size(); ++i) {
        const auto key = [](const platform::TriggerContact& e) {
            return std::make_pair(e.trigger.index, e.sensor.index);
        };
        // Pairs compare by trigger index first and sensor index second. The strict comparison also
        // fails if the same pair is reported twice.
        EXPECT_LT(key(events[i - 1]), key(events[i]));
    }
    // Brute force over the boxes: the same pairs.
    std::size_t expected = 0;
    for (int t = 0; t < 40; ++t) {
        for (int s = 0; s < 3; ++s) {
            const float dx = std::fabs(static_cast<float>(t % 8) * 3.0f - static_cast<float>(s) * 4.0f);
            const float dz = std::fabs(static_cast<float>(t / 8) * 3.0f - 4.0f);
            // 2.5 is the gate's half size 2 plus the sensor's 0.5. Sensor 0 at (0, 4) meets column
            // 0 in rows 1 and 2, so 2 gates; sensors 1 and 2 each meet two columns in those rows,
            // so 4 each, 10 in all. The distances are whole metres, so none sits on the limit.
            expected += dx <= 2.5f && dz <= 2.5f ? 1 : 0;
        }
    }
    EXPECT_EQ(events.size(), expected);

    world.set_trigger_pose(gates[0], platform::Pose{{200, 0, 200}});
    const platform::SensorId far =
        world.add_sensor({"far", {}, platform::Pose{{201, 0, 200}}, {0.5f, 0.5f, 0.5f}, 1u});
    world.step(0.02f);
    events.clear();
    world.drain_trigger_events(events);
    // The pairs that still overlap from the first step are reported again as stays, so the new
    // pair is searched for instead of being expected alone.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const platform::TriggerContact& e) {
        return e.trigger == gates[0] && e.sensor == far && e.entered;
    }));
}

// The world reports a sensor in a gate exactly when the two boxes overlap, for thin gates turned
// every way and sensors all round and across their faces.
TEST(PhysicsTriggers, ReportedExactlyWhenTheBoxesOverlap) {
    const glm::vec3 gate_half{6.0f, 2.0f, 0.3f};
    const glm::vec3 sensor_half{0.9f, 0.4f, 0.8f};
    for (const float turn : {0.0f, 30.0f, 90.0f, 135.0f}) {
        const platform::Pose gate{{10.0f, 1.0f, -4.0f},
                                  glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) *
                                      glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0))};
        // Relative to the gate the sensor is turned by 20, 5, -25 and -47.5 degrees for the four
        // turns, so the boxes' sides are never parallel.
        const glm::quat sensor_turn = glm::angleAxis(glm::radians(turn * 0.5f + 20.0f), glm::vec3(0, 1, 0));
        for (float x = -9.0f; x <= 9.0f; x += 0.45f) {
            for (float z = -3.0f; z <= 3.0f; z += 0.15f) {
                // A new world for each offset leaves one possible pair and no contact carried
                // over, so the event count must be 0 or 1.
                platform::PhysicsWorld world(platform::PhysicsWorld::Settings{glm::vec3(0.0f), 2, 10});
                const platform::TriggerId id = world.add_trigger({"gate", gate, gate_half, 1u});
                const platform::Pose at{gate.position + glm::vec3(x, 0.5f, z), sensor_turn};
                world.add_sensor({"front", {}, at, sensor_half, 1u});
                world.step(0.02f);
                std::vector<platform::TriggerContact> events;
                world.drain_trigger_events(events);
                // The expected answer comes from boxes_overlap, so this shows that the world
                // agrees with that function; the function itself is checked against worked
                // geometry in physics_world_test.cpp.
                const bool overlap = platform::boxes_overlap(gate, gate_half, at, sensor_half);
                ASSERT_EQ(events.size(), overlap ? 1u : 0u) << "turn " << turn << " at " << x << ", " << z;
                if (overlap) {
                    EXPECT_EQ(events[0].trigger, id);
                }
            }
        }
    }
}

}  // namespace
