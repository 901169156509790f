/*
 * Supplies the lap-race answers that LapTimerBase needs. The race flags live in
 * cls_LogicaPrincipalEscena and the evidence for a full lap in cls_ActivadorPosicion, so this
 * class only reads and updates them. Ending the race also fixes the player's final place.
 */
#include "race/cls_ActivadorTimer.h"

#include "race/cls_ActivadorPosicion.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_Pocicionometro.h"
#include "race/race_names.h"
#include "rules/cls_ControlGeneral.h"

bool cls_ActivadorTimer::race_started() {
    return cls_LogicaPrincipalEscena::g_bol_CarreraIniciada;
}

bool cls_ActivadorTimer::race_over() {
    return cls_LogicaPrincipalEscena::g_bol_FinCarrera;
}

void cls_ActivadorTimer::mark_race_over() {
    cls_LogicaPrincipalEscena::g_bol_FinCarrera = true;
    // The order at the line decides the final place, not the last position trigger: every robot
    // that has crossed the line for the last time already is ahead.
    const int vueltas = cls_ControlGeneral::g_objEventoActual.prd_vueltas;
    int delante = 0;
    for (std::string_view bot : race_names::robot_collider_prefix) {
        const auto it = g_dic_VueltasDeCarros.find(std::string(bot));
        // A count above the event's laps means the robot has finished. In a 3-lap race, robots at
        // 4, 3 and 4 put two ahead, so the player's place is "3"; a robot with no entry is not
        // ahead.
        if (it != g_dic_VueltasDeCarros.end() && it->second > vueltas) {
            ++delante;
        }
    }
    cls_Pocicionometro::g_str_xPosicionActualCarroUsr = std::to_string(1 + delante);
}

bool cls_ActivadorTimer::crossing_completes_lap() {
    // This must be asked before the player enters trigger 1, which moves the previous trigger off
    // the maximum.
    return cls_ActivadorPosicion::g_int_PosicionAnterior == cls_ActivadorPosicion::g_int_ValorMaxActPos &&
           cls_ActivadorPosicion::g_bool_MitadPositionAlcanzada;
}

void cls_ActivadorTimer::after_player_crossing() {
    cls_ActivadorPosicion::g_bool_MitadPositionAlcanzada = false;
}

std::vector<std::string> cls_ActivadorTimer::counted_cars() {
    std::vector<std::string> nombres{std::string(race_names::player_collider)};
    for (std::string_view bot : race_names::robot_collider_prefix) {
        nombres.emplace_back(bot);
    }
    return nombres;
}
