#pragma once
// The finish line of a lap race: counts every car's laps, runs the player's lap clock, keeps the
// last and best lap and ends the race when the player completes the last lap.
#include <string>
#include <vector>

#include "race/tpl_ActivadorTimer.h"

class cls_ActivadorTimer : public tpl_ActivadorTimer<cls_ActivadorTimer> {
  public:
    static bool mtd_CarreraIniciada();
    static bool mtd_FinCarrera();
    static void mtd_MarcarFinCarrera();
    // The last position trigger entered was the last of the lap, and half-way was passed this lap.
    static bool mtd_CruceCompletaVuelta();
    static void mtd_TrasCruceUsr();
    static std::vector<std::string> mtd_CarrosContados();
};
