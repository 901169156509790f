#pragma once
// The instrument panel: speed read-out with a 13-segment bar, gear read-out and a 7-segment rev bar,
// fed from the player's car.
#include <array>

#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "race/vehicle_ports.h"
#include "race/port_ref.h"

class obj_IndicadorValores : public platform::Behaviour {
  public:
    // What the race HUD's layout file binds by name.
    static void bindings(platform::Bindings<obj_IndicadorValores>& b);

    platform::ComponentRef<platform::TextLabel> txt_Velocidad;
    platform::ComponentRef<platform::TextLabel> txt_Rpm;  // shows the gear
    std::array<platform::ComponentRef<platform::Image>, 13>
        img_Velocimetro{};  // [0] is segment 01, the lowest
    std::array<platform::ComponentRef<platform::Image>, 7> img_Rpm{};
    platform::ComponentRef<platform::Image> sprite_HudBar_off;
    platform::ComponentRef<platform::Image> sprite_HudBar_on;

    static inline float g_fltValorVelocidad = 0.0f;
    static inline float g_fltValorRpm = 0.0f;

    // Lit speed segments for a speed and a top speed in the same unit; -1 leaves the bar as it is.
    static int speed_segments(float flt_pVelocidad, float flt_pVelocidadMaxima);
    // Lit rev segments for an engine speed; -1 leaves the bar as it is.
    static int rev_segments(float flt_pRpm);
    // "R" reverse, "N" neutral, then the gear number.
    static std::string gear_text(int int_pIndiceMarcha);

    void on_start() override;
    void on_gui() override;

  private:
    void encender(platform::Image* segmento, bool bol_pEncendido) const;

    PortRef<port::VehiclePort> vehiculo_;
    PortRef<port::EngineModelPort> motor_;
    PortRef<port::GearboxPort> caja_;
};
