#pragma once
// Turns its object about its own up axis by a fixed angle every frame (per frame, not per second).
#include "platform/core/behaviour.h"

class cls_GiradorDeObjetos : public platform::Behaviour {
  public:
    float g_flt_AnguloRotacion = 1.0f;  // degrees per frame

    void on_update() override;
};
