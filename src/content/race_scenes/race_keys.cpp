#include "content/race_scenes/race_keys.h"

#include "platform/engine.h"
#include "race/checkpoint_race.h"
#include "race/cls_LogicaPrincipalEscena.h"

namespace content {

namespace {

bool activo(platform::Engine& motor, platform::ObjectHandle objeto) {
    const platform::SceneObject* o = motor.resolve(objeto);
    return o != nullptr && o->active_self();
}

}  // namespace

void RaceKeys::on_update() {
    RaceControllerBase* logica = controller.get();
    if (logica == nullptr) {
        return;
    }
    const platform::Input& teclas = engine().input();
    platform::Engine& motor = engine();
    const bool menu = activo(motor, logica->g_obj_PanelMainMenuGame);
    // The windows panel without the menu is a result window: the race is over, nothing to pause.
    const bool resultado = !menu && activo(motor, logica->g_obj_PanelVentanas);
    const bool iniciada = checkpoint ? cls_LogicaChekPoint::g_bol_CarreraIniciada
                                          : cls_LogicaPrincipalEscena::g_bol_CarreraIniciada;
    const bool terminada =
        checkpoint ? cls_LogicaChekPoint::g_bol_FinCarrera : cls_LogicaPrincipalEscena::g_bol_FinCarrera;

    // A game controller that goes away mid-race pauses it, as a phone call would.
    if (teclas.gamepad_lost() && !menu && !resultado && !terminada) {
        logica->mtd_MENU_Show_pnlMainMenuGame();
        return;
    }
    if ((teclas.back_pressed() || teclas.action_went_down(platform::Action::pause)) && !resultado) {
        if (menu) {
            logica->mtd_MENU_Continue();
        } else {
            logica->mtd_MENU_Show_pnlMainMenuGame();
        }
    }
    if (teclas.action_went_down(platform::Action::camera)) {
        logica->mtd_BOTON_ChangeView();
    }
    // On the grid the car stands where a reset would put it, and after the end it is not the
    // player's to move.
    if (teclas.action_went_down(platform::Action::reset) && iniciada && !terminada) {
        logica->mtd_MENU_ResetCarPosition();
    }
}

}  // namespace content
