/*
 * Three independent pieces act on scene objects through handles and references, and skip those
 * that don't resolve. The blinker runs an endless routine, while the other two are driven step by
 * step from outside. The presentation first hides the driving HUD and main camera, then gives them
 * back along with the start lights panel; the countdown runs on that panel and, in its last step,
 * hides it and sets g_bol_CarreraIniciada.
 */
#include "race/lights_and_presentation.h"

#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "race/cls_LogicaPrincipalEscena.h"

void cls_LucesIntermitentesEnPista::on_start() {
    poner_material(g_LuzApagada);
    g_OnOffLuzIntermitentes = false;
    start_routine(parpadear());
}

// With a single blinker, the first pass at 0.3 s finds the flag false and paints the lamps dark
// again, so they first light at 0.6 s and then change every 0.3 s.
platform::Routine cls_LucesIntermitentesEnPista::parpadear() {
    co_await platform::wait_seconds(0.3);
    for (;;) {
        if (g_OnOffLuzIntermitentes) {
            poner_material(g_LuzAmarilla);
            g_OnOffLuzIntermitentes = false;
        } else {
            poner_material(g_LuzApagada);
            g_OnOffLuzIntermitentes = true;
        }
        // This wait hands control back to the engine; without it the loop would never let the
        // frame finish.
        co_await platform::wait_seconds(0.3);
    }
}

void cls_LucesIntermitentesEnPista::poner_material(const std::string& str_pMaterial) {
    for (platform::ObjectHandle lampara : g_PanelLucesAmarillas) {
        if (auto* objeto = engine().resolve(lampara)) {
            if (auto* malla = objeto->get<platform::MeshRenderer>()) {
                malla->material = str_pMaterial;
            }
        }
    }
}

namespace {

void activar(platform::Engine& motor, platform::ObjectHandle objeto, bool bol_pActivo) {
    if (auto* o = motor.resolve(objeto)) {
        o->set_active(bol_pActivo);
    }
}

void poner_texto(const platform::ComponentRef<platform::TextLabel>& ref, const char* texto) {
    if (auto* t = ref.get()) {
        t->set_text(texto);
    }
}

}  // namespace

void cls_ContadorPartida::mtd_ContadorPartida_01() {
    if (auto* camara = g_cam_MainCamera.get()) {
        camara->audio_listener = true;
    }
    activar(engine(), img_PanelContadorPartida, true);
    // The label's object is activated here because mtd_ContadorPartida_Finalizar deactivates it.
    if (auto* t = g_txt_ContadorPartida.get()) {
        t->owner().set_active(true);
    }
    poner_texto(g_txt_ContadorPartida, "3");
}

void cls_ContadorPartida::mtd_ContadorPartida_02() {
    poner_texto(g_txt_ContadorPartida, "2");
}

void cls_ContadorPartida::mtd_ContadorPartida_03() {
    poner_texto(g_txt_ContadorPartida, "1");
}

void cls_ContadorPartida::mtd_ContadorPartida_Go() {
    poner_texto(g_txt_ContadorPartida, "GO");
}

void cls_ContadorPartida::mtd_ContadorPartida_Finalizar() {
    if (auto* t = g_txt_ContadorPartida.get()) {
        t->owner().set_active(false);
    }
    activar(engine(), img_PanelContadorPartida, false);
    activar(engine(), g_pnl_SemaforoPartida, false);
    // The race counts as started only now, not when "GO" appears.
    cls_LogicaPrincipalEscena::g_bol_CarreraIniciada = true;
}

void cls_PresentacionInicioPartida::on_start() {
    if (auto* a = animador.get()) {
        a->set_enabled(true);
    }
    // Clears the static flag that an earlier race may have left set.
    cls_LogicaPrincipalEscena::g_bol_CarreraIniciada = false;
}

void cls_PresentacionInicioPartida::mtd_PrepararPresentacionInicial() {
    if (auto* camara = g_obj_CamaraPrincipal.get()) {
        // The main camera gives up its audio listener before this object's camera takes over, so
        // the two are not both listening.
        camara->audio_listener = false;
    }
    for (platform::ObjectHandle o : {g_btn_Frenado, g_btn_Acelerador, g_img_MapaPista, g_img_HudInfoGeneral,
                                     g_pnl_DatosInfo, g_pnl_SemaforoPartida}) {
        mostrar(o, false);
    }
    if (auto* camara = g_obj_CamaraPrincipal.get()) {
        camara->owner().set_active(false);
    }
    owner().set_active(true);
    oido_propio(true);
    mostrar(g_pnl_PresentacionInfoPista, true);
}

void cls_PresentacionInicioPartida::mtd_FinalizarPresentacionInicial() {
    for (platform::ObjectHandle o :
         {g_btn_Frenado, g_btn_Acelerador, g_img_MapaPista, g_img_HudInfoGeneral, g_pnl_DatosInfo}) {
        mostrar(o, true);
    }
    if (auto* camara = g_obj_CamaraPrincipal.get()) {
        camara->owner().set_active(true);
    }
    // The start lights panel is hidden during the presentation and shown only now, separately from
    // the driving HUD.
    mostrar(g_pnl_SemaforoPartida, true);
    owner().set_active(false);
    // The listener goes back in the same order: off here first, then on at the main camera.
    oido_propio(false);
    if (auto* camara = g_obj_CamaraPrincipal.get()) {
        camara->audio_listener = true;
    }
    mostrar(g_pnl_PresentacionInfoPista, false);
}

void cls_PresentacionInicioPartida::mostrar(platform::ObjectHandle objeto, bool bol_pVisible) {
    activar(engine(), objeto, bol_pVisible);
}

void cls_PresentacionInicioPartida::oido_propio(bool bol_pActivo) {
    if (auto* camara = owner().get<platform::Camera>()) {
        camara->audio_listener = bol_pActivo;
    }
}
