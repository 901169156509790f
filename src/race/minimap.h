#pragma once
// The minimap: the player's marker and the minimap camera follow the player's car (turning with its
// heading); in a lap race the robots' markers follow the robot cars.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/object_handle.h"
#include "platform/render/camera.h"

namespace minimap {
// Heading about the vertical axis, degrees, from an object's rotation.
float heading(const glm::quat& quat_pRotacion);
// Rotation from Euler degrees applied as yaw, then pitch, then roll (y, x, z).
glm::quat euler(float flt_pX, float flt_pY, float flt_pZ);
}  // namespace minimap

class cls_LogicaMiniMap_ChekPoint : public platform::Behaviour {
  public:
    platform::ObjectHandle g_objPointerBlue;
    platform::ComponentRef<platform::Camera> g_objCamaraMiniMap;

    void on_gui() override;

  protected:
    void follow_player_car();
};

class cls_LogicaMiniMap : public cls_LogicaMiniMap_ChekPoint {
  public:
    std::vector<platform::ObjectHandle> g_obj_PointerCarro;

    void on_gui() override;
};
