/*
 * Ties the shared countdown to the lap race's flags: running out of time raises the same race-over
 * flag as the finish line.
 */
#include "race/cls_BarraTiempoContador.h"

#include <cmath>

#include "race/cls_LogicaPrincipalEscena.h"

bool cls_BarraTiempoContador::race_started() {
    return cls_LogicaPrincipalEscena::g_bol_CarreraIniciada;
}

bool cls_BarraTiempoContador::race_over() {
    return cls_LogicaPrincipalEscena::g_bol_FinCarrera;
}

void cls_BarraTiempoContador::time_ran_out() {
    cls_LogicaPrincipalEscena::g_bol_FinCarrera = true;
}

void cls_BarraTiempoContador::on_start() {
    g_bolFinishTime = false;
    // The fraction is dropped: a limit of 90.7 starts at 90.
    g_fltTime = std::trunc(g_fltTiempoBarraContador);
}
