#pragma once
// Late-game profiles of a given size for the save-file benchmarks, and a main() that prints each
// measured figure beside its goal once the benchmarks have run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "persistence/cls_Persistencia.h"

namespace profile_bench {

using namespace cls_GeneralDataModel;
using Dic = cls_Persistencia::tdic_EstructuraArchivo;

// `coches` cars with six rims each and both stages at "tres", all six parts of each, 63 events won,
// every paid prize. 21 cars is the whole catalogue (a finished career, about 17.6 KB of message).
inline cls_Jugador_InfoUsuario perfil(int coches) {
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
    for (int i = 1; i <= coches; ++i) {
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

inline Dic mapa(int coches) {
    return {{cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario, perfil(coches)}};
}

// CPU time per iteration in microseconds of every run, by its name ("BM_Parse/21"); with repetitions,
// the median. CPU time rather than wall time: on a shared machine the wall clock counts the waits for
// a core as well.
class Recolector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> us;
    std::map<std::string, std::map<std::string, double>> contadores;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const bool mediana = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !mediana)
                continue;
            const std::string nombre = r.run_name.str();
            if (!mediana && r.repetitions > 1)
                continue;
            const double segundos = r.cpu_accumulated_time / static_cast<double>(r.iterations);
            us[nombre] = segundos * 1e6;
            for (const auto& [k, c] : r.counters) contadores[nombre][k] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Runs the benchmarks, then hands what they measured to `metas`, which prints figures and goals.
inline int principal(int argc, char** argv, const std::function<void(const Recolector&)>& metas) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Recolector r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    std::printf("\n");
    metas(r);
    return 0;
}

inline double o_cero(const Recolector& r, const std::string& nombre) {
    const auto it = r.us.find(nombre);
    return it == r.us.end() ? 0.0 : it->second;
}

}  // namespace profile_bench
