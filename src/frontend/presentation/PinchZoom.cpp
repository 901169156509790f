/*
 * Zooms a camera by how far apart two fingers move between frames. Each frame the previous touch
 * positions are rebuilt from their deltas, and the change in distance is scaled and added to the
 * field of view.
 */
#include "frontend/presentation/PinchZoom.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/engine.h"

void PinchZoom::apply(Lente& lente, float flt_pCambio, float flt_pVelocidadPerspectiva,
                            float flt_pVelocidadOrto) {
    if (lente.orthographic) {
        lente.orthographic_size = std::max(lente.orthographic_size + flt_pCambio * flt_pVelocidadOrto, 0.1f);
    } else {
        // Kept inside 0 and 180 degrees, where a perspective projection breaks down. Fingers going
        // from 220 to 200 pixels apart give 20, which at speed 0.5 widens 60 degrees to 70.
        lente.field_of_view =
            std::clamp(lente.field_of_view + flt_pCambio * flt_pVelocidadPerspectiva, 0.1f, 179.9f);
    }
}

void PinchZoom::on_create() {
    if (!camera) {
        camera = owner().get<platform::Camera>();
    }
}

void PinchZoom::on_update() {
    const auto& toques = engine().input().touches();
    if (toques.size() != 2 || !camera) {
        return;
    }
    const glm::vec2 antes0 = toques[0].position - toques[0].delta;
    const glm::vec2 antes1 = toques[1].position - toques[1].delta;
    const float cambio =
        glm::distance(antes0, antes1) - glm::distance(toques[0].position, toques[1].position);
    Lente lente;
    lente.field_of_view = camera->fov_degrees;
    apply(lente, cambio, perspectiveZoomSpeed, orthoZoomSpeed);
    camera->fov_degrees = lente.field_of_view;
}
