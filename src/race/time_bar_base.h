#pragma once
// The race time bar, shared by the lap race (one limit for the race) and the checkpoint race (one
// allowance per segment). Each race instantiates it with its own class and so keeps its own statics.
//
// The race class R provides:
//   static bool race_started(), race_over();
//   static void time_ran_out();   // the time ran out: end the race
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/core/component.h"
#include "platform/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/text_label.h"
#include "race/time_formats.h"

template <class R>
class TimeBarBase : public platform::Behaviour {
  public:
    // What the race HUD's layout file binds by name.
    static void bindings(platform::Bindings<R>& b) {
        b.field("g_txtValorTiempo", &TimeBarBase::g_txtValorTiempo)
            .field("g_scrollbarBarraTiempoBase", &TimeBarBase::g_scrollbarBarraTiempoBase)
            .field("g_imgBarraTiempoContador", &TimeBarBase::g_imgBarraTiempoContador);
    }

    platform::ComponentRef<platform::TextLabel> g_txtValorTiempo;
    platform::ComponentRef<platform::ScrollBar> g_scrollbarBarraTiempoBase;
    platform::ComponentRef<platform::Image> g_imgBarraTiempoContador;

    int g_intMinutos = 0;
    int g_intSegundo = 0;
    float g_fltSizeValor = 1.0f;
    std::string g_strMinutos;
    std::string g_strSegundo;
    const int g_intValorTiempoCritico_01 = 40;
    const int g_intValorTiempoCritico_02 = 20;

    static inline float g_fltTiempoBarraContador = 0.0f;
    static inline float g_fltTime = 0.0f;
    static inline std::string g_strValorTiempo;
    static inline bool g_bolFinishTime = false;

    // Colour of the bar for the time left of a limit.
    static glm::vec4 bar_colour(float flt_pTiempo, float flt_pLimite, int int_pCritico01,
                                    int int_pCritico02) {
        if (flt_pTiempo < 0.0f) {
            return time_formats::colour8(0, 255, 244, 150);
        }
        if (flt_pTiempo > flt_pLimite * static_cast<float>(int_pCritico01) / 100.0f) {
            return time_formats::colour8(0, 255, 244, 150);
        }
        if (flt_pTiempo > flt_pLimite * static_cast<float>(int_pCritico02) / 100.0f) {
            return time_formats::colour8(210, 255, 0, 150);
        }
        return time_formats::colour8(255, 0, 0, 150);
    }

    void on_fixed_update() override {
        if (R::race_over() || !R::race_started()) {
            return;
        }
        if (g_fltTime > 0.0f && !g_bolFinishTime) {
            g_fltTime -= engine().clock().fixed_delta();
            const int r = time_formats::round_half_even(g_fltTime);
            g_intMinutos = r / 60;
            g_intSegundo = r % 60;
            g_fltSizeValor = g_fltTiempoBarraContador != 0.0f ? g_fltTime / g_fltTiempoBarraContador : 0.0f;
            if (auto* barra = g_scrollbarBarraTiempoBase.get()) {
                barra->set_size(g_fltSizeValor);
            }
            g_strValorTiempo = time_formats::time_left_text(g_intMinutos, g_intSegundo);
            const auto dos_partes = g_strValorTiempo.find(':');
            g_strMinutos = g_strValorTiempo.substr(0, dos_partes);
            g_strSegundo = g_strValorTiempo.substr(dos_partes + 1);
            if (auto* texto = g_txtValorTiempo.get()) {
                texto->set_text(g_strValorTiempo);
            }
            if (auto* imagen = g_imgBarraTiempoContador.get()) {
                // The image is the bar's handle: its drawn length is the bar's size.
                imagen->fill_amount = g_fltSizeValor < 0.0f ? 0.0f : g_fltSizeValor;
                imagen->colour = bar_colour(g_fltTime, g_fltTiempoBarraContador,
                                                g_intValorTiempoCritico_01, g_intValorTiempoCritico_02);
            }
        } else if (g_fltTime <= 0.0f && !g_bolFinishTime) {
            g_bolFinishTime = true;
            R::time_ran_out();
        }
    }
};
