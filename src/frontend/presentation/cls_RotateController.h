#pragma once
// Drag to turn the showroom car: while the pointer is held down on the control, the object turns
// about the pivot at 90 degrees per second, one way or the other by the direction the pointer has
// moved since it went down (right or up: about the up axis; otherwise about the down axis).
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object_handle.h"

class cls_RotateController : public platform::Behaviour {
  public:
    // Scene values. An object that is gone is not turned.
    platform::ObjectHandle g_obj_ObjetoRotar;
    platform::ObjectHandle g_obj_BaseCentral;
    float g_flt_Sensitivity = 2.0f;
    // Pointer positions with y growing upwards from the bottom of the screen.
    glm::vec3 g_vec3_MouseReference{0.0f};
    glm::vec3 g_vec3_MouseOffset{0.0f};
    glm::vec3 g_vec3_Rotation{0.0f};
    bool g_bol_IsRotating = false;

    void mtd_OnMouseDown();
    void mtd_OnMouseUp();
    void on_update() override;

  private:
    glm::vec3 pointer() const;
};
