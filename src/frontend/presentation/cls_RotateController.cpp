/*
 * Turns an object around a pivot while a drag is held. Pressing stores a reference point, each
 * update compares the pointer with it, and releasing stops the turn.
 */
#include "frontend/presentation/cls_RotateController.h"

#include "platform/engine.h"

glm::vec3 cls_RotateController::pointer() const {
    // The input's pointer has y growing downwards; dragging up must count as positive.
    const glm::vec2 p = engine().input().pointer_position();
    return {p.x, static_cast<float>(engine().services().screen().height()) - p.y, 0.0f};
}

void cls_RotateController::mtd_OnMouseDown() {
    g_bol_IsRotating = true;
    g_vec3_MouseReference = pointer();
}

void cls_RotateController::mtd_OnMouseUp() {
    g_bol_IsRotating = false;
}

void cls_RotateController::on_update() {
    if (!g_bol_IsRotating) {
        return;
    }
    g_vec3_MouseOffset = pointer() - g_vec3_MouseReference;
    // Only the sign of this sum picks the axis; the drag's length does not change the speed.
    // Moving 30 right and 10 down gives (30 - 10) * 2 = 40, so the up axis.
    const float s = (g_vec3_MouseOffset.x + g_vec3_MouseOffset.y) * g_flt_Sensitivity;
    g_vec3_Rotation.y = -s;
    platform::SceneObject* obj_Rotar = engine().resolve(g_obj_ObjetoRotar);
    platform::SceneObject* obj_Base = engine().resolve(g_obj_BaseCentral);
    if (obj_Rotar == nullptr || obj_Base == nullptr) {
        return;
    }
    const glm::vec3 eje = s > 0.0f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f, -1.0f, 0.0f);
    obj_Rotar->rotate_around(obj_Base->world_position(), eje, 90.0f * engine().clock().delta());
}
