// A moving box and a static mesh with nothing near each other are passed over in a step; these
// check that every way a triangle can come near still reaches Bullet.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/physics_world.h"

namespace {

using platform::Pose;

// A flat square of two triangles at height y, `half` across, and a post far off that reaches 20 m
// up: the mesh's bounds hold a falling box long before its floor is near.
platform::BodyId add_floor(platform::PhysicsWorld& world, float y, float half) {
    const std::vector<glm::vec3> p{{-half, y, -half},   {half, y, -half},        {-half, y, half},
                                   {half, y, half},     {half - 1, y, half - 1}, {half, y, half - 1},
                                   {half, y + 20, half}};
    const std::vector<std::uint32_t> idx{0, 2, 1, 1, 2, 3, 4, 5, 6};
    return world.add_static_mesh(p, idx, {0.8f, 0.0f, platform::Surface::asphalt});
}

// A wall across x = at, 4 m high, in strips 2 m wide, and a post at x = -40, so the box starts
// inside the mesh's bounds, far from its triangles.
void add_wall(platform::PhysicsWorld& world, float at) {
    std::vector<glm::vec3> p{{-40, 0, 0}, {-40, 10, 0}, {-40, 0, 1}};
    std::vector<std::uint32_t> idx{0, 1, 2};
    for (float z = -20.0f; z < 20.0f; z += 2.0f) {
        const auto b = static_cast<std::uint32_t>(p.size());
        p.insert(p.end(), {{at, 0, z}, {at, 4, z}, {at, 0, z + 2}, {at, 4, z + 2}});
        idx.insert(idx.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    world.add_static_mesh(p, idx, {0.2f, 0.0f, platform::Surface::barrier},
                          platform::collision_group::barrier);
}

platform::BodyId add_box(platform::PhysicsWorld& world, const Pose& at) {
    platform::BoxBodyDesc desc;
    desc.mass = 100.0f;
    desc.half_extents = {0.8f, 0.4f, 2.0f};
    desc.ccd_radius = 0.3f;
    return world.add_box_body(desc, at);
}

TEST(PhysicsQuietPairs, AFastBoxStillMeetsAWallItWasFarFrom) {
    for (const float speed : {3.0f, 20.0f, 60.0f}) {
        platform::PhysicsWorld world;
        add_floor(world, 0.0f, 100.0f);
        add_wall(world, 30.0f);
        const platform::BodyId box = add_box(world, Pose{{0, 0.45f, 0}});
        world.set_velocity(box, {speed, 0, 0}, {0, 0, 0});
        for (int i = 0; i < 300; ++i) {
            world.step(0.02f);
        }
        const Pose p = world.pose(box);
        EXPECT_LT(p.position.x, 30.0f) << "went through the wall at " << speed << " m/s";
        EXPECT_GT(p.position.y, 0.0f) << "fell through the floor at " << speed << " m/s";
        if (speed > 10.0f) {
            EXPECT_GT(p.position.x, 25.0f) << "never got to the wall at " << speed << " m/s";
        }
    }
}

TEST(PhysicsQuietPairs, MeshesThatComeOrMoveUnderAFallingBoxCatchIt) {
    struct Case {
        const char* what;
        bool add_late;  // the floor comes while the box is already falling
        bool move_up;   // the floor is made at 0 and put 3 m higher
        float rest;     // where the box's centre comes to rest
    };
    for (const Case c :
         {Case{"floor from the start", false, false, 0.4f}, Case{"floor added mid-fall", true, false, 0.4f},
          Case{"floor moved up", false, true, 3.4f}}) {
        platform::PhysicsWorld world;
        // A second mesh far off keeps the pair of box and world in the broadphase the whole time.
        add_floor(world, -50.0f, 500.0f);
        platform::BodyId floor{};
        if (!c.add_late) {
            floor = add_floor(world, 0.0f, 20.0f);
            if (c.move_up) {
                world.set_pose(floor, Pose{{0, 3, 0}});
            }
        }
        const platform::BodyId box = add_box(world, Pose{{0, 8, 0}});
        for (int i = 0; i < 200; ++i) {
            if (c.add_late && i == 20) {
                floor = add_floor(world, 0.0f, 20.0f);
            }
            world.step(0.02f);
        }
        EXPECT_NEAR(world.pose(box).position.y, c.rest, 0.1f) << c.what;
    }
}

}  // namespace
