#pragma once
// The finish line with the player's lap clock, shared by the lap race and the checkpoint race. Each
// race instantiates it with its own class, so each keeps its own statics; the race class says when
// the clock runs, when a crossing completes a lap and which cars are counted.
//
// The race class R provides:
//   static bool race_started(), race_over(); static void mark_race_over();
//   static bool crossing_completes_lap();   // the player's crossing completes a lap
//   static void after_player_crossing();          // after every crossing by the player
//   static std::vector<std::string> counted_cars();  // colliders counted, player first
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/engine.h"
#include "platform/ui/text_label.h"
#include "race/time_formats.h"
#include "race/race_names.h"
#include "rules/cls_ControlGeneral.h"

template <class R>
class LapTimerBase : public platform::Behaviour {
  public:
    // Scene references.
    platform::ComponentRef<platform::TextLabel> g_txt_VueltaActualUsr;
    platform::ComponentRef<platform::TextLabel> g_txt_TiempoActual;
    platform::ComponentRef<platform::TextLabel> g_txt_TiempoUltimo;
    platform::ComponentRef<platform::TextLabel> g_txt_TiempoMejor;
    // The lap time text last shown.
    std::string prd_TiempActual_Formateado;

    static inline float g_flt_Time = 0.0f;
    static inline int g_intMinutos = 0;
    static inline int g_intSegundos = 0;
    static inline int g_intCentesimas = 0;
    static inline std::string g_strValor;
    static inline int g_int_TiempoActual_EnValorEntero = 0;
    static inline int g_int_ValorTiempo_Ultimo = 0;
    static inline int g_int_ValorTiempo_Mejor = 0;
    static inline std::string g_str_Tiempo_Ultimo;
    static inline std::string g_str_Tiempo_Mejor;
    static inline std::string g_str_ColorLetraTiempoUltimo = "N";
    static inline std::map<std::string, int> g_dic_VueltasDeCarros;
    // Seconds since "GO!" that never restart at a lap: the standings compare cars by it.
    static inline double race_time = 0.0;
    // Frame in which the clocks last moved: several GUI passes run per frame, the clocks move once.
    static inline std::uint64_t clock_frame = 0;

    static void mtd_GuardarMejorTiempo(const std::string& str_pVueltaActual) {
        const int valor = time_formats::lap_value(str_pVueltaActual);
        if (g_int_ValorTiempo_Mejor >= valor || g_int_ValorTiempo_Ultimo == 0) {
            g_int_ValorTiempo_Mejor = valor;
            g_str_Tiempo_Mejor = str_pVueltaActual;
        }
        g_str_ColorLetraTiempoUltimo =
            (g_int_ValorTiempo_Ultimo != 0 && g_int_ValorTiempo_Ultimo < valor) ? "R" : "N";
        g_int_ValorTiempo_Ultimo = valor;
        g_str_Tiempo_Ultimo = str_pVueltaActual;
    }

    // The lap text: the count goes one above the total at the finishing crossing (the race logic
    // reads that), the text stops at the total, so a two-lap race ends on "2/2".
    static std::string lap_text(int int_pVuelta, int int_pVueltasEvento) {
        const int mostrada = int_pVuelta > int_pVueltasEvento ? int_pVueltasEvento : int_pVuelta;
        return std::to_string(mostrada) + "/" + std::to_string(int_pVueltasEvento);
    }

    // Lap being driven by the player (one more than the laps completed).
    static int player_lap() {
        const auto it = g_dic_VueltasDeCarros.find(std::string(race_names::player_collider));
        return it == g_dic_VueltasDeCarros.end() ? 0 : it->second;
    }

    void on_start() override {
        // A race left mid-lap must not hand its clock to the next race's first lap.
        g_flt_Time = 0.0f;
        race_time = 0.0;
        clock_frame = 0;
        g_int_TiempoActual_EnValorEntero = 0;
        g_int_ValorTiempo_Ultimo = 0;
        g_int_ValorTiempo_Mejor = 0;
        g_str_Tiempo_Ultimo.clear();
        g_str_Tiempo_Mejor.clear();
        g_dic_VueltasDeCarros.clear();
        for (const std::string& nombre : R::counted_cars()) {
            g_dic_VueltasDeCarros[nombre] = 1;
        }
        poner_texto(g_txt_VueltaActualUsr,
                    "1/" + std::to_string(cls_ControlGeneral::g_objEventoActual.prd_vueltas));
        g_str_ColorLetraTiempoUltimo = "N";
        mostrar_reloj();
    }

    void on_gui() override {
        if (R::race_over() || !R::race_started()) {
            return;
        }
        const std::uint64_t cuadro = engine().clock().frame_count();
        if (cuadro == clock_frame) {
            return;
        }
        clock_frame = cuadro;
        const float dt = engine().clock().delta();
        g_flt_Time += dt;
        race_time += dt;
        mostrar_reloj();
    }

    void on_trigger_enter(platform::SceneObject& other) override {
        const std::string nombre = time_formats::trimmed(other.name());
        if (nombre != race_names::player_collider) {
            auto it = g_dic_VueltasDeCarros.find(nombre);
            if (it != g_dic_VueltasDeCarros.end()) {
                ++it->second;  // a robot's crossing always counts
            }
            return;
        }
        if (!R::race_over() && R::crossing_completes_lap()) {
            int& vuelta = g_dic_VueltasDeCarros[nombre];
            const int vueltas_evento = cls_ControlGeneral::g_objEventoActual.prd_vueltas;
            if (vuelta >= vueltas_evento) {
                R::mark_race_over();
            }
            mtd_GuardarMejorTiempo(time_formats::trimmed(texto_vuelta_mostrado()));
            poner_texto(g_txt_TiempoUltimo, time_formats::trimmed(g_str_Tiempo_Ultimo));
            poner_texto(g_txt_TiempoMejor, time_formats::trimmed(g_str_Tiempo_Mejor));
            g_flt_Time = 0.0f;
            if (auto* ultimo = g_txt_TiempoUltimo.get()) {
                ultimo->colour = g_str_ColorLetraTiempoUltimo == "N"
                                     ? time_formats::colour8(0, 255, 255, 255)
                                     : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
            }
            ++vuelta;
            poner_texto(g_txt_VueltaActualUsr, lap_text(vuelta, vueltas_evento));
        }
        R::after_player_crossing();
    }

  private:
    static void poner_texto(const platform::ComponentRef<platform::TextLabel>& ref, std::string texto) {
        if (auto* label = ref.get()) {
            label->set_text(std::move(texto));
        }
    }

    std::string texto_vuelta_mostrado() const {
        if (auto* label = g_txt_TiempoActual.get()) {
            return label->text();
        }
        return prd_TiempActual_Formateado;
    }

    void mostrar_reloj() {
        const time_formats::PartesReloj partes = time_formats::clock_parts(g_flt_Time);
        g_intMinutos = partes.minutos;
        g_intSegundos = partes.segundos;
        g_intCentesimas = partes.centesimas;
        g_int_TiempoActual_EnValorEntero = time_formats::packed_clock(partes);
        g_strValor = time_formats::packed_clock_text(partes);
        prd_TiempActual_Formateado = time_formats::lap_text(partes);
        poner_texto(g_txt_TiempoActual, prd_TiempActual_Formateado);
    }
};
