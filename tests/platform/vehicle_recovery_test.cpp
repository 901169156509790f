// A car whose state goes wrong is caught before the fault spreads, and put back on the road; the
// driver's look-ahead ends whatever the car's speed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/physics/bullet_physics_system.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_components.h"
#include "vehicle_test_world.h"

namespace {

using platform::Pose;
using platform::Vehicle;

constexpr float step = 0.02f;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void run(platform::PhysicsWorld& world, int steps) {
    for (int i = 0; i < steps; ++i) {
        world.step(step);
    }
}

// The fastest car of the game: it pulls and presses itself down hardest.
platform::VehicleSpec fast_spec() {
    platform::VehicleSpec params = platform::make_vehicle_spec();
    params.mass = 1550.0f;
    params.grip = 1.48f;
    params.downforce = 1.7f;
    params.drive_force = 9400.0f;
    return params;
}

platform::TorqueCurve fast_curve() {
    return platform::TorqueCurve({{0.0f, 0.6f}, {5.0f, 1.0f}, {7.0f, 0.7f}});  // 350 km/h at 7,000 rpm
}

// A straight path along +Z at ground level.
std::shared_ptr<const platform::WaypointPath> straight_path() {
    std::vector<glm::vec3> pts;
    for (int i = 0; i <= 40; ++i) {
        pts.emplace_back(0.0f, 0.0f, -200.0f + 10.0f * static_cast<float>(i));
    }
    pts.emplace_back(30.0f, 0.0f, 200.0f);  // closes the loop far away
    pts.emplace_back(30.0f, 0.0f, -200.0f);
    return std::make_shared<platform::WaypointPath>(pts);
}

struct BadState {
    const char* what;
    glm::vec3 position;  // added to where the car stands
    glm::vec3 velocity;
    glm::vec3 spin;
};

TEST(VehicleFault, ABrokenStateIsNeverSteppedOnAndTheCarRestsWhereItLastStood) {
    const BadState cases[] = {
        {"not-a-number velocity", {}, {nan, 0, 0}, {}},
        {"infinite spin", {}, {}, {0, inf, 0}},
        {"not-a-number position", {nan, 0, 0}, {}, {}},
        {"4,500 km/h", {}, {0, 0, 1250}, {}},
        {"ten turns a second", {}, {}, {0, 63, 0}},
        {"200 km from the origin", {0, 0, 2.0e5f}, {}, {}},
    };
    for (const BadState& c : cases) {
        SCOPED_TRACE(c.what);
        platform::PhysicsWorld world;
        vehicle_test::add_flat_ground(world, 100.0f, -100.0f, 100.0f);
        Vehicle car(world, fast_spec(), Pose{{0, 0.8f, 0}});
        car.set_torque_curve(fast_curve());
        run(world, 100);
        ASSERT_FALSE(car.state_faulty());
        EXPECT_FALSE(car.take_fault());
        const Pose stood = car.pose();

        world.set_pose(car.body(), Pose{stood.position + c.position, stood.rotation}, false);
        world.set_velocity(car.body(), c.velocity, c.spin);
        EXPECT_TRUE(car.state_faulty());
        world.step(step);

        EXPECT_TRUE(finite(car.pose().position));
        EXPECT_LT(glm::length(car.pose().position - stood.position), 0.05f);
        EXPECT_LT(car.speed(), 0.5f);
        EXPECT_EQ(car.faults(), 1u);
        EXPECT_TRUE(car.take_fault());
        EXPECT_FALSE(car.take_fault()) << "reported once";
        run(world, 50);
        EXPECT_EQ(car.faults(), 1u);
        EXPECT_TRUE(finite(car.pose().position));
    }
}

TEST(VehicleFault, NormalDrivingAndALongFallAreNoFault) {
    platform::PhysicsWorld world;
    vehicle_test::add_flat_ground(world, 100.0f, -100.0f, 3000.0f);
    Vehicle car(world, fast_spec(), Pose{{0, 0.8f, 0}});
    car.set_torque_curve(fast_curve());
    car.inputs().throttle = 1.0f;
    car.inputs().boost = true;
    run(world, 1500);
    EXPECT_GT(car.speed(), 60.0f);
    EXPECT_EQ(car.faults(), 0u);

    // Dropped from 2 km, nose first, over nothing.
    platform::PhysicsWorld sky;
    Vehicle falling(sky, fast_spec(), Pose{{0, 2000.0f, 0}, glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0))});
    falling.set_torque_curve(fast_curve());
    run(sky, 1000);
    EXPECT_EQ(falling.faults(), 0u);
}

// The cause of a robot racing off at thousands of km/h: a tilted car in the air pushed by its own
// downforce, which grew with the square of the speed faster than the drag held it back.
TEST(VehicleFault, DownforceOnATumblingCarAddsNoSpeed) {
    const float pitches[] = {20.0f, 60.0f, 100.0f, 160.0f};
    for (const float pitch : pitches) {
        SCOPED_TRACE(pitch);
        platform::PhysicsWorld sky;
        const glm::quat tilt = glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
        Vehicle car(sky, fast_spec(), Pose{{0, 5000.0f, 0}, tilt});
        car.set_torque_curve(fast_curve());
        sky.set_velocity(car.body(), tilt * glm::vec3(0, 0, 60.0f), glm::vec3(0.0f));
        float fastest = 0.0f;
        for (int i = 0; i < 1000; ++i) {  // 20 s
            sky.step(step);
            fastest = std::max(fastest, car.speed());
        }
        // Gravity alone for 20 s from 60 m/s, drag aside, reaches 60 + 9.81 * 20 = 256 m/s at most.
        EXPECT_LT(fastest, 260.0f);
        EXPECT_EQ(car.faults(), 0u);
    }
}

TEST(AiDriverLookAhead, EndsAndLeavesFiniteInputsAtAnySpeed) {
    const float speeds[] = {1250.0f, 3.0e7f};
    const auto path = straight_path();
    for (const float speed : speeds) {
        SCOPED_TRACE(speed);
        platform::PhysicsWorld world;
        vehicle_test::add_flat_ground(world, 100.0f, -300.0f, 300.0f);
        Vehicle car(world, fast_spec(), Pose{{0, 0.8f, 0}});
        platform::AiDriver driver(path);
        world.set_velocity(car.body(), {0, 0, speed}, glm::vec3(0.0f));
        driver.update(car, step);  // would never return if the look-ahead stopped advancing
        const platform::VehicleInputs& in = car.inputs();
        EXPECT_TRUE(std::isfinite(in.throttle) && std::isfinite(in.brake) && std::isfinite(in.steering));
        EXPECT_GT(in.brake, 0.5f) << "far faster than any bend allows";
    }
    platform::PhysicsWorld world;
    Vehicle car(world, fast_spec(), Pose{{0, 0.8f, 0}});
    // No speed to drive by (the second one's square overflows): the inputs stay as they were.
    for (const glm::vec3 velocity : {glm::vec3(nan, 0, 0), glm::vec3(0, 0, 1.0e30f)}) {
        platform::AiDriver driver(path);
        world.set_velocity(car.body(), velocity, glm::vec3(0.0f));
        car.inputs().throttle = 0.5f;
        driver.update(car, step);
        EXPECT_FLOAT_EQ(car.inputs().throttle, 0.5f);
        EXPECT_TRUE(driver.wants_reset());
    }
}

TEST(AiDriverLookAhead, ACarFarFromThePathAsksToBePutBack) {
    const auto path = straight_path();
    struct Case {
        glm::vec3 at;
        bool astray;
    };
    const Case cases[] = {
        {{0, 0.8f, 0}, false},
        {{6, 0.8f, 50}, false},    // on the verge
        {{0, -60.0f, 0}, true},    // fallen under the track
        {{-45, 0.8f, 0}, true},    // over the barrier and far across the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x + c.at.y);
        platform::PhysicsWorld world;
        Vehicle car(world, fast_spec(), Pose{c.at});
        platform::AiDriver driver(path);
        driver.update(car, step);
        EXPECT_EQ(driver.wants_reset(), c.astray);
    }
}

TEST(AiDriverLookAhead, TheBendsAheadAreThoseOfThePathRoundItsStart) {
    // An oval with points closer on the bends: segments of many lengths.
    std::vector<glm::vec3> pts;
    for (int i = 0; i < 40; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 40.0f;
        pts.emplace_back(120.0f * std::cos(a) + 30.0f * std::cos(3 * a), 0.0f, 70.0f * std::sin(a));
    }
    const platform::WaypointPath path(pts);
    for (const float start : {0.0f, 17.3f, path.length() - 30.0f, path.length() - 0.5f, -12.0f}) {
        SCOPED_TRACE(start);
        std::vector<float> ahead(300);  // more than a lap
        path.curvatures_ahead(start, 4.0f, ahead);
        for (std::size_t k = 0; k < ahead.size(); ++k) {
            ASSERT_EQ(ahead[k], path.curvature_at(start + 4.0f * static_cast<float>(k + 1))) << k;
        }
    }
}

// A car of a scene, on its components, as the race has them.
struct SceneCar : ::testing::Test {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    std::shared_ptr<const platform::WaypointPath> path = straight_path();

    void SetUp() override {
        engine.scenes().register_scene("flat", [this](platform::Scene& scene) {
            scene.set_physics(std::make_unique<platform::BulletPhysicsSystem>());
            auto& ground = scene.create_object("ground").add<platform::StaticMeshCollider>();
            for (float z = -300.0f; z < 300.0f; z += 50.0f) {
                const auto b = static_cast<std::uint32_t>(ground.positions.size());
                ground.positions.insert(ground.positions.end(),
                                        {{-100, 0, z}, {100, 0, z}, {-100, 0, z + 50}, {100, 0, z + 50}});
                ground.indices.insert(ground.indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
            }
            ground.material = {0.9f, 0.0f, platform::Surface::asphalt};
            platform::SceneObject& car = scene.create_object("car");
            car.set_local_position({0.0f, 0.8f, -150.0f});
            car.add<platform::VehicleRoot>().params = fast_spec();
            car.add<platform::AiDriverBehaviour>().path = path;
        });
        engine.load_scene_now("flat");
        engine.run_frames(30);
    }

    platform::SceneObject& car() { return *engine.scene().find("car"); }
    platform::VehicleRoot& root() { return *car().get<platform::VehicleRoot>(); }
    platform::PhysicsWorld& world() { return root().vehicle()->world(); }
};

TEST_F(SceneCar, AFaultyRobotIsBackOnItsNearestWaypointAtRestFacingAlongThePath) {
    ASSERT_NE(root().vehicle(), nullptr);
    ASSERT_GT(root().speed(), 5.0f) << "the driver drives";
    const float z = car().world_position().z;
    world().set_velocity(root().body(), {nan, 0, nan}, glm::vec3(0.0f));
    engine.run_frames(2);  // caught in the step, put back at the next

    EXPECT_EQ(root().recoveries(), 1u);
    const glm::vec3 p = car().world_position();
    ASSERT_TRUE(finite(p));
    EXPECT_NEAR(p.x, 0.0f, 0.5f) << "on the path";
    EXPECT_NEAR(p.z, z, 6.0f) << "where it was";
    const glm::vec3 nose = car().world_rotation() * glm::vec3(0, 0, 1);
    EXPECT_GT(nose.z, 0.95f);
    engine.run_frames(60);
    EXPECT_GT(root().speed(), 5.0f) << "and drives on";
    EXPECT_EQ(root().recoveries(), 1u);
}

TEST_F(SceneCar, ARobotThatFellUnderTheTrackIsPutBackOnThePath) {
    // Moved under the ground as a fall would leave it: the driver sees it astray.
    car().set_world_position({0.0f, -80.0f, 0.0f});
    engine.run_frames(2);
    const glm::vec3 p = car().world_position();
    EXPECT_GT(p.y, -1.0f);
    EXPECT_NEAR(p.x, 0.0f, 0.5f);
    EXPECT_EQ(root().recoveries(), 0u) << "no fault: the driver asked";
}

TEST_F(SceneCar, ACarWithoutADriverRestsWhereItLastStood) {
    car().get<platform::AiDriverBehaviour>()->set_enabled(false);
    root().inputs() = {};
    engine.run_frames(60);
    const glm::vec3 before = car().world_position();
    world().set_velocity(root().body(), {0, 0, inf}, glm::vec3(0.0f));
    engine.run_frames(2);
    EXPECT_EQ(root().recoveries(), 1u);
    EXPECT_LT(glm::length(car().world_position() - before), 0.5f);
    EXPECT_LT(root().speed(), 0.5f);
}

}  // namespace
