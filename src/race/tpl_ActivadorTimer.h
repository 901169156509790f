#pragma once
// The finish line with the player's lap clock, shared by the lap race and the checkpoint race. Each
// race instantiates it with its own class, so each keeps its own statics; the race class says when
// the clock runs, when a crossing completes a lap and which cars are counted.
//
// The race class R provides:
//   static bool mtd_CarreraIniciada(), mtd_FinCarrera(); static void mtd_MarcarFinCarrera();
//   static bool mtd_CruceCompletaVuelta();   // the player's crossing completes a lap
//   static void mtd_TrasCruceUsr();          // after every crossing by the player
//   static std::vector<std::string> mtd_CarrosContados();  // colliders counted, player first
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
#include "race/formas_tiempo.h"
#include "race/nombres_carrera.h"
#include "rules/cls_ControlGeneral.h"

template <class R>
class tpl_ActivadorTimer : public platform::Behaviour {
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
    static inline double g_flt_TiempoCarrera = 0.0;
    // Frame in which the clocks last moved: several GUI passes run per frame, the clocks move once.
    static inline std::uint64_t g_uint_CuadroReloj = 0;

    static void mtd_GuardarMejorTiempo(const std::string& str_pVueltaActual) {
        const int valor = formas_tiempo::mtd_ValorVuelta(str_pVueltaActual);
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
    static std::string mtd_TextoVuelta(int int_pVuelta, int int_pVueltasEvento) {
        const int mostrada = int_pVuelta > int_pVueltasEvento ? int_pVueltasEvento : int_pVuelta;
        return std::to_string(mostrada) + "/" + std::to_string(int_pVueltasEvento);
    }

    // Lap being driven by the player (one more than the laps completed).
    static int mtd_VueltaUsr() {
        const auto it = g_dic_VueltasDeCarros.find(std::string(nombres_carrera::g_str_ColliderUsr));
        return it == g_dic_VueltasDeCarros.end() ? 0 : it->second;
    }

    void on_start() override {
        // A race left mid-lap must not hand its clock to the next race's first lap.
        g_flt_Time = 0.0f;
        g_flt_TiempoCarrera = 0.0;
        g_uint_CuadroReloj = 0;
        g_int_TiempoActual_EnValorEntero = 0;
        g_int_ValorTiempo_Ultimo = 0;
        g_int_ValorTiempo_Mejor = 0;
        g_str_Tiempo_Ultimo.clear();
        g_str_Tiempo_Mejor.clear();
        g_dic_VueltasDeCarros.clear();
        for (const std::string& nombre : R::mtd_CarrosContados()) {
            g_dic_VueltasDeCarros[nombre] = 1;
        }
        poner_texto(g_txt_VueltaActualUsr,
                    "1/" + std::to_string(cls_ControlGeneral::g_objEventoActual.prd_vueltas));
        g_str_ColorLetraTiempoUltimo = "N";
        mostrar_reloj();
    }

    void on_gui() override {
        if (R::mtd_FinCarrera() || !R::mtd_CarreraIniciada()) {
            return;
        }
        const std::uint64_t cuadro = engine().clock().frame_count();
        if (cuadro == g_uint_CuadroReloj) {
            return;
        }
        g_uint_CuadroReloj = cuadro;
        const float dt = engine().clock().delta();
        g_flt_Time += dt;
        g_flt_TiempoCarrera += dt;
        mostrar_reloj();
    }

    void on_trigger_enter(platform::SceneObject& other) override {
        const std::string nombre = formas_tiempo::mtd_Recortar(other.name());
        if (nombre != nombres_carrera::g_str_ColliderUsr) {
            auto it = g_dic_VueltasDeCarros.find(nombre);
            if (it != g_dic_VueltasDeCarros.end()) {
                ++it->second;  // a robot's crossing always counts
            }
            return;
        }
        if (!R::mtd_FinCarrera() && R::mtd_CruceCompletaVuelta()) {
            int& vuelta = g_dic_VueltasDeCarros[nombre];
            const int vueltas_evento = cls_ControlGeneral::g_objEventoActual.prd_vueltas;
            if (vuelta >= vueltas_evento) {
                R::mtd_MarcarFinCarrera();
            }
            mtd_GuardarMejorTiempo(formas_tiempo::mtd_Recortar(texto_vuelta_mostrado()));
            poner_texto(g_txt_TiempoUltimo, formas_tiempo::mtd_Recortar(g_str_Tiempo_Ultimo));
            poner_texto(g_txt_TiempoMejor, formas_tiempo::mtd_Recortar(g_str_Tiempo_Mejor));
            g_flt_Time = 0.0f;
            if (auto* ultimo = g_txt_TiempoUltimo.get()) {
                ultimo->colour = g_str_ColorLetraTiempoUltimo == "N"
                                     ? formas_tiempo::mtd_Color8(0, 255, 255, 255)
                                     : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
            }
            ++vuelta;
            poner_texto(g_txt_VueltaActualUsr, mtd_TextoVuelta(vuelta, vueltas_evento));
        }
        R::mtd_TrasCruceUsr();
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
        const formas_tiempo::PartesReloj partes = formas_tiempo::mtd_Partes(g_flt_Time);
        g_intMinutos = partes.minutos;
        g_intSegundos = partes.segundos;
        g_intCentesimas = partes.centesimas;
        g_int_TiempoActual_EnValorEntero = formas_tiempo::mtd_RelojEmpaquetado(partes);
        char empaquetado[32];
        std::snprintf(empaquetado, sizeof empaquetado, "%02d%02d%02d", partes.minutos, partes.segundos,
                      partes.centesimas);
        g_strValor = empaquetado;
        prd_TiempActual_Formateado = formas_tiempo::mtd_TextoVuelta(partes);
        poner_texto(g_txt_TiempoActual, prd_TiempActual_Formateado);
    }
};
