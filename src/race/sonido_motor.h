#pragma once
// The engine-sound components the bridges drive. The full edition is the car part that vehicle
// assembly dresses (car_parts::EngineSound); the lighter mobile edition, used on small devices,
// takes the same inputs.
#include "platform/core/component.h"
#include "rules/vehicle_assembly_parts.h"

class EngineSoundMobile : public platform::Component {
  public:
    float master_volume = 1.0f;
    float car_speed_kmh = 0.0f;
    float top_speed_kmh = 250.0f;
    bool shifting = false;
    float engine_rpm = 900.0f;
    bool gas_pedal = false;
    bool reversing = false;
    float rpm_limit = 7000.0f;
};
