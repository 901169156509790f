#pragma once
// Names the race code compares: the front colliders that tell the cars apart, and the named children
// of a car.
#include <array>
#include <string_view>

namespace race_names {

inline constexpr std::string_view player_collider = "frontcollider_CarIdUsr";
inline constexpr std::array<std::string_view, 3> robot_collider_prefix = {
    "frontcollider_Bots_1", "frontcollider_Bots_2", "frontcollider_Bots_3"};
inline constexpr std::string_view own_car_marker = "X_USR";

// Index of the car in the standings: 0 the player, 1..3 the robots, -1 any other name.
int car_index(std::string_view str_pNombreRecortado);

}  // namespace race_names
