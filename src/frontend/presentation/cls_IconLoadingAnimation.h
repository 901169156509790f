#pragma once
// A loading icon that turns in steps: every `g_flt_TimeStep` seconds by `g_flt_OneStepAngle`
// degrees about its Z axis, at most once per step however short the frames are.
#include "platform/core/behaviour.h"
#include "platform/core/object_handle.h"

class cls_IconLoadingAnimation : public platform::Behaviour {
  public:
    float g_flt_TimeStep = 0.1f;
    float g_flt_OneStepAngle = 30.0f;
    // The object whose 2D transform turns; its own object unless the scene sets another.
    platform::ObjectHandle g_img_IconLoading;
    float g_flt_StartTime = 0.0f;

    void on_start() override;
    void on_update() override;
};
