/*
 * Drives the speed bar, rev bar, speed number and gear text from the selected car. on_start looks
 * up the car's ports once and darkens both bars; on_gui then reads the ports, converts the speed
 * to the user's unit and redraws. The static helpers turn values into segment counts or text, with
 * -1 meaning that a bar keeps its current look.
 */
#include "race/obj_IndicadorValores.h"

#include <cmath>
#include <cstdio>

#include "platform/engine.h"

#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {
constexpr float ms_to_kmh = 3.6f;
constexpr float ms_to_mph = 2.23694f;
}  // namespace

int obj_IndicadorValores::speed_segments(float flt_pVelocidad, float flt_pVelocidadMaxima) {
    // Written as a negated test so that a NaN top speed is refused along with zero and negative
    // ones.
    if (!(flt_pVelocidadMaxima > 0.0f)) {
        return -1;
    }
    // The scale has 14 steps for 13 segments, so the bar is already full at 13/14 of top speed. At
    // 100 of 200 the result is 7.
    const float x = flt_pVelocidad * 14.0f / flt_pVelocidadMaxima;
    // A negative speed gives -1 and leaves the bar as it was.
    if (x < 0.0f) {
        return -1;
    }
    return x >= 13.0f ? 13 : static_cast<int>(x);
}

// The steps are uneven, finer at low revs: 300 lights one segment, 2500 lights four, and anything
// above 5000 lights all seven.
int obj_IndicadorValores::rev_segments(float r) {
    if (r < 0.0f || r == 5000.0f) {
        return -1;
    }
    if (r < 250.0f)
        return 0;
    if (r < 500.0f)
        return 1;
    if (r < 1000.0f)
        return 2;
    if (r < 2000.0f)
        return 3;
    if (r < 3000.0f)
        return 4;
    if (r < 4000.0f)
        return 5;
    if (r < 5000.0f)
        return 6;
    return 7;
}

std::string obj_IndicadorValores::gear_text(int g) {
    if (g == 0) {
        return "R";
    }
    if (g == 1) {
        return "N";
    }
    // The port's gear numbers start with reverse and neutral, so 2 is shown as "1".
    return std::to_string(g - 1);
}

void obj_IndicadorValores::on_start() {
    g_fltValorVelocidad = 0.0f;
    g_fltValorRpm = 0.0f;
    platform::SceneObject* carro = cls_LogicaNegocio::object_of_ref(
        engine(), cls_ControlGeneral::g_objFisicoCarroSeleccionado);
    if (carro == nullptr) {
        return;
    }
    vehiculo_ = PortRef<port::VehiclePort>(carro->get<port::VehiclePort>());
    motor_ =
        PortRef<port::EngineModelPort>(port_of<port::EngineModelPort>(carro->find_child("engine")));
    caja_ = PortRef<port::GearboxPort>(port_of<port::GearboxPort>(carro->find_child("transmission")));
    for (auto& s : img_Velocimetro) {
        encender(s.get(), false);
    }
    for (auto& s : img_Rpm) {
        encender(s.get(), false);
    }
}

void obj_IndicadorValores::on_gui() {
    // Both GUI passes of a frame would show the same values: the draw pass does it.
    if (engine().gui().pass() == platform::GuiPass::layout) {
        return;
    }
    const auto unidad = cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_Velocimetro;
    // Zero marks a unit that is neither KPH nor MPH; the speed then keeps its last value and the
    // top speed stays unscaled.
    float factor = 0.0f;
    if (unidad == cls_LogicaNegocio::enum_TipoVelocidad::KPH) {
        factor = ms_to_kmh;
    } else if (unidad == cls_LogicaNegocio::enum_TipoVelocidad::MPH) {
        factor = ms_to_mph;
    }
    if (factor != 0.0f) {
        if (auto* v = vehiculo_.get()) {
            g_fltValorVelocidad = v->speed() * factor;
        }
    }
    if (auto* m = motor_.get()) {
        g_fltValorRpm = m->feedback_rpm();
    }

    // The top speed is kept in km/h; the bar compares speed and top speed in the unit shown.
    const float maxima = static_cast<float>(cls_ControlGeneral::g_int_KmsHMaximo_CarroActual) *
                         (factor != 0.0f ? factor / ms_to_kmh : 1.0f);
    const int lit = speed_segments(g_fltValorVelocidad, maxima);
    if (lit >= 0) {
        for (int i = 0; i < 13; ++i) {
            // Segments below the count are lit and the rest darkened, so the bar also shrinks
            // correctly.
            encender(img_Velocimetro[static_cast<std::size_t>(i)].get(), i < lit);
        }
    }
    const int rev = rev_segments(g_fltValorRpm);
    if (rev >= 0) {
        for (int i = 0; i < 7; ++i) {
            encender(img_Rpm[static_cast<std::size_t>(i)].get(), i < rev);
        }
    }
    if (auto* t = txt_Velocidad.get()) {
        char buffer[32];
        // Rounded to the nearest whole number and padded to three digits, so 7.4 is shown as
        // "007".
        std::snprintf(buffer, sizeof buffer, "%03ld", std::lround(g_fltValorVelocidad));
        t->set_text(buffer);
    }
    if (auto* c = caja_.get()) {
        if (auto* t = txt_Rpm.get()) {
            t->set_text(gear_text(c->gear()));
        }
    }
}

void obj_IndicadorValores::encender(platform::Image* segmento, bool bol_pEncendido) const {
    if (segmento == nullptr) {
        return;
    }
    const auto& fuente = bol_pEncendido ? sprite_HudBar_on : sprite_HudBar_off;
    // Only the picture is swapped; if the source sprite doesn't resolve, the segment keeps the one
    // it has.
    if (auto* imagen = fuente.get()) {
        segmento->picture = imagen->picture;
    }
}
