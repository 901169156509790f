#pragma once
// The finish line of a lap race: counts every car's laps, runs the player's lap clock, keeps the
// last and best lap and ends the race when the player completes the last lap.
#include <string>
#include <vector>

#include "race/lap_timer_base.h"

class cls_ActivadorTimer : public LapTimerBase<cls_ActivadorTimer> {
  public:
    static bool race_started();
    static bool race_over();
    static void mark_race_over();
    // The last position trigger entered was the last of the lap, and half-way was passed this lap.
    static bool crossing_completes_lap();
    static void after_player_crossing();
    static std::vector<std::string> counted_cars();
};
