#pragma once
// The time bar of a lap race: counts the race's time limit down and ends the race when it runs out.
#include "race/tpl_BarraTiempoContador.h"

class cls_BarraTiempoContador : public tpl_BarraTiempoContador<cls_BarraTiempoContador> {
  public:
    static bool mtd_CarreraIniciada();
    static bool mtd_FinCarrera();
    static void mtd_TiempoAgotado();

    void on_start() override;
};
