// Costs of the catalogue queries and of the post-race rules, on the headless services.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "platform/services.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

// Every allocation of this executable is counted, so that a query's figure comes with the number
// of allocations it makes. Not inlined: GCC would otherwise pair the inlined free with a new and
// warn of a mismatch.
namespace {
std::size_t g_allocations = 0;
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

// A query's cost in nanoseconds of processor time and its allocations, both per call; the tables
// behind it are built by a first call outside the measure.
template <typename Query>
void medir_consulta(benchmark::State& state, Query consulta) {
    benchmark::DoNotOptimize(consulta());
    const std::size_t antes = g_allocations;
    for (auto _ : state) {
        auto l = consulta();
        benchmark::DoNotOptimize(l);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ns_per_query"] =
        benchmark::Counter(n * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = static_cast<double>(g_allocations - antes) / n;
}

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
    medir_consulta(state, [] { return cls_LogicaNegocio::mtd_ObtenerCarros("BugattiVeyron-V", Cmd::ID); });
}
BENCHMARK(BM_ObtenerCarros_ID);

void BM_ObtenerCarros_TODOS(benchmark::State& state) {
    preparar();
    medir_consulta(state, [] { return cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS); });
}
BENCHMARK(BM_ObtenerCarros_TODOS);

void BM_Obtener_Eventos_ID_BASE(benchmark::State& state) {
    preparar();
    medir_consulta(state, [] { return cls_LogicaNegocio::mtd_Obtener_Eventos("T001", Cmd::ID_BASE); });
}
BENCHMARK(BM_Obtener_Eventos_ID_BASE);

// The 135 paint draws that every event list makes, alone: the part of the list's cost that no
// layout of the records can remove.
void BM_SorteosColorListaEventos(benchmark::State& state) {
    preparar();
    for (auto _ : state) {
        for (int i = 0; i < 135; ++i) {
            auto c = cls_LogicaNegocio::mtd_Obtener_ValorColorAleatorio("A.H");
            benchmark::DoNotOptimize(c);
        }
    }
    state.counters["ns_per_query"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SorteosColorListaEventos);

void BM_ObtenerCarrosRobots_ID(benchmark::State& state) {
    preparar();
    medir_consulta(state, [] { return cls_LogicaNegocio::mtd_ObtenerCarrosRobots("RbtDodgeDart", Cmd::ID); });
}
BENCHMARK(BM_ObtenerCarrosRobots_ID);

void BM_Obtener_ColoresCarro_ID(benchmark::State& state) {
    preparar();
    medir_consulta(state, [] { return cls_LogicaNegocio::mtd_Obtener_ColoresCarro("A.H3", Cmd::ID); });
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
