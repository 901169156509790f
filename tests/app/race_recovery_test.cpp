// A race that once never ended: a profile owning only the Pagani Zonda R, event "E-A2_013", nobody at
// the player's wheel, 30 frames a second. A robot rammed the player's car standing on the grid, was
// thrown over the barrier and fell under the track for ever, its own downforce speeding it up, until
// its driver's look-ahead stopped advancing inside a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/behaviour.h"
#include "platform/core/frame_watchdog.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/race_fixture.h"

namespace {

class RaceRecovery : public race_test::CarreraTest {
  protected:
    void own_only(const std::string& code) {
        const auto car = cls_LogicaNegocio::mtd_ObtenerCarros(code, cls_LogicaNegocio::enum_CmdBusqueda::ID).front();
        auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
        p.prd_id = "device-race";
        p.prd_bolivares = 80000;
        p.prd_VehiculosObtenidos.emplace();
        p.prd_EventosJugados.emplace();
        p.prd_UpgCusComprados.emplace();
        p.prd_BodyKit_Comprados.emplace();
        p.prd_CodCarroSeleccionado = code;
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos v;
        v.prd_id = "1";
        v.prd_cod_carro = code;
        v.prd_TipoClaseVehiculo = car.prd_TipoClaseVehiculo;
        v.prd_estado_mantenimiento = 1.0f;
        v.prd_conf_potencia = "cero";
        v.prd_conf_aceleracion = "cero";
        v.prd_cod_color_actual = car.prd_colores.begin()->second;
        v.prd_cod_rin_actual = car.prd_rines.begin()->second;
        v.prd_rines_comprados = std::vector<std::string>{car.prd_rines.begin()->second};
        p.prd_VehiculosObtenidos->push_back(v);
        cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    }
};

TEST_F(RaceRecovery, TheRaceWithTheRunawayRobotEndsWithEveryCarOnTheRoad) {
    own_only("PaganiZondaR-V");
    platform::Options options;
    options.headless = true;
    options.data_dir = carpeta_;
    auto backend = std::make_unique<platform::HeadlessBackend>();
    backend->set_frame_seconds(1.0 / 30.0);
    circuito_app::Game game(options, std::move(backend));
    game.engine().services().device().set_unique_identifier("device-race");

    // Were a frame to hang again, the test binary stops with this name instead of waiting for ever.
    platform::FrameWatchdog budget(20.0, "the race of E-A2_013 with the Pagani");
    float fastest = 0.0f;
    int broken = 0;
    circuito_app::RaceRun race;
    race.event_code = "E-A2_013";
    race.autoplay = false;
    race.after_frame = [&](platform::Engine& engine, int) {
        budget.frame_ends();
        for (const platform::VehicleRoot* car : engine.scene().find_components<platform::VehicleRoot>(true)) {
            const glm::vec3 p = car->owner().world_position();
            broken += std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) ? 0 : 1;
            fastest = std::max(fastest, car->speed());
            // Under the track is no place to race from.
            EXPECT_GT(p.y, -30.0f) << car->owner().name();
        }
        budget.frame_begins();
    };
    std::ostringstream out;
    std::ostringstream err;
    budget.frame_begins();
    const int status = game.run_race(race, out, err);
    budget.frame_ends();

    ASSERT_EQ(status, 0) << err.str();
    const auto line = nlohmann::json::parse(out.str());
    EXPECT_TRUE(line.at("ended").get<bool>()) << line.dump();
    EXPECT_FALSE(line.at("won").get<bool>()) << "nobody drove the player's car";
    EXPECT_EQ(broken, 0);
    EXPECT_LT(fastest, 130.0f) << "no car of the game goes beyond 470 km/h";
}

// A hook that stops advancing inside a frame: the race ends with exit status 3 and says which race.
class Stuck : public platform::Behaviour {
  public:
    void on_update() override {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST_F(RaceRecovery, AFrameThatNeverEndsStopsTheRaceWithItsName) {
    platform::Options options;
    options.headless = true;
    options.data_dir = carpeta_;
    EXPECT_EXIT(
        {
            circuito_app::Game game(options, std::make_unique<platform::HeadlessBackend>());
            circuito_app::RaceRun race;
            race.event_code = "E-B1_001a1";
            race.frame_budget_seconds = 0.5;
            race.after_frame = [](platform::Engine& engine, int frame) {
                if (frame == 10) {
                    engine.create_object("stuck").add<Stuck>();
                }
            };
            std::ostringstream out;
            std::ostringstream err;
            game.run_race(race, out, err);
        },
        ::testing::ExitedWithCode(platform::FrameWatchdog::exit_status),
        "the race of \"E-B1_001a1\": a frame has run for .* over its budget of 0.5 s");
}

}  // namespace
