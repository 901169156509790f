#pragma once
// Names the race code compares: the front colliders that tell the cars apart, and the named children
// of a car.
#include <array>
#include <string_view>

namespace nombres_carrera {

inline constexpr std::string_view g_str_ColliderUsr = "frontcollider_CarIdUsr";
inline constexpr std::array<std::string_view, 3> g_str_ColliderBots = {
    "frontcollider_Bots_1", "frontcollider_Bots_2", "frontcollider_Bots_3"};
inline constexpr std::string_view g_str_CarroUsrPropio = "X_USR";

// Index of the car in the standings: 0 the player, 1..3 the robots, -1 any other name.
int mtd_IndiceCarro(std::string_view str_pNombreRecortado);

}  // namespace nombres_carrera
