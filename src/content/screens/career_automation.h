#pragma once
// What scripts of the career read and lean on: the game's state as named globals, and races that
// the computer drives for the player (`circuito --script FILE --autoplay`).
namespace platform {
class AutomationDriver;
class Engine;
}  // namespace platform

namespace content {

// Globals: "money", "experience", "races_played", "events_played", "current_event", "coins_at_stake",
// "reward_due", "last_race_won", "last_position", "time_left", "master_volume", "language",
// "upload_state" (SE_DESCONECE, NO_HAY, SI_HAY, LISTO), "selected_car", "car_condition" (the
// selected car's state x 100, truncated; -1 when not owned), "race_over", "daily_prize_date".
void register_career_globals(platform::AutomationDriver& driver);

// An object that outlives scene loads and hands the player's car of every race, once it has
// started, to the artificial driver.
void autoplay_every_race(platform::Engine& engine);

}  // namespace content
