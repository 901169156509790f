/*
 * Multiplies a fixed yaw into the object's local rotation each frame, normalising so rounding
 * errors do not build up.
 */
#include "frontend/presentation/cls_GiradorDeObjetos.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/scene_object.h"

void cls_GiradorDeObjetos::on_update() {
    const glm::quat paso = glm::angleAxis(glm::radians(g_flt_AnguloRotacion), glm::vec3(0.0f, 1.0f, 0.0f));
    owner().set_local_rotation(glm::normalize(owner().local_rotation() * paso));
}
