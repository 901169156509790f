/*
 * Shows how worn the player's own car is and offers a service when it is low. on_start finds the
 * car's record in the profile and show_state turns its condition into bar, text, colour and
 * advice. For a lent or unowned car the record pointer stays null, which makes show_state and the
 * service button do nothing, while the player's figures and the Next button still work.
 */
#include "frontend/post_race/cls_Pantalla_EstadoMantenimiento.h"

#include <algorithm>
#include <cstdio>

#include "frontend/common/screen_common.h"
#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/cls_MusicaFondoContinua.h"

namespace {

// Turns channels of 0 to 255 into the 0 to 1 range of the colour vector; an alpha of 150 becomes
// about 0.59.
glm::vec4 rgba8(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

}  // namespace

void cls_Pantalla_EstadoMantenimiento::bindings(platform::Bindings<cls_Pantalla_EstadoMantenimiento>& b) {
    using C = cls_Pantalla_EstadoMantenimiento;
    b.field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_scrollbarEstadoMantenimiento", &C::g_scrollbarEstadoMantenimiento)
        .field("g_imgBarraEstadoMantenimiento", &C::g_imgBarraEstadoMantenimiento)
        .field("g_txtEstadoMantenimiento", &C::g_txtEstadoMantenimiento)
        .field("g_txtAvisoEstado", &C::g_txtAvisoEstado)
        .field("g_objLoading", &C::g_objLoading)
        .field("g_pnlMantenimientoSucces", &C::g_pnlMantenimientoSucces)
        .field("g_pnlAplicarMantenimiento", &C::g_pnlAplicarMantenimiento)
        .field("g_lblCostoMantenimiento", &C::g_lblCostoMantenimiento)
        .operation("mtd_Boton_AplicarMantenimiento", &C::mtd_Boton_AplicarMantenimiento)
        .operation("mtd_Boton_CerrarVentana_MantenimientoSucces",
                   &C::mtd_Boton_CerrarVentana_MantenimientoSucces)
        .operation("mtd_Boton_Next", &C::mtd_Boton_Next);
}

// The limits apply to whole percents with the fraction cut off, not rounded: 0.405 counts as 40
// and gives the "soon" look, 0.205 counts as 20 and gives "required". A state just over full, such
// as 1.005, still counts as 100. Negative states also end in "required".
cls_Pantalla_EstadoMantenimiento::Look cls_Pantalla_EstadoMantenimiento::look_for(float state) {
    const int percent = static_cast<int>(state * 100.0f);
    if (percent > 100) {
        return {};
    }
    if (percent >= 41) {
        return {true, rgba8(0, 255, 244, 150), "maintenance.fine", false};
    }
    if (percent >= 21) {
        return {true, rgba8(255, 237, 0, 150), "maintenance.soon", true};
    }
    return {true, rgba8(255, 0, 0, 150), "maintenance.required", true};
}

// Formats with two decimals and then strips what is not needed: 0.3 goes from "30.00" to "30%",
// and 0.455 from "45.50" to "45.5%", or "45,5%" in a Spanish culture.
std::string cls_Pantalla_EstadoMantenimiento::state_text(float state) {
    // The fraction is kept to hundredths: a state worn in steps of 0.2 in single precision would
    // otherwise read "30.000002%".
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(state) * 100.0);
    std::string text = digits;
    // The decimal point stops this loop, so zeros of the whole part survive: "100.00" becomes
    // "100." here and "100" in the next step.
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    // A state a hair below zero prints as "-0.00", which the stripping turns into "-0".
    if (text == "-0") {
        text = "0";
    }
    // The number culture's decimal separator, as the rest of the screen's figures.
    const std::string culture = cls_LogicaNegocio::platform_services().settings().culture;
    // Tests the start of the name, so regional forms such as "es-ES" match as well.
    if (culture.rfind("es", 0) == 0) {
        for (char& c : text) {
            if (c == '.') {
                c = ',';
            }
        }
    }
    return text + "%";
}

void cls_Pantalla_EstadoMantenimiento::on_start() {
    screens::translate_scene(*this);
    if (!screens::current_event_lends_car()) {
        g_varCarroActual = nullptr;
        const std::string code =
            cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_CodCarroSeleccionado.value_or("");
        const auto owned = cls_LogicaNegocio::mtd_Obtener_VehiculosJugadorActual(
            code, cls_LogicaNegocio::enum_CmdBusqueda::ID);
        if (!owned.empty()) {
            // Points at the profile's own entry, not at the local result list, so it stays usable
            // after this method and the service works on the real record.
            g_varCarroActual = &owned.front().get();
            show_state();
        }
    }
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
    if (cls_MusicaFondoContinua* musica = cls_MusicaFondoContinua::Instancia()) {
        if (platform::AudioSource* audio = musica->audio()) {
            audio->play();
        }
    }
}

// The cost, bar and percentage are set for any state, but colour, advice and service panel just
// when look_for asks for a change.
void cls_Pantalla_EstadoMantenimiento::show_state() {
    if (g_varCarroActual == nullptr) {
        return;
    }
    const float state = g_varCarroActual->prd_estado_mantenimiento;
    screens::set_text(g_lblCostoMantenimiento,
                      screens::money_text(cls_LogicaNegocio::mtd_Obtener_CostoMantenimiento(
                          g_varCarroActual->prd_cod_carro.value_or(""))));
    if (auto* bar = g_scrollbarEstadoMantenimiento.get()) {
        bar->set_size(state);
    }
    // The bar's picture is drawn as far as the state reaches.
    if (auto* image = g_imgBarraEstadoMantenimiento.get()) {
        // A fill is a share of the picture, so a state outside 0 to 1 is limited here, while the
        // scroll bar above gets the raw value.
        image->fill_amount = std::clamp(state, 0.0f, 1.0f);
    }
    screens::set_text(g_txtEstadoMantenimiento, state_text(state));
    const Look look = look_for(state);
    if (!look.changes) {
        return;
    }
    if (auto* image = g_imgBarraEstadoMantenimiento.get()) {
        image->colour = look.colour;
    }
    screens::set_text(g_txtAvisoEstado, screens::tr(look.advice_key));
    screens::show(*this, g_pnlAplicarMantenimiento, look.offer_service);
}

// Hands over the profile's record itself. The figures on the screen are not redrawn, as closing
// the success panel leads on to the next screen.
void cls_Pantalla_EstadoMantenimiento::mtd_Boton_AplicarMantenimiento() {
    if (g_varCarroActual == nullptr) {
        return;
    }
    cls_LogicaNegocio::mtd_AplicarMantenimiento(*g_varCarroActual);
    screens::show(*this, g_pnlMantenimientoSucces, true);
}

// Closing the message also leaves the screen, just as Next does.
void cls_Pantalla_EstadoMantenimiento::mtd_Boton_CerrarVentana_MantenimientoSucces() {
    screens::show(*this, g_pnlMantenimientoSucces, false);
    mtd_Boton_Next();
}

void cls_Pantalla_EstadoMantenimiento::mtd_Boton_Next() {
    screens::load_with_overlay(*this, g_objLoading, "screen_Eventos");
}
