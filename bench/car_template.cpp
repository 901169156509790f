// Cost of making cars: instantiating and destroying a drivable car template, and a whole
// drivable-car assembly (template, paint, glass, rims, tyre marks, sounds, cameras).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/backend/headless/headless_backend.h"
#include "content/cars/car_resources.h"
#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

struct Mundo {
    Mundo() {
        carpeta = std::filesystem::temp_directory_path() / "circuito-bench-car-template";
        std::filesystem::create_directories(carpeta);
        motor.services().device().set_persistent_data_path(carpeta);
        motor.services().device().set_unique_identifier("bench");
        cls_LogicaNegocio::bind_platform(motor.services());
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
        content::register_car_resources(motor);
        marcador = &motor.create_object("g_obj_PosicionCarro_Usr");
    }
    ~Mundo() {
        cls_LogicaNegocio::unbind_platform();
        std::error_code ignorado;
        std::filesystem::remove_all(carpeta, ignorado);
    }
    std::filesystem::path carpeta;
    platform::Engine motor{std::make_unique<platform::HeadlessBackend>()};
    platform::SceneObject* marcador = nullptr;
};

void BM_InstantiateAndDestroyDrivableTemplate(benchmark::State& state) {
    Mundo mundo;
    for (auto _ : state) {
        platform::SceneObject& car = mundo.motor.instantiate(
            "PrefabCarros/car_usr_Dodge_Dart_A1", glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        benchmark::DoNotOptimize(&car);
        car.destroy();
        mundo.motor.run_frame();  // the destroyed car goes at the end of the frame
    }
}
BENCHMARK(BM_InstantiateAndDestroyDrivableTemplate);

void BM_CargarCarroSeleccionado(benchmark::State& state) {
    Mundo mundo;
    obj_ObjetoEscenaRef carro;
    for (auto _ : state) {
        cls_LogicaNegocio::mtd_CargarCarroSeleccionado(carro, *mundo.marcador, "DodgeDart-V",
                                                                  true);
        mundo.motor.run_frame();  // the previous car goes at the end of the frame
    }
}
BENCHMARK(BM_CargarCarroSeleccionado);

// The frame alone, to read the two figures above without it.
void BM_EmptyFrame(benchmark::State& state) {
    Mundo mundo;
    for (auto _ : state) {
        mundo.motor.run_frame();
    }
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
