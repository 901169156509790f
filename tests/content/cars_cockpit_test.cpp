// The cockpit's dial needles on a car driven round a circuit by the artificial driver: they stay
// at rest while nobody looks through the cockpit camera, and follow the speed and the revs once
// somebody does.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "content/cars/cockpit.h"
#include "content/tracks/reference_cars.h"
#include "content/tracks/track_scene.h"
#include "grid_car.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/vehicle/vehicle_components.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

// Builds a one-car scene on track X007: an artificial driver follows the waypoints, and a needle
// component watches an inactive camera object. The test only switches that camera on and reads the
// needles' rotations.
struct CockpitNeedlesTest : ::testing::Test {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    content::BuiltTrack track = content::build_track(content::load_track("X007"));
    // Tilt of the dials, 0.3 radians about x. Since it is not the identity, a needle that ignored
    // its dial's frame would show a wrong angle.
    const glm::quat frame = glm::angleAxis(0.3f, glm::vec3(1.0f, 0.0f, 0.0f));

    void SetUp() override {
        cls_LogicaNegocio::bind_platform(engine.services());
        // The builder runs when the scene is loaded, so it must be registered before
        // load_scene_now. It captures the fixture and reads track and frame from it.
        engine.scenes().register_scene("X007", [this](platform::Scene& scene) {
            platform::SceneObject& pista = content::build_track_scene(scene, track);
            const content::ReferenceCar ref = content::catalogue_car("ChevroletCobaltSS-V", "cero", "cero");
            platform::SceneObject& car = test_content::grid_car(scene, track, ref);
            auto& ai = car.add<platform::AiDriverBehaviour>();
            ai.path = track.waypoints;
            ai.target = pista.find_child("TargetFollowAi_0")->handle();
            platform::SceneObject& eye = car.create_child("Camara_Front");
            // The camera starts switched off, which is the state in which the needles must not
            // move.
            eye.set_active(false);
            auto& needles = car.add<content::CockpitNeedles>();
            needles.camera = eye.handle();
            // Frames and needles are matched by position: speed first, revs second.
            needles.frames = {frame, frame};
            needles.needles = {car.create_child("AgujaVelocidad").handle(),
                               car.create_child("AgujaRpm").handle()};
        });
        engine.load_scene_now("X007");
        const content::ReferenceCar ref = content::catalogue_car("ChevroletCobaltSS-V", "cero", "cero");
        // The loaded car's engine gets the torque curve of the same catalogue car that was placed
        // on the grid.
        car()->find_child("engine")->get<platform::EngineModel>()->set_torque_curve(ref.curve.keys());
    }
    void TearDown() override { cls_LogicaNegocio::unbind_platform(); }

    platform::SceneObject* car() { return engine.scene().find("Vehiculo_User"); }
    // The needle's angle on its dial, from the dial's +X, anticlockwise.
    float angle_of(const char* needle) {
        // Taking the dial's tilt off leaves a pure turn about z. Such a turn by angle a has z =
        // sin(a/2) and w = cos(a/2), so twice the atan2 gives a back: z = w = 0.707 gives 1.571, a
        // quarter turn.
        const glm::quat turn = glm::inverse(frame) * car()->find_child(needle)->local_rotation();
        return 2.0f * std::atan2(turn.z, turn.w);
    }
};

TEST_F(CockpitNeedlesTest, StillWhileNobodyLooksThenFollowTheSpeedAndTheRevs) {
    engine.run_for(20.0);
    const float speed = car()->get<platform::VehicleRoot>()->speed();
    ASSERT_GT(speed, 15.0f) << "the driver is under way";
    // Compared exactly, as the rotation must never have been written; the speed check above shows
    // there was something to display.
    EXPECT_EQ(car()->find_child("AgujaVelocidad")->local_rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        << "not turned while the cockpit camera is off";

    car()->find_child("Camara_Front")->set_active(true);
    engine.run_frames(1);
    // Read again because the frame just run has changed the speed.
    const float now = car()->get<platform::VehicleRoot>()->speed();
    // Full scale is 300 km/h, or 83.3 m/s, so a car at 25 m/s puts the needle at a share of 0.3.
    EXPECT_NEAR(angle_of("AgujaVelocidad"), content::CockpitNeedles::angle(now / (300.0f / 3.6f)), 1e-3f);
    // Revs between idle and the limit: the needle has left its rest and not reached the end.
    const float revs = angle_of("AgujaRpm");
    const float rest = content::CockpitNeedles::angle(0.0f);
    const float end = content::CockpitNeedles::angle(1.0f);
    // 0 at rest and 1 at the end of the dial, whichever way the needle sweeps.
    const float share = (revs - rest) / (end - rest);
    EXPECT_GT(share, 0.05f);
    EXPECT_LT(share, 1.0f);
    EXPECT_FLOAT_EQ(content::CockpitNeedles::angle(2.0f), end) << "the needle stops at the end";
}

}  // namespace
