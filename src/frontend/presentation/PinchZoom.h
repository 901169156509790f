#pragma once
// Two-finger zoom of the camera on its object: fingers moving apart zoom in, together zoom out.
#include "platform/core/behaviour.h"
#include "platform/render/camera.h"

class PinchZoom : public platform::Behaviour {
  public:
    float perspectiveZoomSpeed = 0.5f;
    float orthoZoomSpeed = 0.5f;
    platform::ComponentRef<platform::Camera> camera;

    // What the zoom changes. The engine's cameras are all perspective for now; the orthographic
    // rule is kept here for a camera that has a size.
    struct Lente {
        bool orthographic = false;
        float orthographic_size = 5.0f;
        float field_of_view = 60.0f;
    };
    // One step with the pinch's change in distance (previous minus current, pixels).
    static void apply(Lente& lente, float flt_pCambio, float flt_pVelocidadPerspectiva,
                            float flt_pVelocidadOrto);

    void on_create() override;
    void on_update() override;
};
