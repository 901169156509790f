// Reset points, the fall zone, the overturn detector, the minimap and the blinking lamps.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "race_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/render/mesh_renderer.h"
#include "race/lights_and_presentation.h"
#include "race/minimap.h"
#include "rules/cls_LogicaNegocio.h"

using namespace race_test;

// Sets up the player's car with a FakeVehicle, which counts how often it is placed and keeps the
// last pose it was given. The front collider is a child with the player's name, and that name is
// how the volumes tell the player from a robot.
class AyudasTest : public CarreraTest {
  protected:
    void SetUp() override {
        CarreraTest::SetUp();
        auto& carro = motor_.create_object("Vehiculo_User");
        vehiculo = &carro.add<FakeVehicle>();
        usr = &carro.create_child("frontcollider_CarIdUsr");
        // Registers the car as the selected one through a reference value, not a pointer. The
        // minimap test turns the same value back into the object with object_of_ref.
        cls_ControlGeneral::g_objFisicoCarroSeleccionado =
            cls_LogicaNegocio::ref_of_object(carro);
    }
    // Makes a reset point at p, turned by the given degrees about the vertical axis. The object is
    // returned so that a test can compare the vehicle's pose with it; run a frame before using its
    // trigger.
    platform::SceneObject& punto(glm::vec3 p, float grados) {
        auto& o = motor_.create_object("PuntoReseteo");
        o.set_world_position(p);
        o.set_world_rotation(glm::angleAxis(glm::radians(grados), glm::vec3(0, 1, 0)));
        o.add<cls_PuntoReseteo>();
        return o;
    }
    FakeVehicle* vehiculo = nullptr;
    platform::SceneObject* usr = nullptr;
};

TEST_F(AyudasTest, FallZonePutsThePlayerAtTheLastResetPointEntered) {
    auto& a = punto({10, 0, 5}, 30.0f);
    auto& b = punto({40, 2, -8}, 120.0f);
    auto& caida = motor_.create_object("ZonaCaida").add<cls_DetectorCaidaVehiculo>();
    auto& bot = collider("frontcollider_Bots_1");
    motor_.run_frame();
    // The player enters a and then b, and a robot enters a afterwards. The reset must go to b at
    // (40, 2, -8), which fails if either the first point is kept or the robot's entry counts.
    a.get<cls_PuntoReseteo>()->on_trigger_enter(*usr);
    b.get<cls_PuntoReseteo>()->on_trigger_enter(*usr);
    a.get<cls_PuntoReseteo>()->on_trigger_enter(bot);  // robots do not move the reset pose
    caida.on_trigger_stay(bot);
    EXPECT_EQ(vehiculo->placed, 0) << "a robot in the fall zone reset the player";
    caida.on_trigger_stay(*usr);
    EXPECT_EQ(vehiculo->placed, 1);
    EXPECT_EQ(vehiculo->placed_at, glm::vec3(40, 2, -8));
    // The dot product of two unit quaternions is 1 when they hold the same rotation, which allows
    // a small rounding error that a comparison by component would not.
    EXPECT_NEAR(glm::dot(vehiculo->placed_rotation, b.world_rotation()), 1.0f, 1e-5);
}

TEST_F(AyudasTest, OverturnResetsAfterMoreThanFiveSecondsInsideThenStartsAgain) {
    auto& vuelco = motor_.create_object("DetectorVuelco").add<cls_DetectorVuelco>();
    motor_.run_frame();
    int pasos = 0;
    // The cap of 1000 steps is 20 s, so a detector that does not reset fails the count below
    // instead of looping for good.
    while (vehiculo->placed == 0 && pasos < 1000) {
        // The update comes before the stay call, the order in which a physics step delivers them.
        // The detector measures time from this pairing, so swapping the calls could shift the
        // count.
        vuelco.on_fixed_update();
        vuelco.on_trigger_stay(*usr);
        ++pasos;
    }
    // The reset falls on step 300 and not on step 250, where five seconds are complete.
    EXPECT_EQ(pasos, 300) << "6 s of 0.02 s steps";
    // The time goes back to zero with the reset, so another overturn has to last the full period
    // again.
    EXPECT_FLOAT_EQ(cls_DetectorVuelco::g_flt_Time, 0.0f);
}

TEST_F(AyudasTest, OverturnTimeClearsWhenTheVolumeEmptiesAndWhenARaceStarts) {
    auto& vuelco = motor_.create_object("DetectorVuelco").add<cls_DetectorVuelco>();
    motor_.run_frame();
    // Three short contacts of 3 s each, apart.
    for (int contacto = 0; contacto < 3; ++contacto) {
        // 150 steps of 0.02 s are 3 s. Three contacts add up to 9 s, more than the 6 s that cause
        // a reset, so a time carried over between them would place the vehicle.
        for (int i = 0; i < 150; ++i) {
            vuelco.on_fixed_update();
            vuelco.on_trigger_stay(*usr);
        }
        vuelco.on_fixed_update();  // a step with nobody inside
        // The update before this one still follows a step in which the car was inside. This is the
        // first that follows a step without a stay call.
        vuelco.on_fixed_update();
        EXPECT_FLOAT_EQ(cls_DetectorVuelco::g_flt_Time, 0.0f) << contacto;
    }
    EXPECT_EQ(vehiculo->placed, 0);
    cls_DetectorVuelco::g_flt_Time = 4.0f;  // left by the previous race
    // The time is a static shared by the detectors, so it outlives a race. A new detector has to
    // clear it in its first frame, or the 4 s left here would shorten the next overturn.
    motor_.create_object("DetectorVuelco2").add<cls_DetectorVuelco>();
    motor_.run_frame();
    EXPECT_FLOAT_EQ(cls_DetectorVuelco::g_flt_Time, 0.0f);
}

TEST_F(AyudasTest, MinimapFollowsThePlayerAndOnlyTheRobotsThereAre) {
    auto& carro = *cls_LogicaNegocio::object_of_ref(
        motor_, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
    carro.set_world_position({5, 1, 7});
    carro.set_world_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto& mapa = motor_.create_object("MiniMap").add<cls_LogicaMiniMap>();
    auto& azul = motor_.create_object("PointerBlue");
    // Pointers and camera follow the car in x and z but keep their own height: a car at (5, 1, 7)
    // puts this one at (5, 50, 7) and the camera at (5, 120, 7).
    azul.set_world_position({0, 50, 0});
    auto& camara_obj = motor_.create_object("CamaraMiniMap");
    camara_obj.set_world_position({0, 120, 0});
    mapa.g_objPointerBlue = azul.handle();
    mapa.g_objCamaraMiniMap = &camara_obj.add<platform::Camera>();
    std::vector<platform::SceneObject*> marcadores;
    for (int i = 0; i < 3; ++i) {
        marcadores.push_back(&motor_.create_object("PointerCarro"));
        // A recognisable place away from the cars. Three markers share one robot, so the second
        // and third must still be here after the frame.
        marcadores.back()->set_world_position({-1, 50, -1});
        mapa.g_obj_PointerCarro.push_back(marcadores.back()->handle());
    }
    auto& robot = motor_.create_object("Robot");
    robot.set_world_position({-20, 0, 3});
    cls_LogicaPrincipalEscena::cls_CarrosRobotsDisponibles r;
    r.prd_Carro = robot.handle();
    cls_LogicaPrincipalEscena::g_lst_CarrosRobots.push_back(r);
    motor_.run_frame();
    EXPECT_EQ(azul.world_position(), glm::vec3(5, 50, 7));
    EXPECT_NEAR(minimap::heading(azul.world_rotation()), 90.0f, 1e-3);
    EXPECT_EQ(camara_obj.world_position(), glm::vec3(5, 120, 7));
    // Forward is +Z in the object's own axes, so a camera looking straight down turns it into a
    // vector with y = -1.
    const glm::vec3 mira = camara_obj.world_rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(mira.y, -1.0f, 1e-5) << "the minimap camera does not look straight down";
    EXPECT_EQ(marcadores[0]->world_position(), glm::vec3(-20, 50, 3));
    EXPECT_EQ(marcadores[1]->world_position(), glm::vec3(-1, 50, -1));
    EXPECT_EQ(marcadores[2]->world_position(), glm::vec3(-1, 50, -1));
}

TEST_F(CarreraTest, BlinkerIsDarkForThePointSixSecondsThenAlternates) {
    auto& luces = motor_.create_object("Luces").add<cls_LucesIntermitentesEnPista>();
    luces.g_LuzAmarilla = "Luz/Amarilla";
    luces.g_LuzApagada = "Luz/Apagada";
    // The starting material is neither of the two lamp materials and would be recorded as '?'. The
    // first 'd' therefore shows that the dark material is set in the very first frame.
    auto& lampara = motor_.create_object("Lampara").add<platform::MeshRenderer>(nullptr, "sin");
    luces.g_PanelLucesAmarillas.push_back(lampara.owner().handle());
    // A fixed frame length makes the pattern countable: 6 dark frames are 0.6 s, and 3 lit or dark
    // ones are 0.3 s.
    motor_.backend_as<platform::HeadlessBackend>()->set_frame_seconds(0.1);
    std::string visto;
    for (int i = 0; i < 13; ++i) {
        motor_.run_frame();
        visto += lampara.material == "Luz/Amarilla" ? 'L' : (lampara.material == "Luz/Apagada" ? 'd' : '?');
    }
    // Frames of 0.1 s from its first frame: dark 0.6 s, then lit and dark by turns every 0.3 s.
    EXPECT_EQ(visto, "ddddddLLLdddL");
}
