/*
 * Records arrive through mtd_GuardarRegPosition as cars enter triggers, and on_update ranks them
 * every frame until the race ends. The table and the other statics are shared by the whole
 * program, so on_start has to empty them before a new race files anything.
 */
#include "race/cls_Pocicionometro.h"

#include <algorithm>
#include <vector>

#include "platform/engine.h"  // ComponentRef<T>::get() is defined there
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/time_formats.h"
#include "race/race_names.h"

// Filing stops with the race, which freezes the final order. The table shares the caller's record
// instead of copying it, so ranking writes into that same object.
void cls_Pocicionometro::mtd_GuardarRegPosition(const RegistroPosicion& obj_pDataPositionTable) {
    if (cls_LogicaPrincipalEscena::g_bol_FinCarrera || !obj_pDataPositionTable) {
        return;
    }
    const int slot = race_names::car_index(obj_pDataPositionTable->prd_IdCarro);
    // A negative slot cast to size_t would index far outside the array.
    if (slot < 0) {
        return;
    }
    g_vDataPositionTable[static_cast<std::size_t>(slot)] = obj_pDataPositionTable;
}

void cls_Pocicionometro::mtd_ObtenerPosicionesRealTime() {
    bool completos = true;
    for (const RegistroPosicion& registro : g_vDataPositionTable) {
        if (!registro) {
            // One empty slot stops the ranking, because the sort dereferences every entry; the
            // filed records still get their score.
            completos = false;
            continue;
        }
        g_intScore_Lap = registro->prd_Vuelta;
        g_intScore_Activator = registro->prd_IdActivator;
        g_intScore_Time = registro->prd_Tiempo;
        // Lap 2 at trigger 7 gives 20007.
        registro->prd_ScorePosition = registro->prd_Vuelta * 10000 + registro->prd_IdActivator;
        bol_xHasData = true;
    }
    if (!completos || !bol_xHasData) {
        return;
    }
    std::vector<RegistroPosicion> orden(g_vDataPositionTable.begin(), g_vDataPositionTable.end());
    std::stable_sort(orden.begin(), orden.end(), [](const RegistroPosicion& a, const RegistroPosicion& b) {
        if (a->prd_Vuelta != b->prd_Vuelta) {
            return a->prd_Vuelta > b->prd_Vuelta;
        }
        if (a->prd_IdActivator != b->prd_IdActivator) {
            return a->prd_IdActivator > b->prd_IdActivator;
        }
        return a->race_clock_time < b->race_clock_time;
    });
    for (std::size_t i = 0; i < orden.size(); ++i) {
        orden[i]->prd_Position = static_cast<int>(i) + 1;
        if (orden[i]->prd_IdCarro == race_names::player_collider) {
            g_str_xPosicionActualCarroUsr = std::to_string(i + 1);
        }
    }
}

void cls_Pocicionometro::on_start() {
    g_vDataPositionTable = {};
    g_str_xPosicionActualCarroUsr = "4";
    bol_xHasData = false;
    g_intScore_Lap = 0;
    g_intScore_Activator = 0;
    g_intScore_Time = 0;
}

void cls_Pocicionometro::on_update() {
    if (!cls_LogicaPrincipalEscena::g_bol_FinCarrera) {
        mtd_ObtenerPosicionesRealTime();
    }
    // The label is still written after the finish, showing the last place reached.
    if (auto* texto = g_txt_PosicionActualUsr.get()) {
        texto->set_text(g_str_xPosicionActualCarroUsr + "/4");
    }
}
