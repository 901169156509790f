/*
 * Maps a collider name to its standings index by exact comparison, so a name with stray blanks
 * gives -1.
 */
#include "race/race_names.h"

namespace race_names {

int car_index(std::string_view str_pNombreRecortado) {
    if (str_pNombreRecortado == player_collider) {
        return 0;
    }
    for (std::size_t i = 0; i < robot_collider_prefix.size(); ++i) {
        if (str_pNombreRecortado == robot_collider_prefix[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

}  // namespace race_names
