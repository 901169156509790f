#pragma once
// Puts the player's car back at the last reset point it entered (after a fall, an overturn, or from
// the pause menu).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {
class Engine;
}

class cls_ResetearCarroVolcado {
  public:
    static inline glm::vec3 g_vect_ValorPosicion{0.0f};
    static inline glm::quat g_flt_ValorOrientacion{0.0f, 0.0f, 0.0f, 0.0f};  // (w, x, y, z) all 0 at start

    // Position and rotation of the player's car set in one move; nothing else of the car changes.
    static void mtd_ResetearPosicionActual(platform::Engine& obj_pMotor);
    // The race starts: until a reset point is entered, a reset goes back to the grid slot.
    static void save_start_pose(const glm::vec3& vect_pPosicion, const glm::quat& quat_pRotacion);
};
