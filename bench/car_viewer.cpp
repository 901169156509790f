// Cost of the car viewer on one core, headless: opening "screen_VistaCarro" (its layout built, the
// controller's opening, the showroom and the car assembled) and switching to the next car (a showroom
// assembly and the figures refilled), each followed by one frame. Goal: each under 5 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "app/game.h"
#include "frontend/car_viewer/cls_Menu_VerCarro.h"
#include "platform/backend/headless/headless_backend.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

// Holds a started game and its data folder for one benchmark function. The constructor adds cars
// through the profile's existing list without creating it, so start_up has to come first.
struct Garage {
    Garage() {
        std::random_device rd;
        // The random number keeps benchmarks running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("circuito-bench-car-viewer-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        platform::Options options;
        options.headless = true;
        options.data_dir = dir;
        game = std::make_unique<circuito_app::Game>(options, std::make_unique<platform::HeadlessBackend>());
        game->start_up();
        auto& profile = cls_LogicaNegocio::mtd_UsuarioActual();
        for (const char* code : {"ChevroletCobaltSS-V", "VolkswagenScirocco-V", "DodgeDart-V"}) {
            // An unknown code gives an empty list, and at(0) then throws, so the setup stops
            // instead of measuring an incomplete garage.
            const auto row = cls_LogicaNegocio::mtd_ObtenerCarros(code, Cmd::ID).at(0);
            cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos car;
            car.prd_cod_carro = code;
            car.prd_TipoClaseVehiculo = row.prd_TipoClaseVehiculo;
            car.prd_estado_mantenimiento = 1.0f;
            // 2 and 3 are keys, not positions: at() throws if the car has no paint or rim under
            // them.
            car.prd_cod_color_actual = row.prd_colores.at(2);
            car.prd_cod_rin_actual = row.prd_rines.at(3);
            car.prd_rines_comprados = std::vector<std::string>{"A1", "A3"};
            profile.prd_VehiculosObtenidos->push_back(car);
        }
        profile.prd_CodCarroSeleccionado = "ChevroletCobaltSS-V";
        // The event and its code are stored separately and must name the same event.
        cls_ControlGeneral::g_objEventoActual = cls_LogicaNegocio::mtd_Obtener_Eventos("E-D1_002", Cmd::ID).at(0);
        cls_ControlGeneral::g_str_CodEventoActual = "E-D1_002";
    }
    ~Garage() {
        // Members outlive the destructor's body, so without this reset the game would still be
        // running while its folder is removed.
        game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Valid only once "screen_VistaCarro" is loaded, since the controller is looked up in the
    // current scene.
    cls_Menu_VerCarro& viewer() {
        auto* holder = game->engine().scene().find("Controller");
        return *holder->get<cls_Menu_VerCarro>();
    }
    std::filesystem::path dir;
    std::unique_ptr<circuito_app::Game> game;
};

void BM_OpenCarViewer(benchmark::State& state) {
    Garage garage;
    platform::Engine& engine = garage.game->engine();
    for (auto _ : state) {
        engine.load_scene_now("screen_VistaCarro");
        engine.run_frame();
    }
}
BENCHMARK(BM_OpenCarViewer)->Unit(benchmark::kMillisecond);

void BM_SwitchCar(benchmark::State& state) {
    Garage garage;
    platform::Engine& engine = garage.game->engine();
    // Opening the screen stays outside the loop, so only the switch and its frame are timed.
    engine.load_scene_now("screen_VistaCarro");
    engine.run_frame();
    cls_Menu_VerCarro& viewer = garage.viewer();
    for (auto _ : state) {
        viewer.mtd_FetchCarroSeleccionado("DER");
        engine.run_frame();
    }
}
BENCHMARK(BM_SwitchCar)->Unit(benchmark::kMillisecond);

}  // namespace
