/*
 * Carries one rewarded advert from loading to the scene that follows it. on_start fills the
 * labels, shows the loading mark and opens the advert with five callbacks; the player's button
 * later asks that same advert to show. A reward leads to the reward scene, while a close, Back or
 * cancel goes through mtd_SiguientePantalla, which picks the scene by where the player came from.
 * No money changes here: two globals in cls_LogicaNegocio hold the amount and the sign that it was
 * earned. Once leaving_ is set, mtd_SiguientePantalla does nothing more.
 */
#include "frontend/video_ads/cls_Pantalla_VerAds.h"

#include "frontend/common/screen_common.h"
#include "platform/ads/advert_view.h"
#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using CG = cls_ControlGeneral;
using LN = cls_LogicaNegocio;

void cls_Pantalla_VerAds::bindings(platform::Bindings<cls_Pantalla_VerAds>& b) {
    using C = cls_Pantalla_VerAds;
    b.field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_objShowLoading", &C::g_objShowLoading)
        .field("g_objShowError", &C::g_objShowError)
        .field("g_txtTitulo", &C::g_txtTitulo)
        .operation("mtd_MostrarVideoPublicitario", &C::mtd_MostrarVideoPublicitario)
        .operation("mtd_EntregarRecompensa", &C::mtd_EntregarRecompensa)
        .operation("mtd_SiguientePantalla", &C::mtd_SiguientePantalla)
        .operation("mtd_Back", &C::mtd_Back)
        .operation("mtd_Boton_CancelarVideoAds", &C::mtd_Boton_CancelarVideoAds);
}

std::string cls_Pantalla_VerAds::title_text(std::int64_t coins) {
    return "Watch video Ads to get " + screens::money_text(coins) + " coins";
}

void cls_Pantalla_VerAds::on_start() {
    screens::translate_scene(*this);
    LN::mtd_EstablecerResolucionPantalla(LN::enum_ResolucionPantalla::_1280x720);
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
    screens::set_text(g_txtTitulo, title_text(LN::g_intUltima_TotalMonedasGanadas));
    screens::show(*this, g_objShowLoading, true);
    screens::show(*this, g_objShowError, false);

    platform::AdvertView::attach(engine());
    // The callbacks hold a bare this, so they are valid only while the screen lives; advert_ is
    // its member and goes with it.
    advert_.open(engine().services().ads(), LN::rewarded_ad_unit_id(),
                 {
                     .loaded = [this] { screens::show(*this, g_objShowLoading, false); },
                     .failed_to_load = [this] { screens::show(*this, g_objShowError, true); },
                     .failed_to_show = [this] { screens::show(*this, g_objShowError, true); },
                     .rewarded = [this] { mtd_EntregarRecompensa(); },
                     .closed = [this] { mtd_SiguientePantalla(); },
                 });
}

void cls_Pantalla_VerAds::on_update() {
    // While the advert plays, its screen has the Back key (it closes the advert).
    if (!advert_.playing() && engine().input().key(platform::back_key)) {
        mtd_SiguientePantalla();
    }
}

void cls_Pantalla_VerAds::mtd_MostrarVideoPublicitario() {
    advert_.show();
}

void cls_Pantalla_VerAds::mtd_EntregarRecompensa() {
    // Set before the scene change, so that the closed event following a reward returns early in
    // mtd_SiguientePantalla and cannot replace the reward scene with another.
    leaving_ = true;
    LN::g_intUltima_EntregarRecompensa = true;
    engine().load_scene("screen_EstadoFinalVideoPublicidad");
}

void cls_Pantalla_VerAds::mtd_SiguientePantalla() {
    // Once: a second call in the same frame (the advert's closed event, then the held Back key)
    // would find the event-selection flag already cleared and pick the other screen.
    if (leaving_) {
        return;
    }
    leaving_ = true;
    if (CG::g_bol_VerVideoAdsGet1500) {
        // The offer from event selection is dropped.
        CG::g_bol_VerVideoAdsGet1500 = false;
        // The amount was an offer, not winnings, so it goes together with the flag and cannot be
        // taken for earnings later.
        LN::g_intUltima_TotalMonedasGanadas = 0;
        engine().load_scene("screen_Eventos");
        return;
    }
    // After a race, an event that lends its car returns to event selection; otherwise the
    // maintenance screen comes next.
    engine().load_scene(screens::current_event_lends_car() ? "screen_Eventos" : "screen_EstadoMantenimiento");
}

void cls_Pantalla_VerAds::mtd_Back() {
    mtd_SiguientePantalla();
}

void cls_Pantalla_VerAds::mtd_Boton_CancelarVideoAds() {
    mtd_SiguientePantalla();
}
