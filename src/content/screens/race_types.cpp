/*
 * Makes the race controllers and the HUD's behaviours available to layouts, with the plain and the
 * checkpoint variants of the time bar under separate names.
 */
#include "content/screens/behaviour_types.h"
#include "race/checkpoint_race.h"
#include "race/cls_BarraTiempoContador.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_Pocicionometro.h"
#include "race/hud_signs.h"
#include "race/obj_IndicadorValores.h"

namespace content {

void register_race_types(platform::BehaviourTypes& types) {
    types.add<cls_LogicaPrincipalEscena>("cls_LogicaPrincipalEscena");
    // The string follows the class's own spelling, and a layout has to match it letter for letter.
    types.add<cls_LogicaChekPoint>("cls_LogicaChekPoint");
    types.add<obj_IndicadorValores>("obj_IndicadorValores");
    types.add<cls_Pocicionometro>("cls_Pocicionometro");
    types.add<cls_BarraTiempoContador>("cls_BarraTiempoContador");
    types.add<cls_BarraTiempoContador_CheckPoint>("cls_BarraTiempoContador_CheckPoint");
    types.add<WrongWaySign>("WrongWaySign");
    types.add<SegmentLabel>("SegmentLabel");
}

}  // namespace content
