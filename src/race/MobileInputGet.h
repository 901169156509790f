#pragma once
// Feeds the player's car from the on-screen buttons, the on-screen joystick "Volante" or the
// device's tilt, by the profile's control type.
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "race/puertos_vehiculo.h"
#include "race/ref_puerto.h"

class MobileInputGet : public platform::Behaviour {
  public:
    PortRef<puerto::VehiclePort> vp;
    PortRef<puerto::TouchButtonsPort> setter;
    float steerFactor = 1.0f;
    float flipFactor = 1.0f;
    bool useAccelerometer = true;
    float deltaFactor = 10.0f;
    glm::vec3 accelerationPrev{0.0f};
    glm::vec3 accelerationDelta{0.0f};

    static constexpr const char* g_str_NombreJoystick = "Volante";

    void on_start() override;
    void on_fixed_update() override;

  private:
    float eje_joystick();
    PortRef<puerto::JoystickPort> joystick_;
};
