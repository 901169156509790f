#include "content/race_scenes/teclas_carrera.h"

#include "platform/engine.h"
#include "race/carrera_segmentos.h"
#include "race/cls_LogicaPrincipalEscena.h"

namespace content {

namespace {

bool activo(platform::Engine& motor, platform::ObjectHandle objeto) {
    const platform::SceneObject* o = motor.resolve(objeto);
    return o != nullptr && o->active_self();
}

}  // namespace

void cls_TeclasCarrera::on_update() {
    cls_LogicaCarreraComun* logica = g_obj_Logica.get();
    if (logica == nullptr) {
        return;
    }
    const platform::Input& teclas = engine().input();
    platform::Engine& motor = engine();
    const bool menu = activo(motor, logica->g_obj_PanelMainMenuGame);
    // The windows panel without the menu is a result window: the race is over, nothing to pause.
    const bool resultado = !menu && activo(motor, logica->g_obj_PanelVentanas);
    const bool iniciada = g_bol_ChekPoint ? cls_LogicaChekPoint::g_bol_CarreraIniciada
                                          : cls_LogicaPrincipalEscena::g_bol_CarreraIniciada;
    const bool terminada =
        g_bol_ChekPoint ? cls_LogicaChekPoint::g_bol_FinCarrera : cls_LogicaPrincipalEscena::g_bol_FinCarrera;

    if (teclas.back_pressed() && !resultado) {
        if (menu) {
            logica->mtd_MENU_Continue();
        } else {
            logica->mtd_MENU_Show_pnlMainMenuGame();
        }
    }
    if (teclas.key_went_down(platform::Key::c)) {
        logica->mtd_BOTON_ChangeView();
    }
    // On the grid the car stands where a reset would put it, and after the end it is not the
    // player's to move.
    if (teclas.key_went_down(platform::Key::r) && iniciada && !terminada) {
        logica->mtd_MENU_ResetCarPosition();
    }
}

}  // namespace content
