#pragma once
// The race's keys in a window: C changes the camera, R puts the car back on the road and Escape
// (the phone's Back key) opens the pause menu or, when it is open, continues. Each acts once per
// press, through the same operations as the on-screen buttons.
#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "race/cls_LogicaCarreraComun.h"

namespace content {

class cls_TeclasCarrera : public platform::Behaviour {
  public:
    platform::ComponentRef<cls_LogicaCarreraComun> g_obj_Logica;
    // Which race's flags tell whether it is under way.
    bool g_bol_ChekPoint = false;

    void on_update() override;
};

}  // namespace content
