#pragma once
// The time bar of a lap race: counts the race's time limit down and ends the race when it runs out.
#include "race/time_bar_base.h"

class cls_BarraTiempoContador : public TimeBarBase<cls_BarraTiempoContador> {
  public:
    static bool race_started();
    static bool race_over();
    static void time_ran_out();

    void on_start() override;
};
