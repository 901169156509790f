/*
 * Copies the touch controls to the player's vehicle on every fixed update, taking steering from
 * tilt, joystick or buttons. on_start binds the vehicle and the first button set found in the
 * scene; if either is absent, updates do nothing. Tilt takes precedence over the profile's control
 * type.
 */
#include "race/MobileInputGet.h"

#include "platform/engine.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

const platform::SceneObject& raiz(const platform::SceneObject& objeto) {
    const platform::SceneObject* o = &objeto;
    while (o->parent() != nullptr) {
        o = o->parent();
    }
    return *o;
}

}  // namespace

void MobileInputGet::on_start() {
    vp = PortRef<port::VehiclePort>(raiz(owner()).find_in_children<port::VehiclePort>(true));
    const auto botones = engine().scene().find_components<port::TouchButtonsPort>(true);
    setter = PortRef<port::TouchButtonsPort>(botones.empty() ? nullptr : botones.front());
}

void MobileInputGet::on_fixed_update() {
    port::TouchButtonsPort* botones = setter.get();
    port::VehiclePort* vehiculo = vp.get();
    if (botones == nullptr || vehiculo == nullptr) {
        return;
    }
    const glm::vec3 a = engine().input().tilt();
    accelerationDelta = a - accelerationPrev;
    accelerationPrev = a;

    vehiculo->set_throttle(botones->throttle());
    vehiculo->set_brake(botones->brake());
    vehiculo->set_handbrake(botones->handbrake());
    vehiculo->set_boost(botones->boost());
    if (useAccelerometer) {
        // The change since the last step is added to the tilt, so quick movements steer harder:
        // 0.2 after 0.15 with deltaFactor 10 gives 0.2 + 0.5 = 0.7 before steerFactor.
        vehiculo->set_steering(steerFactor * (a.x + accelerationDelta.x * deltaFactor));
        vehiculo->set_yaw(a.x * flipFactor);
        vehiculo->set_pitch(-(a.z * flipFactor));
    } else if (cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_TipoControl ==
               cls_LogicaNegocio::enum_TipoControl::JOYSTICK) {
        vehiculo->set_steering(eje_joystick());
    } else {
        vehiculo->set_steering(botones->steering());
    }
}

float MobileInputGet::eje_joystick() {
    // Searches by name until a joystick is found, then reuses the reference. Until then steering
    // is 0.
    if (!joystick_) {
        for (auto* j : engine().scene().find_components<port::JoystickPort>(true)) {
            if (j->joystick_name() == joystick_name) {
                joystick_ = PortRef<port::JoystickPort>(j);
                break;
            }
        }
    }
    auto* j = joystick_.get();
    return j == nullptr ? 0.0f : j->horizontal();
}
