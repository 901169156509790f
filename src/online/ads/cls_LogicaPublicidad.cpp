/*
 * Takes a rewarded advert through its visit using just a loading object and an error object.
 * on_start opens the advert, the button's operation shows it, and the callbacks lead to one of two
 * exits. A reward sets the global flag and loads the reward scene; a close or the Back key goes to
 * mtd_SiguientePantalla. That method returns at once when leaving_ is set.
 */
#include "online/ads/cls_LogicaPublicidad.h"

#include "platform/ads/advert_view.h"
#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using CG = cls_ControlGeneral;
using LN = cls_LogicaNegocio;

void cls_LogicaPublicidad::bindings(platform::Bindings<cls_LogicaPublicidad>& b) {
    using C = cls_LogicaPublicidad;
    b.field("g_objShowLoading", &C::g_objShowLoading)
        .field("g_objShowError", &C::g_objShowError)
        .operation("mtd_MostrarVideoPublicitario", &C::mtd_MostrarVideoPublicitario)
        .operation("mtd_SiguientePantalla", &C::mtd_SiguientePantalla);
}

// A handle that resolves to no object is skipped, so a scene may leave either object out.
void cls_LogicaPublicidad::show_object(platform::ObjectHandle handle, bool shown) {
    if (platform::SceneObject* o = engine().resolve(handle)) {
        o->set_active(shown);
    }
}

void cls_LogicaPublicidad::on_start() {
    show_object(g_objShowLoading, true);
    platform::AdvertView::attach(engine());
    advert_.open(engine().services().ads(), LN::rewarded_ad_unit_id(),
                 {
                     .loaded = [this] { show_object(g_objShowLoading, false); },
                     .failed_to_load = [this] { show_object(g_objShowError, true); },
                     .failed_to_show = [this] { show_object(g_objShowError, true); },
                     .rewarded = [this] { reward(); },
                     .closed = [this] { mtd_SiguientePantalla(); },
                 });
}

void cls_LogicaPublicidad::on_update() {
    // While the advert plays, its screen has the Back key.
    if (!advert_.playing() && engine().input().key(platform::back_key)) {
        mtd_SiguientePantalla();
    }
}

void cls_LogicaPublicidad::mtd_MostrarVideoPublicitario() {
    advert_.show();
}

void cls_LogicaPublicidad::reward() {
    // Set first, so the closed event after a reward does not load a second scene over this one.
    leaving_ = true;
    LN::g_intUltima_EntregarRecompensa = true;
    engine().load_scene("screen_EstadoFinalVideoPublicidad");
}

void cls_LogicaPublicidad::mtd_SiguientePantalla() {
    if (leaving_) {
        return;
    }
    leaving_ = true;
    // "X_USR" in the event stands for the player's own car, which goes on to maintenance; other
    // values lead back to event selection.
    engine().load_scene(CG::g_objEventoActual.prd_CarroUsr == "X_USR" ? "screen_EstadoMantenimiento"
                                                                      : "screen_Eventos");
}
