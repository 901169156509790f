/*
 * Shows the result of a race and pays for it. on_start lets the rules work out and pay coins and
 * experience into the labels, then sets place, trophy and best lap, and starts count_up, which
 * runs the coin figures up to the amounts already paid. Next merely asks whether to watch an
 * advert; the answer leads to the advert or on to the following screen.
 */
#include "frontend/post_race/cls_Pantalla_FinalCarrera.h"

#include <cmath>

#include "frontend/common/screen_common.h"
#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using CG = cls_ControlGeneral;

void cls_Pantalla_FinalCarrera::bindings(platform::Bindings<cls_Pantalla_FinalCarrera>& b) {
    using C = cls_Pantalla_FinalCarrera;
    b.field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_pnlVerVideoComercialSiNo", &C::g_pnlVerVideoComercialSiNo)
        .field("g_objLoading", &C::g_objLoading)
        .field("g_txtPagoSegunLugar", &C::g_txtPagoSegunLugar)
        .field("g_txtValor_PagoSegunLugar", &C::g_txtValor_PagoSegunLugar)
        .field("g_txtValor_RecompensaBase", &C::g_txtValor_RecompensaBase)
        .field("g_txtValor_Desempenio", &C::g_txtValor_Desempenio)
        .field("g_txtValor_BonoSorpresa", &C::g_txtValor_BonoSorpresa)
        .field("g_txtTotalGanancias", &C::g_txtTotalGanancias)
        .field("g_txtXPGanado", &C::g_txtXPGanado)
        .field("g_txtMejorTiempoRemanente", &C::g_txtMejorTiempoRemanente)
        .field("trophy_gold", &C::trophy_gold)
        .field("trophy_silver", &C::trophy_silver)
        .field("trophy_bronze", &C::trophy_bronze)
        .field("position_figure", &C::position_figure)
        .field("best_lap_figure", &C::best_lap_figure)
        .operation("mtd_Boton_Next", &C::mtd_Boton_Next)
        .operation("mtd_Boton_Cancelar", &C::mtd_Boton_Cancelar)
        .operation("mtd_Boton_VerVideoPublicidad", &C::mtd_Boton_VerVideoPublicidad);
}

// A won race in second place gives "results.place.2"; a lost race, or a position outside 1 to 3,
// gives "results.lost".
std::string cls_Pantalla_FinalCarrera::place_key(bool won, int position) {
    if (won && position >= 1 && position <= 3) {
        return "results.place." + std::to_string(position);
    }
    return "results.lost";
}

void cls_Pantalla_FinalCarrera::on_start() {
    screens::translate_scene(*this);
    cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(
        cls_LogicaNegocio::enum_ResolucionPantalla::_1280x720);
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);

    // The rules fill and pay; labels that are missing from the scene get scratch ones.
    platform::TextLabel scratch[8];
    // Each label has its own scratch index, so two missing labels do not overwrite each other. The
    // scratch labels end with on_start, so references to them must not be kept.
    auto pick = [&scratch](const Label& ref, int i) -> platform::TextLabel& {
        platform::TextLabel* l = ref.get();
        return l != nullptr ? *l : scratch[i];
    };
    cls_LogicaNegocio::mtd_Calcular_GananciasCarreras(
        pick(g_txtPagoSegunLugar, 0), pick(g_txtValor_PagoSegunLugar, 1), pick(g_txtValor_RecompensaBase, 2),
        pick(g_txtValor_Desempenio, 3), pick(g_txtValor_BonoSorpresa, 4), pick(g_txtTotalGanancias, 5));
    cls_LogicaNegocio::mtd_Calcular_ExperienciaCarreras(pick(g_txtXPGanado, 6),
                                                        pick(g_txtMejorTiempoRemanente, 7));
    // Shown again because the balance has changed since the first call. count_up takes this
    // label's text as its final value, so it must be up to date before the routine starts.
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);

    const bool won = CG::g_bol_GanoCarreraAnterior;
    const int position = CG::g_int_PosicionAnterior;
    // Replaces whatever the rules wrote into this label, so it has to follow the calculation.
    screens::set_text(g_txtPagoSegunLugar, screens::tr(place_key(won, position)));
    screens::show(*this, trophy_gold, won && position == 1);
    screens::show(*this, trophy_silver, won && position == 2);
    screens::show(*this, trophy_bronze, won && position == 3);
    screens::set_text(position_figure,
                      won && position >= 1 && position <= 3 ? std::to_string(position) + "/4" : "-");
    screens::set_text(best_lap_figure, won ? CG::g_str_MejorVuelta.value_or("-") : "-");
    screens::show(*this, g_pnlVerVideoComercialSiNo, false);

    // Both values are read after the payment: the coins won, and a balance that already includes
    // them.
    const std::int64_t total = cls_LogicaNegocio::g_intUltima_TotalMonedasGanadas;
    const std::int64_t money = cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_bolivares;
    start_routine(
        count_up(screens::text_of(g_txtTotalGanancias), screens::text_of(g_txtBolivares), total, money));
}

// Takes the finished texts by value, because the routine outlives the call that starts it and
// overwrites the labels they came from.
platform::Routine cls_Pantalla_FinalCarrera::count_up(std::string total_text, std::string money_text,
                                                      std::int64_t total, std::int64_t money) {
    // Works back to the balance before the race. With 1000 coins now and 300 won it starts at 700,
    // and halfway through the labels show 150 and 850.
    const std::int64_t before = money - total;
    for (float t = 0.0f; t < kCountSeconds;) {
        const double share = t / kCountSeconds;
        screens::set_text(g_txtTotalGanancias,
                          screens::money_text(std::llround(static_cast<double>(total) * share)));
        screens::set_text(g_txtBolivares,
                          screens::money_text(before + std::llround(static_cast<double>(total) * share)));
        co_await platform::next_frame();
        // Unscaled time keeps the count running at normal speed even if game time is slowed or
        // stopped.
        t += engine().clock().unscaled_delta();
    }
    // The share stays below 1 inside the loop, so the last step can fall short of the total.
    // Putting the saved texts back ends on the exact figures.
    screens::set_text(g_txtTotalGanancias, std::move(total_text));
    screens::set_text(g_txtBolivares, std::move(money_text));
}

void cls_Pantalla_FinalCarrera::mtd_Boton_Next() {
    screens::show(*this, g_pnlVerVideoComercialSiNo, true);
}

void cls_Pantalla_FinalCarrera::mtd_Boton_Cancelar() {
    screens::show(*this, g_pnlVerVideoComercialSiNo, false);
    // A lent car skips the maintenance screen, which deals with cars the player owns.
    screens::load_with_overlay(
        *this, g_objLoading,
        screens::current_event_lends_car() ? "screen_Eventos" : "screen_EstadoMantenimiento");
}

void cls_Pantalla_FinalCarrera::mtd_Boton_VerVideoPublicidad() {
    // Marks this advert as one watched after a race, so the reward screen shows the doubled total
    // and chooses the next screen by whether the car was lent.
    CG::g_bol_VerVideoAdsGet1500 = false;
    engine().load_scene("screen_VerAds");
}
