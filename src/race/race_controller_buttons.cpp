// Pause menu, camera buttons, car sounds and the player's part of the end of race, shared by both
// race controllers.
#include "platform/engine.h"
#include "race/MobileInputGet.h"
#include "race/race_controller_base.h"
#include "race/cls_ResetearCarroVolcado.h"
#include "race/race_names.h"
#include "race/vehicle_ports.h"
#include "race/port_ref.h"
#include "race/engine_sound_port.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/cls_MusicaFondoContinua.h"

namespace {

// Starts or stops the background music through its shared instance. Both the instance and its
// audio source may be null, and then the call does nothing.
void musica_fondo(bool bol_pSonar) {
    cls_MusicaFondoContinua* musica = cls_MusicaFondoContinua::Instancia();
    platform::AudioSource* audio = musica != nullptr ? musica->audio() : nullptr;
    if (audio == nullptr) {
        return;
    }
    if (bol_pSonar) {
        audio->play();
    } else {
        audio->stop();
    }
}

}  // namespace

// Sets the mute flag on the named children of a car. A null car, a name with no child or a child
// without an audio source is skipped, so one list of names can serve cars that lack some of the
// sounds.
void RaceControllerBase::mute_sources(platform::SceneObject* carro, bool bol_pSilenciar,
                                                  std::initializer_list<const char*> nombres) {
    if (carro == nullptr) {
        return;
    }
    for (const char* nombre : nombres) {
        if (auto* hijo = carro->find_child(nombre)) {
            if (auto* fuente = hijo->get<platform::AudioSource>()) {
                fuente->mute = bol_pSilenciar;
            }
        }
    }
}

// True silences and false restores. The engine sound is its own component with a master volume, so
// it is handled apart from the plain audio sources. Restoring writes 1.0 and not the earlier
// volume.
void RaceControllerBase::mtd_ApagarSonidoVehiculos(bool bol_pAccion) {
    platform::SceneObject* carro = carro_usr();
    if (carro == nullptr) {
        return;
    }
    if (auto* hijo = carro->find_child("Engine_Sound")) {
        if (auto* sonido = hijo->get<platform::EngineSound>()) {
            sonido->master_volume = bol_pAccion ? 0.0f : 1.0f;
        }
    }
    mute_sources(carro, bol_pAccion, {"tirescreech", "wheelsnd", "crashsnd", "boostsnd"});
}

void RaceControllerBase::mtd_MENU_Show_pnlMainMenuGame() {
    // Once the race is over the windows panel holds the result: pausing would hide it for good
    // when "Continue" closes the panel.
    if (bandera_FinCarrera() || bandera_FinishTime() || bandera_EndOfRaceActivado()) {
        return;
    }
    // A time scale of 0 holds the race while the menu is open. mtd_MENU_Continue undoes this and
    // the three steps below, so a step added here needs its counterpart there.
    engine().clock().set_time_scale(0.0f);
    activar(g_obj_PanelVentanas, true);
    activar(g_obj_PanelMainMenuGame, true);
    mtd_ApagarSonidoVehiculos(true);
}

void RaceControllerBase::mtd_MENU_Continue() {
    mtd_ApagarSonidoVehiculos(false);
    activar(g_obj_PanelVentanas, false);
    activar(g_obj_PanelMainMenuGame, false);
    engine().clock().set_time_scale(1.0f);
}

// Closes the menu and restarts time first, then puts the car back, so the race is already running
// when the reset takes place.
void RaceControllerBase::mtd_MENU_ResetCarPosition() {
    mtd_MENU_Continue();
    cls_ResetearCarroVolcado::mtd_ResetearPosicionActual(engine());
}

void RaceControllerBase::mtd_MENU_LeaveGame() {
    musica_fondo(true);
    engine().load_scene("screen_Eventos");
    // The pause menu leaves the time scale at 0, and without this line the next screen would start
    // with its clock stopped.
    engine().clock().set_time_scale(1.0f);
}

void RaceControllerBase::mtd_MENU_Next() {
    // With this flag set, mtd_MENU_Show_pnlMainMenuGame returns early, so the pause menu can no
    // longer open over the end of the race.
    bandera_FinishTime() = true;
    engine().load_scene("screen_FinalCarrera");
}

void RaceControllerBase::mtd_MENU_ExitGame() {
    bandera_FinishTime() = true;
    engine().services().device().quit();
}

void RaceControllerBase::mtd_BOTON_ChangeView() {
    auto* principal = g_obj_CameraPrincipal.get();
    auto* frente = g_obj_CameraFront.get();
    // The flag holds the current view and a_frente the wanted one. From false, the front camera
    // goes on and the main one off; the next press reverses both. The flag flips even if a camera
    // is missing.
    const bool a_frente = !g_bol_CameraChangeView;
    if (frente != nullptr) {
        frente->owner().set_active(a_frente);
    }
    if (principal != nullptr) {
        principal->owner().set_active(!a_frente);
    }
    g_bol_CameraChangeView = !g_bol_CameraChangeView;
}

void RaceControllerBase::mtd_BOTON_CameraViewBack(int int_pSetter) {
    // The button passes 1 to look back and 0 to return; other values change nothing.
    if (int_pSetter != 0 && int_pSetter != 1) {
        return;
    }
    const bool atras = int_pSetter == 1;
    if (auto* trasera = g_obj_CameraBack.get()) {
        trasera->owner().set_active(atras);
    }
    if (auto* principal = g_obj_CameraPrincipal.get()) {
        principal->owner().set_active(!atras);
    }
}

void RaceControllerBase::hide_driving_controls() {
    activar(g_obj_PanelControlesPantallas, false);
    activar(g_obj_PanelControlesJoistick, false);
    activar(g_obj_PanelControlesFlechas, false);
}

// Turns off both sources of player input before the artificial driver starts, so that two
// controllers do not steer the same car. A part the car lacks is skipped.
void RaceControllerBase::hand_car_to_driver() {
    platform::SceneObject* carro = carro_usr();
    if (carro == nullptr) {
        return;
    }
    enable_port(carro->find_in_children<port::KeyboardInputPort>(true), false);
    if (auto* movil = carro->find_in_children<MobileInputGet>(true)) {
        movil->set_enabled(false);
    }
    if (auto* piloto = carro->find_in_children<port::AiDriverPort>(true)) {
        piloto->set_driving(true);
    }
}

void RaceControllerBase::wear_car() {
    // Only a car from the player's own garage wears, and only once per controller. The flag is
    // needed because the end of race can run on many frames.
    if (cls_ControlGeneral::g_objEventoActual.prd_CarroUsr != race_names::own_car_marker ||
        g_bol_EstadoMantenimientoActualizado) {
        return;
    }
    const auto& perfil = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    const auto vehiculos = cls_LogicaNegocio::mtd_Obtener_VehiculosJugadorActual(
        perfil.prd_CodCarroSeleccionado.value_or(""), cls_LogicaNegocio::enum_CmdBusqueda::ID);
    if (vehiculos.empty()) {
        return;
    }
    // This is a copy, so the changes below reach the profile only through
    // mtd_Actualizar_VehiculosJugadorActual.
    auto vehiculo = vehiculos.front().get();
    // Each finished race costs 0.2, so a state of 1.0 becomes 0.8.
    vehiculo.prd_estado_mantenimiento -= 0.2f;
    using Participacion = cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras;
    // A recorded win is never downgraded: a car that has won keeps that mark after a later defeat.
    // The race result must be in g_bol_GanoCarreraAnterior before this runs, or a win is stored as
    // a plain participation.
    if (vehiculo.prd_ParticipacionCarreras != Participacion::SI_PARTICIPADO_SI_WIN) {
        vehiculo.prd_ParticipacionCarreras = cls_ControlGeneral::g_bol_GanoCarreraAnterior
                                                 ? Participacion::SI_PARTICIPADO_SI_WIN
                                                 : Participacion::SI_PARTICIPADO_NO_WIN;
    }
    cls_LogicaNegocio::mtd_Actualizar_VehiculosJugadorActual(vehiculo);
    // Set only after the update, so a call that returned early leaves the wear still to be
    // applied.
    g_bol_EstadoMantenimientoActualizado = true;
}
