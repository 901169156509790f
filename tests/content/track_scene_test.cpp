// A circuit scene on the engine: the car's objects as the race code finds them, driven by the
// artificial driver through the Bullet physics system, with trigger volumes reporting by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/tracks/reference_cars.h"
#include "content/tracks/track_scene.h"
#include "grid_car.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/vehicle_components.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

// Notes who entered the trigger it sits on.
class EnterLog : public platform::Behaviour {
  public:
    // Must be set before the physics first steps: on_trigger_enter writes through it with no null
    // check. SetUp sets it in the same statement that adds the component.
    std::vector<std::string>* log = nullptr;
    void on_trigger_enter(platform::SceneObject& other) override { log->push_back(other.name()); }
};

// The fixture owns the engine, the built track and the two logs. The scene builder captures
// `this`, so the scene's trigger logs write straight into these vectors and each test reads them
// after running the engine.
struct CircuitScene : ::testing::Test {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    content::BuiltTrack track = content::build_track(content::load_track("X007"));
    std::vector<std::string> first_trigger;
    std::vector<std::string> finish_line;

    // The order matters: the services are bound before the scene is built, the scene is registered
    // before it is loaded, and the torque curve goes in last because it needs the car that loading
    // creates.
    void SetUp() override {
        cls_LogicaNegocio::bind_platform(engine.services());
        engine.scenes().register_scene("X007", [this](platform::Scene& scene) {
            platform::SceneObject& pista = content::build_track_scene(scene, track);
            pista.find_child("1")->add<EnterLog>().log = &first_trigger;
            pista.find_child("Meta")->add<EnterLog>().log = &finish_line;
            const content::ReferenceCar ref = content::catalogue_car("ChevroletCobaltSS-V", "cero", "cero");
            platform::SceneObject& car = test_content::grid_car(scene, track, ref);
            // The two child names form the path "suspensionRL/wheel", by which the marks test
            // finds this component again.
            auto& marks =
                car.create_child("suspensionRL").create_child("wheel").add<platform::TyreMarkComponent>();
            marks.wheel = platform::WheelPosition::rear_left;
            // A mark's kind picks its material from this list. The marks test expects dirt to give
            // "Marks/Dirt" and kind 7, beyond the four entries, to give null.
            marks.mark_materials = {"Marks/Tarmac", "Marks/Mud", "Marks/Dirt", "Marks/Ice"};
            platform::SceneObject& front = car.create_child("frontcollider_CarIdUsr");
            // Places the sensor 0.6 of the body's half length along z from the car's origin, so it
            // is this child, not the car object, whose name reaches the trigger logs.
            front.set_local_position(
                {0.0f, ref.params.centre_of_mass_drop, ref.params.body_half_extents.z * 0.6f});
            auto& sensor = front.add<platform::SensorVolume>();
            sensor.half_extents = {0.9f, 0.5f, 0.9f};
            sensor.layer = content::track_layer::car_front;
            auto& ai = car.add<platform::AiDriverBehaviour>();
            // The driver gets its route from the track's waypoints, and a handle to the object
            // that the lap test later expects to find ahead of the car.
            ai.path = track.waypoints;
            ai.target = pista.find_child("TargetFollowAi_0")->handle();
        });
        engine.load_scene_now("X007");
        // The race code hands the curve to the engine child after building the car.
        const content::ReferenceCar ref = content::catalogue_car("ChevroletCobaltSS-V", "cero", "cero");
        // Copied into a vector because set_torque_curve is given the keys, not the curve object.
        std::vector<platform::CurveKey> keys = ref.curve.keys();
        car()->find_child("engine")->get<platform::EngineModel>()->set_torque_curve(keys);
    }
    void TearDown() override { cls_LogicaNegocio::unbind_platform(); }

    // Looks the car up by name on each call, so it is of use only once load_scene_now has built
    // the scene.
    platform::SceneObject* car() { return engine.scene().find("Vehiculo_User"); }
};

TEST_F(CircuitScene, DriverTakesTheCarRoundAndTriggersReportTheFrontCollider) {
    const glm::vec3 start = car()->world_position();
    // Long enough for at least one finish, and it must not stop between the finish line and
    // trigger "1", or the count compared below would be one short.
    engine.run_for(70.0);  // a lap of this circuit takes the stock car under a minute
    const auto* root = car()->get<platform::VehicleRoot>();
    ASSERT_NE(root->vehicle(), nullptr);
    EXPECT_GT(glm::length(car()->world_position() - start), 1.0f) << "the object follows the body";
    ASSERT_FALSE(first_trigger.empty());
    EXPECT_EQ(first_trigger.front(), "frontcollider_CarIdUsr");
    // One enter per pass (the steps in between only stay): trigger "1" once per lap begun.
    ASSERT_GE(finish_line.size(), 1u);
    // The car passes "1" soon after the start and again after each finish. With one lap done,
    // finish_line holds 1 entry and first_trigger 2; a trigger that reported on each step would
    // break this relation.
    EXPECT_EQ(first_trigger.size(), finish_line.size() + 1);
    // What the instruments and the sound read.
    const auto* engine_model = car()->find_child("engine")->get<platform::EngineModel>();
    EXPECT_GT(engine_model->feedback_rpm(), 500.0f);
    // EXPECT_FLOAT_EQ allows only a few units in the last place, so a change to the curve keys or
    // to how this figure is worked out shows here.
    EXPECT_FLOAT_EQ(engine_model->max_engine_speed(), 3.186439f);
    EXPECT_GE(car()->find_child("transmission")->get<platform::GearboxState>()->gear(),
              platform::Gearbox::first);
    // The driver's target object runs ahead of the car.
    const platform::SceneObject* target = engine.scene().find("Pista/TargetFollowAi_0");
    const glm::vec3 ahead = target->world_position() - car()->world_position();
    // The dot product measures the offset along the car's heading, so a target that is far away
    // but beside or behind the car fails.
    EXPECT_GT(glm::dot(ahead, car()->forward()), 3.0f);
}

TEST_F(CircuitScene, WheelShowsTheMarksOfItsOwnWheelWithTheMaterialOfTheGround) {
    engine.run_for(5.0);
    auto* root = car()->get<platform::VehicleRoot>();
    // Switched off before the inputs are cleared, so that the driver cannot steer against the
    // values set below.
    car()->get<platform::AiDriverBehaviour>()->set_enabled(false);
    root->inputs() = {};
    // Handbrake and full lock at speed make the rear wheels slide, which is what leaves marks for
    // the rear left wheel to show.
    root->set_handbrake(1.0f);
    root->set_steering(1.0f);
    engine.run_for(1.5);
    const auto* marks = car()->find("suspensionRL/wheel")->get<platform::TyreMarkComponent>();
    const auto points = marks->points();
    ASSERT_FALSE(points.empty());
    // The same count as the vehicle keeps for the rear left wheel ties the component to its own
    // wheel.
    EXPECT_EQ(points.size(), root->vehicle()->tyre_marks(platform::WheelPosition::rear_left).size());
    ASSERT_NE(marks->material_for(points.back().kind), nullptr);
    EXPECT_EQ(*marks->material_for(platform::MarkKind::dirt), "Marks/Dirt");
    EXPECT_EQ(marks->material_for(static_cast<platform::MarkKind>(7)), nullptr);
}

TEST_F(CircuitScene, MovingTheCarObjectPutsTheBodyThereAtRest) {
    engine.run_for(8.0);
    // Without real speed before the move, the check for rest at the end would prove nothing.
    ASSERT_GT(car()->get<platform::VehicleRoot>()->speed(), 10.0f);
    car()->get<platform::AiDriverBehaviour>()->set_enabled(false);
    car()->get<platform::VehicleRoot>()->inputs() = {};
    const platform::Pose reset = track.object("PuntoReseteo_3").pose;
    // Position and rotation are set on the object, not on the body; the single frame below must
    // carry both across and clear the old velocity.
    car()->set_world_position(reset.position);
    car()->set_world_rotation(reset.rotation);
    engine.run_frames(1);
    // The small tolerances leave room for the one frame of simulation that follows the move.
    EXPECT_LT(glm::length(car()->world_position() - reset.position), 0.3f);
    EXPECT_LT(car()->get<platform::VehicleRoot>()->speed(), 1.0f);
}

}  // namespace
