/*
 * Exact, case-sensitive comparison of an already trimmed name; "frontcollider_Bots_2" sits at
 * array index 1 and so gives 2.
 */
#include "race/nombres_carrera.h"

namespace nombres_carrera {

int mtd_IndiceCarro(std::string_view str_pNombreRecortado) {
    if (str_pNombreRecortado == g_str_ColliderUsr) {
        return 0;
    }
    for (std::size_t i = 0; i < g_str_ColliderBots.size(); ++i) {
        if (str_pNombreRecortado == g_str_ColliderBots[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

}  // namespace nombres_carrera
