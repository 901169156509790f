/*
 * Turns an icon by one fixed step whenever enough time has passed since the last step.
 */
#include "frontend/presentation/cls_IconLoadingAnimation.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

void cls_IconLoadingAnimation::on_start() {
    if (g_img_IconLoading.is_null()) {
        g_img_IconLoading = owner().handle();
    }
    g_flt_StartTime = static_cast<float>(engine().clock().time());
}

void cls_IconLoadingAnimation::on_update() {
    const float flt_Ahora = static_cast<float>(engine().clock().time());
    if (flt_Ahora - g_flt_StartTime < g_flt_TimeStep) {
        return;
    }
    if (platform::SceneObject* obj_Icono = engine().resolve(g_img_IconLoading)) {
        const glm::quat paso = glm::angleAxis(glm::radians(g_flt_OneStepAngle), glm::vec3(0.0f, 0.0f, 1.0f));
        obj_Icono->set_local_rotation(glm::normalize(obj_Icono->local_rotation() * paso));
    }
    // Timed from this frame, not from when the step was due: after 0.35 s with a 0.1 s step the
    // icon turns once and does not catch up.
    g_flt_StartTime = flt_Ahora;
}
