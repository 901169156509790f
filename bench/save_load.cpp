// Save and load of a late-game profile: everything the game saves after each change, in one frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "persistence/cls_Persistencia.h"

namespace {

using namespace cls_GeneralDataModel;
using Dic = cls_Persistencia::tdic_EstructuraArchivo;

// 21 cars with six rims each and both stages at "tres", 63 events won, all 126 parts, every paid prize.
cls_Jugador_InfoUsuario perfil_lleno() {
    cls_Jugador_InfoUsuario p;
    p.prd_id = "5f2b9c0e7d1a4b3c";
    p.prd_email = "--not user--";
    p.prd_nombre = "--not user--";
    p.prd_bolivares = 12345678;
    p.prd_experiencia = 63;
    p.prd_UltimasExperienciasPagadas = std::vector<std::string>{"2", "25", "31", "38", "45", "52"};
    p.prd_nivel_actual = 1;
    p.prd_CodCarroSeleccionado = "Car21-V";
    p.prd_BodyKit_Comprados.emplace();
    p.prd_VehiculosObtenidos.emplace();
    p.prd_EventosJugados.emplace();
    p.prd_UpgCusComprados.emplace();
    for (int i = 1; i <= 21; ++i) {
        const std::string cod = (i < 10 ? "Car0" : "Car") + std::to_string(i) + "-V";
        cls_Jugador_VehiculosObtenidos v;
        v.prd_cod_carro = cod;
        v.prd_TipoClaseVehiculo = enum_TipoClaseVehiculo::A2;
        v.prd_estado_mantenimiento = 0.6f;
        v.prd_conf_potencia = "tres";
        v.prd_conf_aceleracion = "tres";
        v.prd_cod_color_actual = "A.E" + std::to_string(i);
        v.prd_cod_rin_actual = "A6";
        v.prd_rines_comprados = std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A6"};
        v.prd_ParticipacionCarreras = enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_SI_WIN;
        p.prd_VehiculosObtenidos->push_back(v);
        for (int k = 1; k <= 3; ++k) {
            p.prd_UpgCusComprados->push_back({cod, "A", "A0" + std::to_string(k), "P" + std::to_string(k)});
            p.prd_UpgCusComprados->push_back({cod, "C", "C0" + std::to_string(k), "A" + std::to_string(k)});
        }
    }
    for (int i = 0; i < 63; ++i) {
        cls_Jugador_EventosJugados e;
        e.prd_cod_temporada = "T001";
        e.prd_cod_evento = "E-X" + std::to_string(i / 8) + "_" + std::to_string(100 + i);
        e.prd_posicion = 1;
        e.prd_mejor_vuelta = "01:23:45";
        e.prd_mejor_tiempo = "00:" + std::to_string(10 + i % 50);
        e.prd_mayor_valor_tiempo_numerico = 10 + i % 50;
        e.prd_EventoSuperado = true;
        p.prd_EventosJugados->push_back(e);
    }
    p.prd_SetResolution = circuito_settings::enum_ResolucionPantalla::_1280x720;
    p.prd_Volumen = 1.0f;
    p.prd_Sombras_CarRbt_Activadas = 1;
    p.prd_CarrerasJugadas = 400;
    return p;
}

Dic mapa() {
    return {{cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario, perfil_lleno()}};
}

std::filesystem::path carpeta() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "circuito-bench-XXXXXX").string();
    if (!::mkdtemp(plantilla.data()))
        throw std::runtime_error("mkdtemp failed");
    return plantilla;
}

void BM_Serializar(benchmark::State& state) {
    const Dic d = mapa();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto m = cls_Persistencia::mtd_BinarizarObejeto(d);
        bytes = m.size();
        benchmark::DoNotOptimize(m);
    }
    state.counters["message_bytes"] = static_cast<double>(bytes);
}

void BM_SerializarYCifrar(benchmark::State& state) {
    const Dic d = mapa();
    const cls_Persistencia::cls_ServicioEncriptacion cifra;
    for (auto _ : state) {
        auto c = cifra.mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto(d));
        benchmark::DoNotOptimize(c);
    }
}

// The whole save as the game makes it: serialise, encipher, write a temporary file, fsync, rename.
void BM_GuardarArchivo(benchmark::State& state) {
    const auto dir = carpeta();
    const auto p = perfil_lleno();
    for (auto _ : state) cls_Persistencia(dir).mtd_Actualizar_InfoUsuario(p);
    std::filesystem::remove_all(dir);
}

void BM_DescifrarYLeer(benchmark::State& state) {
    const cls_Persistencia::cls_ServicioEncriptacion cifra;
    const auto c = cifra.mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto(mapa()));
    for (auto _ : state) {
        auto d = cls_Persistencia::mtd_DesBinarizarObejeto(cifra.mtd_Desencriptar(c));
        benchmark::DoNotOptimize(d);
    }
    state.counters["file_bytes"] = static_cast<double>(c.size());
}

void BM_CargarArchivo(benchmark::State& state) {
    const auto dir = carpeta();
    cls_Persistencia(dir).mtd_Actualizar_InfoUsuario(perfil_lleno());
    for (auto _ : state) {
        auto p = cls_Persistencia(dir).mtd_Obtener_InfoUsuario();
        if (!p || p->prd_VehiculosObtenidos->size() != 21)
            state.SkipWithError("profile did not load back");
        benchmark::DoNotOptimize(p);
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_Serializar);
BENCHMARK(BM_SerializarYCifrar);
BENCHMARK(BM_GuardarArchivo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescifrarYLeer);
BENCHMARK(BM_CargarArchivo);

}  // namespace
