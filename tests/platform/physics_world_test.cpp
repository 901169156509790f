/*
 * Exercises the physics world through its public calls: adding and removing bodies, casting rays,
 * stepping, and reading back poses, impacts and trigger contacts. Each test builds its own small
 * world, so nothing carries over between them. Expected values are worked out by hand from box
 * sizes and positions, with tolerances where the solver settles or rounds. Trigger contacts are
 * read by stepping first and draining afterwards, into a list the test clears before reusing it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/obb_overlap.h"
#include "platform/physics/physics_world.h"

namespace {

using platform::Pose;

// Flat ground of 10 m tiles, at height 0.
platform::BodyId add_ground(platform::PhysicsWorld& world, float half, platform::Surface surface) {
    std::vector<glm::vec3> p;
    std::vector<std::uint32_t> idx;
    // Tiles start at -half and advance 10 m, so a half of 20 gives 4 by 4 tiles that end exactly
    // at 20.
    for (float z = -half; z < half; z += 10.0f) {
        for (float x = -half; x < half; x += 10.0f) {
            const auto b = static_cast<std::uint32_t>(p.size());
            p.insert(p.end(), {{x, 0, z}, {x + 10, 0, z}, {x, 0, z + 10}, {x + 10, 0, z + 10}});
            // This vertex order makes both triangles' normals point up: for the first, (0, 0, 10)
            // cross (10, 0, 0) is (0, 100, 0).
            idx.insert(idx.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
        }
    }
    return world.add_static_mesh(p, idx, {0.8f, 0.0f, surface});
}

glm::quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The first box is a 2 m cube at the origin and the second varies. A cube turned 45 degrees
// reaches 1.414 m, so with the first cube's 1 m the limit is 2.414 m: 2.3 overlaps and 2.5 does
// not. In the diagonal case the centres are 2.687 m apart along the diagonal, against a reach of
// 1.414 + 1 = 2.414 m, although x and y taken alone would suggest an overlap.
TEST(PhysicsBoxes, OverlapMatchesGeometry) {
    struct Case {
        const char* what;
        Pose b;
        glm::vec3 half_b;
        bool overlap;
    };
    const glm::vec3 unit{1.0f};
    const Case cases[] = {
        {"same place", Pose{{0, 0, 0}}, unit, true},
        {"touching faces apart by a hair", Pose{{2.01f, 0, 0}}, unit, false},
        {"overlapping faces", Pose{{1.99f, 0, 0}}, unit, true},
        // Corner of a box turned 45 degrees reaches 1 + sqrt(2) along x.
        {"turned corner reaches in", Pose{{2.3f, 0, 0}, yaw(45)}, unit, true},
        {"turned corner falls short", Pose{{2.5f, 0, 0}, yaw(45)}, unit, false},
        // Diagonal gap that only the edge-edge axes reveal.
        {"edges apart on a diagonal",
         Pose{{1.9f, 1.9f, 0}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1))}, unit, false},
        {"thin plate inside a big volume", Pose{{0, 0, 3}}, {0.1f, 0.1f, 0.1f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::boxes_overlap(Pose{}, unit, c.b, c.half_b), c.overlap) << c.what;
        // Overlap is symmetric, so swapping the boxes must not change the answer, although the
        // turned box then comes first.
        EXPECT_EQ(platform::boxes_overlap(c.b, c.half_b, Pose{}, unit), c.overlap) << c.what << " (swapped)";
    }
}

TEST(PhysicsWorld, StaticMeshRejectsBadTriangles) {
    platform::PhysicsWorld world;
    const std::vector<glm::vec3> p{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three ways to be invalid: an index count that is not a multiple of three, an index past the
    // last vertex (3 with vertices 0 to 2), and no triangles at all. The last call uses the same
    // vertices with good indices, which shows that the indices alone cause the throws.
    EXPECT_THROW(world.add_static_mesh(p, std::vector<std::uint32_t>{0, 1}, {}), std::invalid_argument);
    EXPECT_THROW(world.add_static_mesh(p, std::vector<std::uint32_t>{0, 1, 3}, {}), std::invalid_argument);
    EXPECT_THROW(world.add_static_mesh(p, std::vector<std::uint32_t>{}, {}), std::invalid_argument);
    EXPECT_NO_THROW(world.add_static_mesh(p, std::vector<std::uint32_t>{0, 1, 2}, {}));
}

TEST(PhysicsWorld, RaycastReportsSurfaceAndSkipsIgnoredBody) {
    platform::PhysicsWorld world;
    add_ground(world, 50.0f, platform::Surface::mud);
    platform::BoxBodyDesc desc;
    desc.mass = 10.0f;
    const platform::BodyId box = world.add_box_body(desc, Pose{{0, 5, 0}});

    // No step has run yet, so a ray must see bodies as soon as they are added. The box keeps its
    // default size, which puts its top 0.5 m above its centre at 5.
    const auto down = world.raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->body, box);
    EXPECT_NEAR(down->point.y, 5.5f, 1e-3f);

    // The same ray with the box ignored has to go on to the ground beneath instead of ending as a
    // miss.
    const auto past = world.raycast({0, 10, 0}, {0, -1, 0}, platform::collision_group::all, box);
    ASSERT_TRUE(past.has_value());
    EXPECT_NEAR(past->point.y, 0.0f, 1e-3f);
    EXPECT_EQ(past->surface, platform::Surface::mud);
    EXPECT_NEAR(past->normal.y, 1.0f, 1e-4f);

    // Neither the ground nor the box was put in the barrier group, so the mask hides both. The
    // next ray misses for another reason: x = 200 is beyond the ground's edge at 50.
    EXPECT_FALSE(world.raycast({0, 10, 0}, {0, -1, 0}, platform::collision_group::barrier).has_value());
    EXPECT_FALSE(world.raycast({200, 10, 0}, {200, -1, 0}).has_value());
}

TEST(PhysicsWorld, RaysReportTheSurfaceOfTheTriangleTheyHit) {
    platform::PhysicsWorld world;
    // Two squares side by side: x < 0 tarmac, x > 0 ice.
    const std::vector<glm::vec3> p{{-10, 0, -10}, {0, 0, -10},  {-10, 0, 10},
                                   {0, 0, 10},    {10, 0, -10}, {10, 0, 10}};
    // The first two triangles cover x < 0 and the last two x > 0. They share vertices 1 and 3 on
    // the seam, so the surface has to come from the triangle and cannot be stored per vertex.
    const std::vector<std::uint32_t> idx{0, 2, 1, 1, 2, 3, 1, 3, 4, 4, 3, 5};
    using S = platform::Surface;
    // The list needs one surface per triangle: one entry for four triangles is refused.
    EXPECT_THROW(world.add_static_mesh(p, idx, {}, platform::collision_group::static_world, {S::asphalt}),
                 std::invalid_argument);
    world.add_static_mesh(p, idx, {}, platform::collision_group::static_world,
                          {S::asphalt, S::asphalt, S::ice, S::ice});
    struct Case {
        float x;
        S surface;
    };
    for (const Case c :
         {Case{-5.0f, S::asphalt}, Case{-0.5f, S::asphalt}, Case{0.5f, S::ice}, Case{9.0f, S::ice}}) {
        const auto hit = world.raycast({c.x, 5, 3}, {c.x, -5, 3});
        ASSERT_TRUE(hit.has_value()) << c.x;
        EXPECT_EQ(hit->surface, c.surface) << c.x;
    }
}

// A new body may take a freed index, but its id must still differ from the old one. Otherwise a
// caller holding the old id would reach the new body without noticing.
TEST(PhysicsWorld, RemovedBodyIdGoesStaleEvenWhenTheSlotIsReused) {
    platform::PhysicsWorld world;
    platform::BoxBodyDesc desc;
    const platform::BodyId first = world.add_box_body(desc, Pose{{0, 1, 0}});
    world.remove_body(first);
    EXPECT_FALSE(world.alive(first));
    const platform::BodyId second = world.add_box_body(desc, Pose{{0, 1, 0}});
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second, first);
    EXPECT_TRUE(world.alive(second));
    EXPECT_FALSE(world.alive(first));
    EXPECT_EQ(world.body_count(), 1u);
}

TEST(PhysicsWorld, DroppedBoxComesToRestOnTheGround) {
    platform::PhysicsWorld world;
    add_ground(world, 20.0f, platform::Surface::asphalt);
    platform::BoxBodyDesc desc;
    desc.mass = 100.0f;
    desc.half_extents = {0.5f, 0.5f, 0.5f};
    const platform::BodyId box = world.add_box_body(desc, Pose{{1, 3, 2}});
    // 200 steps of 0.02 s are 4 s, time to fall 2.5 m and settle. At rest the centre is one half
    // extent, 0.5 m, above the ground.
    for (int i = 0; i < 200; ++i) {
        world.step(0.02f);
    }
    EXPECT_NEAR(world.pose(box).position.y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(world.linear_velocity(box)), 0.05f);
}

// Static boxes share bodies per material and group behind the scenes; each one must still answer
// as a body of its own: rays name it and its surface, poses move it alone, removing one (which
// reorders the shared body's parts) leaves the others where and what they were.
TEST(PhysicsStaticBoxes, EachAnswersAsItsOwnBodyWhileOthersComeAndGo) {
    platform::PhysicsWorld world;
    using platform::Surface;
    const platform::MaterialDesc mud{0.5f, 0.0f, Surface::mud};
    const platform::MaterialDesc ice{0.1f, 0.0f, Surface::ice};
    std::vector<platform::BodyId> posts;
    for (int i = 0; i < 5; ++i) {
        // Post 3 alone is ice, so it cannot share a body with the four mud posts.
        posts.push_back(world.add_static_box(Pose{{10.0f * i, 1, 0}}, {1, 1, 1}, i == 3 ? ice : mud,
                                             platform::collision_group::barrier));
    }
    EXPECT_EQ(world.body_count(), 5u);
    // The first post goes: the last of its shared body takes its place there.
    world.remove_body(posts[0]);
    EXPECT_FALSE(world.alive(posts[0]));
    world.set_pose(posts[2], Pose{{20, 1, 30}});
    // Added after a removal and a move, so a newcomer must not upset the bookkeeping of the posts
    // already there.
    const platform::BodyId late = world.add_static_box(Pose{{0, 1, -30}}, {1, 1, 1}, mud);

    struct Case {
        const char* what;
        glm::vec3 above;
        platform::BodyId body;  // none: the ray meets nothing
        Surface surface;
    };
    const Case cases[] = {
        {"where the removed post stood", {0, 5, 0}, {}, Surface::asphalt},
        {"a post of the same material", {10, 5, 0}, posts[1], Surface::mud},
        {"where the moved post stood", {20, 5, 0}, {}, Surface::asphalt},
        {"the moved post", {20, 5, 30}, posts[2], Surface::mud},
        {"the post of another material", {30, 5, 0}, posts[3], Surface::ice},
        {"the last post, moved among its shared body's parts", {40, 5, 0}, posts[4], Surface::mud},
        {"a post added afterwards", {0, 5, -30}, late, Surface::mud},
    };
    for (const Case& c : cases) {
        const auto hit = world.raycast(c.above, c.above - glm::vec3(0, 10, 0));
        // A case without a body expects a miss: there is no ground in this world, so an empty spot
        // gives no hit at all.
        if (!c.body.valid()) {
            EXPECT_FALSE(hit.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.what;
        EXPECT_EQ(hit->body, c.body) << c.what;
        EXPECT_EQ(hit->surface, c.surface) << c.what;
        EXPECT_NEAR(hit->point.y, 2.0f, 1e-4f) << c.what;
        // The ray starts at y = 5 and the posts' centres are at y = 1, hence the 4 m taken off;
        // their tops are at 2.
        EXPECT_NEAR(glm::length(world.pose(c.body).position - (c.above - glm::vec3(0, 4, 0))), 0.0f, 1e-5f)
            << c.what;
        EXPECT_EQ(world.linear_velocity(c.body), glm::vec3(0.0f)) << c.what;
        EXPECT_EQ(world.mass(c.body), 0.0f) << c.what;
    }
    // Five posts, one removed and one added; bodies shared inside the world must not show in the
    // count.
    EXPECT_EQ(world.body_count(), 5u);
}

TEST(PhysicsStaticBoxes, ABodyDroppedOnABoxRestsOnItAndTheImpactNamesTheBox) {
    platform::PhysicsWorld world;
    add_ground(world, 20.0f, platform::Surface::asphalt);
    // Same material and group as the plinth below, but far from the drop, so the impact has to
    // tell the two boxes apart.
    world.add_static_box(Pose{{-8, 0.5f, 0}}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.0f, platform::Surface::barrier});
    const platform::BodyId plinth =
        world.add_static_box(Pose{{3, 1, 2}}, {1, 1, 1}, {0.5f, 0.0f, platform::Surface::barrier});
    platform::BoxBodyDesc desc;
    desc.mass = 100.0f;
    desc.half_extents = {0.5f, 0.5f, 0.5f};
    const platform::BodyId box = world.add_box_body(desc, Pose{{3, 4, 2}});
    bool named = false;
    for (int i = 0; i < 200; ++i) {
        world.step(0.02f);
        for (const auto& impact : world.last_impacts()) {
            // The pair is accepted in either order. Impacts are read after each step, because the
            // landing may appear in only one step's list.
            named = named || (impact.a == plinth && impact.b == box) || (impact.a == box && impact.b == plinth);
        }
    }
    // The plinth's top is at 2 and the box's half height is 0.5.
    EXPECT_NEAR(world.pose(box).position.y, 2.5f, 0.03f);
    EXPECT_LT(glm::length(world.linear_velocity(box)), 0.05f);
    EXPECT_TRUE(named) << "the impacts name the box the body landed on";
}

TEST(PhysicsTriggers, EnterOnceThenStayWhileOverlappingAndEnterAgainAfterLeaving) {
    platform::PhysicsWorld world(platform::PhysicsWorld::Settings{glm::vec3(0.0f), 2, 10});
    const platform::TriggerId gate = world.add_trigger({"gate", Pose{{0, 0, 0}}, {5, 5, 1}, 1u});
    platform::BoxBodyDesc desc;
    desc.mass = 1.0f;
    const platform::BodyId body = world.add_box_body(desc, Pose{{0, 0, -5}});
    const platform::SensorId sensor = world.add_sensor({"front", body, Pose{}, {0.5f, 0.5f, 0.5f}, 1u});
    // 0.02 s steps at 10 m/s: 0.2 m per step through a 2 m gate plus the sensor's 1 m.
    world.set_velocity(body, {0, 0, 10}, {0, 0, 0});

    std::vector<platform::TriggerContact> events;
    std::vector<bool> entered;
    for (int i = 0; i < 100; ++i) {
        world.step(0.02f);
        events.clear();
        world.drain_trigger_events(events);
        // A contact comes for each step the sensor spends in the gate; the flag is true only for
        // the first step of a pass.
        for (const auto& e : events) {
            EXPECT_EQ(e.trigger, gate);
            EXPECT_EQ(e.sensor, sensor);
            entered.push_back(e.entered);
        }
        // By now the body is near z = 7.2, well past the gate, which the sensor leaves at z = 1.5.
        // Turning it round there makes the return a new entry and not a continued stay.
        if (i == 60) {
            world.set_velocity(body, {0, 0, -10}, {0, 0, 0});  // come back through
        }
    }
    // Two passes of about 3 m / 0.2 m = 15 steps each; each pass starts with one enter.
    ASSERT_GE(entered.size(), 20u);
    int enters = 0;
    for (bool e : entered) {
        enters += e ? 1 : 0;
    }
    EXPECT_EQ(enters, 2);
    EXPECT_TRUE(entered.front());
}

// All three volumes are centred on the same spot, so only the layer numbers can keep the first
// sensor out of the result.
TEST(PhysicsTriggers, LayersDecideWhoIsReported) {
    platform::PhysicsWorld world;
    world.add_trigger({"roof only", Pose{}, {2, 2, 2}, 2u});
    world.add_sensor({"front", {}, Pose{}, {0.5f, 0.5f, 0.5f}, 1u});
    const platform::SensorId roof = world.add_sensor({"roof", {}, Pose{}, {0.5f, 0.5f, 0.5f}, 2u});
    world.step(0.02f);
    std::vector<platform::TriggerContact> events;
    world.drain_trigger_events(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sensor, roof);
    // Draining must also empty the world's own list: without another step, a second call has
    // nothing to deliver.
    events.clear();
    world.drain_trigger_events(events);
    EXPECT_TRUE(events.empty()) << "drained events come back";
}

// The whole scene is built and run twice from scratch, so state left over from the first world or
// an order that varies between runs would show up as a difference.
TEST(PhysicsWorld, SameCallsGiveTheSamePoses) {
    auto run = [] {
        platform::PhysicsWorld world;
        add_ground(world, 30.0f, platform::Surface::asphalt);
        std::vector<platform::BodyId> boxes;
        platform::BoxBodyDesc desc;
        desc.mass = 50.0f;
        for (int i = 0; i < 6; ++i) {
            // The default box is 1 m high and the boxes are stacked 1.1 m apart, each shifted and
            // turned a little. They fall into one another and make many contacts, where a change
            // in solving order would show.
            boxes.push_back(
                world.add_box_body(desc, Pose{{0.3f * i, 1.0f + 1.1f * i, 0.2f * i}, yaw(13.0f * i)}));
            world.set_velocity(boxes.back(), {1.0f, 0, -0.5f * i}, {0, 2.0f, 0.3f});
        }
        for (int i = 0; i < 150; ++i) {
            world.step(0.02f);
        }
        std::vector<float> out;
        for (auto b : boxes) {
            const Pose p = world.pose(b);
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                                   p.rotation.z, p.rotation.w});
        }
        return out;
    };
    // Compared exactly, with no tolerance: one differing float in any position or rotation fails
    // the test.
    EXPECT_EQ(run(), run());
}

}  // namespace

namespace {

// A body's pose read again and again between steps is worked out once; every step and teleport
// must still show, in the body's pose and in the sensor it carries.
TEST(PhysicsWorld, PosesReadBetweenStepsFollowEveryStepAndTeleport) {
    platform::PhysicsWorld world;
    platform::BoxBodyDesc desc;
    const platform::BodyId box = world.add_box_body(desc, Pose{{0, 10, 0}});
    // The sensor sits 1 m above the box's centre and is carried by it, so its pose has to be
    // renewed whenever the body's is.
    const platform::SensorId sensor = world.add_sensor({"s", box, Pose{{0, 1, 0}}, {0.5f, 0.5f, 0.5f}, 1u});
    float last = world.pose(box).position.y;
    for (int i = 0; i < 20; ++i) {
        world.step(0.02f);
        const float y = world.pose(box).position.y;
        // Strictly lower each time: a pose kept from before the step would equal the last one and
        // fail.
        EXPECT_LT(y, last) << "falling at step " << i;
        EXPECT_FLOAT_EQ(world.sensor_pose(sensor).position.y, y + 1.0f);
        last = y;
    }
    const Pose there{{5, 3, -2}, yaw(90)};
    // No step follows the teleport, so set_pose itself must make the next reads show the new
    // place.
    world.set_pose(box, there);
    EXPECT_EQ(world.pose(box).position, there.position);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(glm::dot(world.pose(box).rotation, there.rotation)), 1.0f, 1e-6f);
    // A turn about the y axis leaves the sensor's upward offset as it is, so its height is 3 + 1 =
    // 4.
    EXPECT_NEAR(world.sensor_pose(sensor).position.y, 4.0f, 1e-5f);
}

}  // namespace
