// Costs of the catalogue queries and of the post-race rules, on the headless services.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/services.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

// One set of services for the whole run, with its own data folder for the saves.
platform::Services& servicios() {
    static platform::Services s;
    return s;
}

void preparar() {
    static bool hecho = false;
    if (hecho) {
        return;
    }
    hecho = true;
    const auto carpeta = std::filesystem::temp_directory_path() / "circuito-bench-catalogues";
    std::filesystem::create_directories(carpeta);
    servicios().device().set_persistent_data_path(carpeta);
    servicios().device().set_unique_identifier("bench");
    cls_LogicaNegocio::bind_platform(servicios());
    std::filesystem::remove(carpeta / "infodata.ovr");
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
}

void BM_ObtenerCarros_ID(benchmark::State& state) {
    preparar();
    for (auto _ : state) {
        auto l = cls_LogicaNegocio::mtd_ObtenerCarros("BugattiVeyron-V", Cmd::ID);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_ObtenerCarros_ID);

void BM_ObtenerCarros_TODOS(benchmark::State& state) {
    preparar();
    for (auto _ : state) {
        auto l = cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_ObtenerCarros_TODOS);

void BM_Obtener_Eventos_ID_BASE(benchmark::State& state) {
    preparar();
    for (auto _ : state) {
        auto l = cls_LogicaNegocio::mtd_Obtener_Eventos("T001", Cmd::ID_BASE);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_Obtener_Eventos_ID_BASE);

void BM_ObtenerCarrosRobots_ID(benchmark::State& state) {
    preparar();
    for (auto _ : state) {
        auto l = cls_LogicaNegocio::mtd_ObtenerCarrosRobots("RbtDodgeDart", Cmd::ID);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_ObtenerCarrosRobots_ID);

void BM_Obtener_ColoresCarro_ID(benchmark::State& state) {
    preparar();
    for (auto _ : state) {
        auto l = cls_LogicaNegocio::mtd_Obtener_ColoresCarro("A.H3", Cmd::ID);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_Obtener_ColoresCarro_ID);

void BM_PrecioVenta(benchmark::State& state) {
    preparar();
    auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    p.prd_VehiculosObtenidos->clear();
    cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos v;
    v.prd_cod_carro = "ChevroletCobaltSS-V";
    v.prd_conf_potencia = "dos";
    v.prd_conf_aceleracion = "tres";
    v.prd_ParticipacionCarreras =
        cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_SI_WIN;
    p.prd_VehiculosObtenidos->push_back(v);
    for (auto _ : state) {
        std::int32_t base = 0, ganancia = 0, porcentaje = 0, total = 0;
        cls_LogicaNegocio::mtd_Obtener_PrecioVentaCarroSeleccionado("ChevroletCobaltSS-V", base, ganancia,
                                                                    porcentaje, total);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PrecioVenta);

// A won race's earnings and experience, each saving the profile as the post-race screen does.
void BM_GananciasYExperiencia(benchmark::State& state) {
    preparar();
    cls_ControlGeneral::g_str_CodEventoActual = "E-D1_002";
    cls_ControlGeneral::g_objEventoActual = cls_LogicaNegocio::mtd_Obtener_Eventos("E-D1_002", Cmd::ID).at(0);
    cls_ControlGeneral::g_bol_GanoCarreraAnterior = true;
    cls_ControlGeneral::g_int_PosicionAnterior = 1;
    cls_ControlGeneral::g_str_TiempoRestante = "00:40";
    cls_ControlGeneral::g_str_MejorVuelta = "00:41:07";
    for (auto _ : state) {
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_EventosJugados->clear();  // a first win every time
        auto g = cls_LogicaNegocio::mtd_Calcular_GananciasCarreras();
        auto x = cls_LogicaNegocio::mtd_Calcular_ExperienciaCarreras();
        benchmark::DoNotOptimize(g);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_GananciasYExperiencia);

}  // namespace
