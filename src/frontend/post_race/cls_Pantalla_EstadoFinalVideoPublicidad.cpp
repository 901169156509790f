/*
 * Pays out the reward for a watched advert, or moves straight on when none is due. The pending
 * amount and its flag are shared through cls_LogicaNegocio, while g_bol_VerVideoAdsGet1500 tells
 * an advert offered for coins from one after a race and so decides both the total shown and the
 * next screen.
 */
#include "frontend/post_race/cls_Pantalla_EstadoFinalVideoPublicidad.h"

#include "frontend/common/screen_common.h"
#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using CG = cls_ControlGeneral;
using LN = cls_LogicaNegocio;

void cls_Pantalla_EstadoFinalVideoPublicidad::bindings(
    platform::Bindings<cls_Pantalla_EstadoFinalVideoPublicidad>& b) {
    using C = cls_Pantalla_EstadoFinalVideoPublicidad;
    b.field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_objLoading", &C::g_objLoading)
        .field("g_txtTotalGanancias", &C::g_txtTotalGanancias)
        .operation("mtd_RecompensarUsuario", &C::mtd_RecompensarUsuario)
        .operation("mtd_SiguientePantalla", &C::mtd_SiguientePantalla);
}

void cls_Pantalla_EstadoFinalVideoPublicidad::on_start() {
    screens::translate_scene(*this);
    LN::mtd_EstablecerResolucionPantalla(LN::enum_ResolucionPantalla::_1280x720);
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
    if (LN::g_intUltima_EntregarRecompensa) {
        mtd_RecompensarUsuario();
    } else {
        mtd_SiguientePantalla();
    }
}

void cls_Pantalla_EstadoFinalVideoPublicidad::mtd_RecompensarUsuario() {
    const std::int64_t coins = LN::g_intUltima_TotalMonedasGanadas;
    LN::change_money(coins);
    LN::mtd_Actualizar_InfoUsuario();
    // After a race the same coins were already paid on the results screen, so the label shows both
    // payments: for 300 coins it reads 600, though 300 are added here.
    screens::set_text(g_txtTotalGanancias,
                      screens::money_text(CG::g_bol_VerVideoAdsGet1500 ? coins : 2 * coins));
    // Clearing amount and flag together keeps the reward from being paid twice.
    LN::g_intUltima_TotalMonedasGanadas = 0;
    LN::g_intUltima_EntregarRecompensa = false;
}

void cls_Pantalla_EstadoFinalVideoPublicidad::mtd_SiguientePantalla() {
    if (CG::g_bol_VerVideoAdsGet1500) {
        // Cleared on use, so it does not carry over to a later advert.
        CG::g_bol_VerVideoAdsGet1500 = false;
        engine().load_scene("screen_Eventos");
        return;
    }
    engine().load_scene(screens::current_event_lends_car() ? "screen_Eventos" : "screen_EstadoMantenimiento");
}
