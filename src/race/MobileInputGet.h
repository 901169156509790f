#pragma once
// Feeds the player's car from the on-screen buttons, the on-screen joystick "Volante" or the
// device's tilt, by the profile's control type.
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "race/vehicle_ports.h"
#include "race/port_ref.h"

class MobileInputGet : public platform::Behaviour {
  public:
    PortRef<port::VehiclePort> vp;
    PortRef<port::TouchButtonsPort> setter;
    float steerFactor = 1.0f;
    float flipFactor = 1.0f;
    bool useAccelerometer = true;
    float deltaFactor = 10.0f;
    glm::vec3 accelerationPrev{0.0f};
    glm::vec3 accelerationDelta{0.0f};

    static constexpr const char* joystick_name = "Volante";

    void on_start() override;
    void on_fixed_update() override;

  private:
    float eje_joystick();
    PortRef<port::JoystickPort> joystick_;
};
