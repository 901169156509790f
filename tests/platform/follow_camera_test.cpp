#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/physics/bullet_physics_system.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_components.h"

namespace {

using platform::CameraObstacle;
using platform::CameraRay;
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

// A wall across the world at z = `at`, as far up and to the sides as a ray goes.
CameraRay wall_at(float at) {
    return [at](glm::vec3 from, glm::vec3 to) {
        if ((from.z - at) * (to.z - at) > 0.0f || from.z == to.z)
            return 1.0f;
        return (from.z - at) / (from.z - to.z);
    };
}

TEST(FollowCamera, StaysInFrontOfAWallBehindTheCar) {
    struct Case {
        const char* name;
        float wall;      // z of the wall; the car stands at 0 facing +z
        float distance;  // behind the car the camera then sits
    };
    const Case cases[] = {
        {"a wall beyond the camera's reach", -9.0f, 7.0f},
        {"a wall just behind the wanted spot", -7.5f, 6.7f},
        {"a wall half-way", -3.5f, 2.7f},
        {"a wall nearer than the least distance: high over the car", -1.0f, 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowCamera cam({1.6f, 7.0f, 5.0f, 1.0f, 4.0f});
        const Pose& pose = cam.update(Pose{{0, 0, 0}}, 0.02f, {}, wall_at(c.wall));
        EXPECT_NEAR(-pose.position.z, c.distance, 0.05f);
        if (c.distance < 7.0f) {
            EXPECT_GT(pose.position.y, 1.6f + 0.01f) << "a little higher, looking over";
        }
    }
}

TEST(FollowCamera, ClosesInSmoothlyAsTheCarBacksTowardsAWall) {
    FollowCamera cam({1.6f, 7.0f, 5.0f, 1.0f, 4.0f});
    const CameraRay wall = wall_at(-12.0f);
    float previous = 7.0f;
    // Backing at 3 m/s from 12 m before the wall until the tail touches it, at 50 frames a second.
    for (float z = 0.0f; z > -9.7f; z -= 0.06f) {
        const Pose& pose = cam.update(Pose{{0, 0, z}}, 0.02f, {}, wall);
        const float distance = z - pose.position.z;
        ASSERT_GT(pose.position.z, -12.0f + 0.5f) << "in front of the wall with room to spare, at " << z;
        ASSERT_LT(std::fabs(distance - previous), 0.1f) << "no jump at " << z;
        previous = distance;
    }
    EXPECT_LT(previous, 1.6f);
}

// A headless scene: the chase camera behind a car on flat ground, with or without a barrier
// wall across the road 4 m behind the car. The wall is a single quad wound one way or the other: the
// camera must find it from either side.
TEST(FollowCameraBehaviour, KeepsInFrontOfABarrierInTheScenesPhysics) {
    struct Case {
        const char* name;
        bool wall;
        bool wound_towards_car;
        float camera_z_at_least;
        float camera_z_at_most;
    };
    const Case cases[] = {
        {"no barrier: the whole distance", false, false, -7.05f, -6.95f},
        {"a barrier facing the car", true, true, -3.4f, -2.0f},
        {"a barrier facing away", true, false, -3.4f, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
        engine.scenes().register_scene("wall", [&c](platform::Scene& scene) {
            scene.set_physics(std::make_unique<platform::BulletPhysicsSystem>());
            auto& ground = scene.create_object("ground").add<platform::StaticMeshCollider>();
            ground.positions = {{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50}, {50, 0, 50}};
            ground.indices = {0, 2, 1, 1, 2, 3};
            if (c.wall) {
                auto& wall = scene.create_object("barrier").add<platform::StaticMeshCollider>();
                wall.group = platform::collision_group::barrier;
                wall.positions = {{-20, 0, -4}, {20, 0, -4}, {-20, 3, -4}, {20, 3, -4}};
                wall.indices = c.wound_towards_car ? std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3}
                                                   : std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2};
            }
            platform::SceneObject& car = scene.create_object("car");
            car.set_local_position({0, 0.5f, 0});
            auto& follow = scene.create_object("camera").add<platform::FollowCameraBehaviour>();
            follow.target = car.handle();
            follow.height = 1.6f;
            follow.distance = 7.0f;
        });
        engine.load_scene_now("wall");
        engine.run_frames(10);  // the colliders are built at the first step
        const glm::vec3 at = engine.scene().find("camera")->world_position();
        EXPECT_GE(at.z, c.camera_z_at_least);
        EXPECT_LE(at.z, c.camera_z_at_most);
    }
}

// The cars the camera keeps out of follow the scene: one that comes later, is switched off or
// comes back is seen at the next frame.
TEST(FollowCameraBehaviour, KeepsOutOfTheCarsThatAreThereNow) {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    engine.scenes().register_scene("cars", [](platform::Scene& scene) {
        scene.set_physics(std::make_unique<platform::BulletPhysicsSystem>());
        auto& ground = scene.create_object("ground").add<platform::StaticMeshCollider>();
        ground.positions = {{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50}, {50, 0, 50}};
        ground.indices = {0, 2, 1, 1, 2, 3};
        platform::SceneObject& car = scene.create_object("car");
        car.set_local_position({0, 0.6f, 0});
        car.add<platform::VehicleRoot>();
        auto& follow = scene.create_object("camera").add<platform::FollowCameraBehaviour>();
        follow.target = car.handle();
        follow.height = 1.6f;
        follow.distance = 7.0f;
    });
    engine.load_scene_now("cars");
    const auto distance = [&] { return -engine.scene().find("camera")->world_position().z; };
    engine.run_frames(30);
    EXPECT_NEAR(distance(), 7.0f, 0.1f) << "nothing behind the car";

    platform::SceneObject& behind = engine.scene().create_object("behind");
    behind.set_local_position({0, 0.6f, -5.5f});
    behind.add<platform::VehicleRoot>();
    engine.run_frames(5);
    EXPECT_LT(distance(), 4.5f) << "a car that came behind";

    behind.set_active(false);
    engine.run_frames(90);
    EXPECT_NEAR(distance(), 7.0f, 0.2f) << "the car behind switched off";

    behind.set_active(true);
    engine.run_frames(5);
    EXPECT_LT(distance(), 4.5f) << "the car behind back on";
}

}  // namespace
