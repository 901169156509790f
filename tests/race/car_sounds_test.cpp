// The player's car in a race of the shipped content is heard from what its vehicle does: its
// tyres, its wheels, its knocks and its boost, and none of them while it waits on the grid.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/race_scenes/race_scene.h"
#include "content/race_scenes/car_sounds.h"
#include "race_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/vehicle/vehicle_components.h"

using namespace race_test;

namespace {

const std::array<const char*, 4> kFuentes = {"tirescreech", "wheelsnd", "crashsnd", "boostsnd"};

class SonidosCarroTest : public CarreraTest {
  protected:
    void SetUp() override {
        CarreraTest::SetUp();
        content::register_race_content(motor_);
        auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
        p.prd_id = "device-race";
        p.prd_VehiculosObtenidos.emplace();
        p.prd_EventosJugados.emplace();
        // The car's wheels need their mark materials; the user's load fills them in the game.
        using Marca = cls_LogicaNegocio::enum_TipoMarcaNeumatico;
        for (Marca tipo : {Marca::Tire_Mark, Marca::Tire_Mud, Marca::Tire_Dirt, Marca::Tire_Ice}) {
            const std::string ruta = "Prueba/Marcas/" + std::to_string(static_cast<int>(tipo));
            cls_LogicaNegocio::g_TipoMarcaNeumatico[tipo] = ruta;
            platform::Material m;
            m.kind = platform::MaterialKind::mark;
            motor_.resources().add_material(ruta, m);
        }
        cls_ControlGeneral::g_objEventoActual =
            cls_LogicaNegocio::mtd_Obtener_Eventos("E-B1_001a1", cls_LogicaNegocio::enum_CmdBusqueda::ID)
                .front();
        motor_.load_scene_now(cls_ControlGeneral::g_objEventoActual.prd_cod_circuito);
    }

    platform::SceneObject& carro() {
        platform::SceneObject* o =
            cls_LogicaNegocio::object_of_ref(motor_, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
        if (o == nullptr) {
            throw std::runtime_error("no player's car");
        }
        return *o;
    }

    static platform::AudioSource& fuente(platform::SceneObject& car, const char* nombre) {
        platform::SceneObject* hijo = car.find_child(nombre);
        if (hijo == nullptr || hijo->get<platform::AudioSource>() == nullptr) {
            throw std::runtime_error(std::string("no audio source ") + nombre);
        }
        return *hijo->get<platform::AudioSource>();
    }

    // Runs up to `segundos` until `fuente` plays; whether it did.
    bool hasta_que_suene(const platform::AudioSource& s, double segundos) {
        for (double t = 0.0; t < segundos && !s.is_playing(); t += 0.05) {
            motor_.run_for(0.05);
        }
        return s.is_playing();
    }
};

TEST_F(SonidosCarroTest, CarIsHeardSlidingBoostingAndKnockedButNotOnTheGrid) {
    // Every car of the race gets the sounds, robots too.
    const auto con_sonidos = motor_.scene().find_components<content::CarSounds>(true);
    ASSERT_GT(con_sonidos.size(), 1u) << "the player's car and the robots";

    // On the grid the player floors it and holds the boost: the chocks hold the car, so nothing
    // of any car may sound.
    platform::DriveInput& mandos = motor_.input().drive();
    mandos.throttle = 1.0f;
    mandos.boost = 1.0f;
    while (!cls_LogicaPrincipalEscena::g_bol_CarreraIniciada && motor_.clock().frame_count() < 2000) {
        motor_.run_frame();
        for (const content::CarSounds* c : con_sonidos) {
            for (const char* nombre : kFuentes) {
                ASSERT_FALSE(fuente(c->owner(), nombre).is_playing())
                    << nombre << " of " << c->owner().name() << " at frame " << motor_.clock().frame_count();
            }
        }
    }
    ASSERT_TRUE(cls_LogicaPrincipalEscena::g_bol_CarreraIniciada);

    platform::SceneObject& car = carro();
    auto* root = car.get<platform::VehicleRoot>();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->vehicle(), nullptr);
    platform::AudioSource& derrape = fuente(car, "tirescreech");
    platform::AudioSource& rodadura = fuente(car, "wheelsnd");
    platform::AudioSource& choque = fuente(car, "crashsnd");
    platform::AudioSource& turbo = fuente(car, "boostsnd");

    // Released at "GO!" with the boost still held: the boost is heard while it pushes.
    ASSERT_TRUE(hasta_que_suene(turbo, 1.0)) << "boost held after the start";
    EXPECT_TRUE(root->vehicle()->boosting());
    mandos.boost = 0.0f;
    motor_.run_for(0.2);
    EXPECT_FALSE(turbo.is_playing()) << "boost released";

    motor_.run_for(3.0);
    ASSERT_GT(root->vehicle()->speed(), 5.0f);
    EXPECT_TRUE(rodadura.is_playing()) << "rolling at " << root->vehicle()->speed() << " m/s";
    EXPECT_TRUE(rodadura.loop);
    const float volumen_rapido = rodadura.volume;

    mandos.handbrake = 1.0f;
    EXPECT_TRUE(hasta_que_suene(derrape, 3.0)) << "sliding on the handbrake";
    EXPECT_TRUE(derrape.loop);

    // Stopped, the tyres go quiet; the roll fades with the speed on the way down.
    mandos.throttle = 0.0f;
    mandos.brake = 1.0f;
    for (int i = 0; i < 100 && root->vehicle()->speed() > 0.2f; ++i) {
        motor_.run_for(0.1);
        if (rodadura.is_playing() && root->vehicle()->speed() < 3.0f) {
            EXPECT_LT(rodadura.volume, volumen_rapido);
        }
    }
    ASSERT_LT(root->vehicle()->speed(), 0.2f);
    motor_.run_for(0.1);
    EXPECT_FALSE(derrape.is_playing());
    EXPECT_FALSE(rodadura.is_playing());
    mandos.brake = 0.0f;
    mandos.handbrake = 0.0f;

    // A muted source (the race mutes the car while paused) stays muted and starts nothing.
    turbo.mute = true;
    mandos.throttle = 1.0f;
    mandos.boost = 1.0f;
    motor_.run_for(0.5);
    EXPECT_TRUE(root->vehicle()->boosting());
    EXPECT_TRUE(turbo.mute);
    EXPECT_FALSE(turbo.is_playing());
    mandos.throttle = 0.0f;
    mandos.boost = 0.0f;
    turbo.mute = false;
    motor_.run_for(0.5);

    // Dropped on its roof, the knock is heard; dropped again while the gap since the last crash
    // has not run out, it is not; once the gap is over, it is again.
    auto* sonidos = car.get<content::CarSounds>();
    ASSERT_NE(sonidos, nullptr);
    sonidos->crash_gap = 10.0;
    const auto soltar = [&] {
        car.set_world_position(car.world_position() + glm::vec3(0.0f, 5.0f, 0.0f));
        car.set_world_rotation(glm::angleAxis(3.14159265f, glm::vec3(0.0f, 0.0f, 1.0f)));
    };
    soltar();
    ASSERT_TRUE(hasta_que_suene(choque, 2.0)) << "the roof hits the road";
    EXPECT_FALSE(choque.loop);
    motor_.run_for(1.0);
    ASSERT_FALSE(choque.is_playing()) << "a crash is heard once";
    soltar();
    EXPECT_FALSE(hasta_que_suene(choque, 2.0)) << "within the gap";
    sonidos->crash_gap = 0.3;
    soltar();
    EXPECT_TRUE(hasta_que_suene(choque, 2.0)) << "after the gap";
}

}  // namespace
