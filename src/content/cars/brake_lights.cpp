/*
 * Switches a car's lens objects between a lit and an unlit material, following the pedals its
 * VehicleRoot reports, and touches them only when the outcome, the scene's structure or the lens
 * list has changed.
 */
#include "content/cars/brake_lights.h"

#include "content/materials/car_materials.h"
#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/vehicle_components.h"

namespace content {

bool BrakeLights::glowing(float brake, float handbrake, bool reversing) {
    return !reversing && (brake > 0.1f || handbrake > 0.1f);
}

void BrakeLights::on_update() {
    const platform::VehicleRoot* car = owner().get<platform::VehicleRoot>();
    if (car == nullptr) {
        return;
    }
    const bool on = glowing(car->inputs().brake, car->inputs().handbrake, car->reversing());
    const std::uint64_t structure = engine().structure_changes();
    // shown_ starts at -1, which matches neither 0 nor 1, so the first update that finds a car
    // applies a material.
    if (shown_ == (on ? 1 : 0) && structure == shown_structure_ && lenses == shown_lenses_) {
        return;
    }
    shown_ = on ? 1 : 0;
    shown_structure_ = structure;
    shown_lenses_ = lenses;
    for (const platform::ObjectHandle& h : lenses) {
        if (platform::SceneObject* lens = engine().resolve(h)) {
            if (auto* r = lens->get<platform::MeshRenderer>()) {
                r->material = on ? kStopLensLitMaterial : kStopLensMaterial;
            }
        }
    }
}

}  // namespace content
