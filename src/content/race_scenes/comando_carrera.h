#pragma once
// `circuito [--headless] --race EVENT_CODE [--autoplay]`: start-up, the event made current as event
// selection would, its circuit loaded; with autoplay the artificial driver takes the player's car
// from "GO!". Headless, one JSON line with the outcome goes to `out` at the end of the race.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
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
    // Stops the race after this many frames from the circuit's load, or at its end if sooner
    // (also in a window, which otherwise runs until the player quits).
    std::optional<int> max_frames;
    // Where the last frame is saved as PNG when the race stops (windowed backends only).
    std::optional<std::filesystem::path> screenshot;
    // Called after every frame of the race with the frame's number from 1 (tests press keys here).
    std::function<void(platform::Engine&, int)> after_frame;
};

// Exit status: 0 the race ran (headless: to its end or its frame limit; windowed: until the player
// quit, its end or its frame limit), 1 a fault of the game's content or state or a screenshot that
// could not be saved (the message names it), 2 the event cannot be raced (unknown code, or an
// own-car event and the profile owns no fit car of its class), 3 a headless race that never ended.
// The headless JSON line's "ended" is false when the frame limit stopped the race first.
int run_race_command(platform::Engine& engine, const RaceOptions& options, std::ostream& out,
                     std::ostream& err);
int run_race_command(platform::Engine& engine, const RaceOptions& options);

// The race of the event that is already current (cls_ControlGeneral::g_objEventoActual), with the
// profile and content in place: loads its circuit and runs it as run_race_command does.
int run_current_event(platform::Engine& engine, const RaceOptions& options, std::ostream& out,
                      std::ostream& err);

}  // namespace content
