#pragma once
// `circuito [--headless] --race EVENT_CODE [--autoplay]`: start-up, the event made current as event
// selection would, its circuit loaded; with autoplay the artificial driver takes the player's car
// from "GO!". Headless, one JSON line with the outcome goes to `out` at the end of the race.
#include <iosfwd>
#include <string>

namespace platform {
class Engine;
}

namespace content {

struct RaceOptions {
    std::string event_code;
    bool autoplay = false;
    // A headless race that has not ended after this much game time is abandoned (exit status 3).
    double max_simulated_seconds = 3600.0;
};

// Exit status: 0 the race ran (headless: to its end; windowed: until the player quit), 1 a fault of
// the game's content or state (the message names it), 2 the event cannot be raced (unknown code, or
// an own-car event and the profile owns no fit car of its class), 3 a headless race that never ended.
int run_race_command(platform::Engine& engine, const RaceOptions& options, std::ostream& out,
                     std::ostream& err);
int run_race_command(platform::Engine& engine, const RaceOptions& options);

// The race of the event that is already current (cls_ControlGeneral::g_objEventoActual), with the
// profile and content in place: loads its circuit and runs it as run_race_command does.
int run_current_event(platform::Engine& engine, const RaceOptions& options, std::ostream& out,
                      std::ostream& err);

}  // namespace content
