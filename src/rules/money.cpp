/*
 * Applies changes to the player's money, clamping the balance to the 32-bit range so that it never
 * wraps round.
 */
#include <limits>

#include "rules/cls_LogicaNegocio.h"

std::int32_t cls_LogicaNegocio::saturated_sum(std::int32_t int_pSaldo, std::int64_t int_pCambio) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Clamp the change first so the 64-bit sum itself cannot overflow.
    if (int_pCambio > kMax - kMin) {
        return static_cast<std::int32_t>(kMax);
    }
    if (int_pCambio < kMin - kMax) {
        return static_cast<std::int32_t>(kMin);
    }
    // For example, 2147483600 plus 100 exceeds the maximum and gives 2147483647.
    const std::int64_t suma = static_cast<std::int64_t>(int_pSaldo) + int_pCambio;
    if (suma > kMax) {
        return static_cast<std::int32_t>(kMax);
    }
    if (suma < kMin) {
        return static_cast<std::int32_t>(kMin);
    }
    return static_cast<std::int32_t>(suma);
}

// Changes memory only. A negative balance is allowed, and the caller must save.
void cls_LogicaNegocio::change_money(std::int64_t int_pCambio) {
    g_obj_InfoUsuarioActual.prd_bolivares =
        saturated_sum(g_obj_InfoUsuarioActual.prd_bolivares, int_pCambio);
}
