// The fifteen-second start sequence shared by both race controllers.
#include "platform/engine.h"
#include "race/race_controller_base.h"
#include "rules/cls_LogicaNegocio.h"

// Runs the start sequence while its flag is up, and the end of race while the race is both started
// and finished. mtd_EndOfRace is called on every such frame, so work that must happen once needs
// its own guard, as in wear_car.
void RaceControllerBase::on_update() {
    if (bandera_MostrarConteoArranque()) {
        mtd_ConteoDeArranque();
    }
    if (bandera_CarreraIniciada() && bandera_FinCarrera()) {
        mtd_EndOfRace();
    }
}

void RaceControllerBase::mtd_ConteoDeArranque() {
    g_flt_Time_ConteoDeArranque += engine().clock().delta();
    // Whole seconds select the step: 11.7 s gives 11 and shows "3". The flag drops at 15, well
    // before the remainder could wrap at 60.
    g_intSegundos_ConteoDeArranque = static_cast<int>(g_flt_Time_ConteoDeArranque) % 60;
    const int s = g_intSegundos_ConteoDeArranque;

    // A step runs on every frame of its second, so each sound has a flag, taken by reference, that
    // lets it play once. The flag is cleared even when the source is missing.
    auto pitar = [](const platform::ComponentRef<platform::AudioSource>& fuente, bool& bandera) {
        if (!bandera) {
            return;
        }
        if (auto* f = fuente.get()) {
            f->play();
        }
        bandera = false;
    };

    // Presentation: information panel on, driving panels off, car silent. Seconds 3 and 8 match no
    // branch, so the state set before them stays.
    if ((s >= 0 && s <= 2) || (s >= 4 && s <= 7)) {
        activar(g_obj_PanelShowInfoCircuito, true);
        for (platform::ObjectHandle o :
             {g_obj_PanelControles, g_obj_FondoMiniMap_Mask, g_obj_PanelVelocimetroRpm,
              g_obj_PanelTimePositionLap, g_obj_PanelContador}) {
            activar(o, false);
        }
        if (oculta_controles_en_presentacion()) {
            hide_driving_controls();
        }
        mtd_ApagarSonidoVehiculos(true);
    } else if (s == 9 || s == 10) {
        using Control = cls_LogicaNegocio::enum_TipoControl;
        const Control control = cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_TipoControl;
        // At most one control panel is shown; with GAMEPAD all three stay hidden.
        activar(g_obj_PanelControlesPantallas, control == Control::ACELEROMETRO);
        activar(g_obj_PanelControlesJoistick, control == Control::JOYSTICK);
        activar(g_obj_PanelControlesFlechas, control == Control::FLECHAS);
        activar(g_obj_PanelShowInfoCircuito, false);
        for (platform::ObjectHandle o :
             {g_obj_PanelControles, g_obj_FondoMiniMap_Mask, g_obj_PanelVelocimetroRpm,
              g_obj_PanelTimePositionLap, g_obj_PanelContador}) {
            activar(o, true);
        }
        if (auto* camara = g_obj_CameraPrincipal.get()) {
            camara->set_enabled(true);
            camara->audio_listener = true;
        }
        activar(g_obj_PanelConteoArranque, true);
        poner_texto(g_txt_ConteoArranque, engine().services().strings().translated("Ready!"));
        mtd_ApagarSonidoVehiculos(false);
    } else if (s == 11) {
        poner_texto(g_txt_ConteoArranque, "3");
        pitar(g_sonido_CarreraConteo, g_bol_Play_Conteo_3);
    } else if (s == 12) {
        poner_texto(g_txt_ConteoArranque, "2");
        pitar(g_sonido_CarreraConteo, g_bol_Play_Conteo_2);
    } else if (s == 13) {
        poner_texto(g_txt_ConteoArranque, "1");
        pitar(g_sonido_CarreraConteo, g_bol_Play_Conteo_1);
    } else if (s == 14) {
        poner_texto(g_txt_ConteoArranque, engine().services().strings().translated("GO!"));
        pitar(g_sonido_CarreraGo, g_bol_Play_Conteo_Go);
        // From here on_update can reach the end of race. The chocks are removed in the same step,
        // so the car is freed as the race starts.
        bandera_CarreraIniciada() = true;
        if (auto* carro = carro_usr()) {
            for (const char* cuna : {"usr_cunia_01", "usr_cunia_02"}) {
                if (auto* c = carro->find_child(cuna)) {
                    c->set_active(false);
                }
            }
        }
        // Called on each frame of second 14, so an override must tolerate repeated calls.
        release_robots();
    } else if (s >= 15) {
        // A frame longer than a second must not leave the countdown on screen.
        activar(g_obj_PanelConteoArranque, false);
        // Ends the sequence, since on_update stops calling this method.
        bandera_MostrarConteoArranque() = false;
    }
}
