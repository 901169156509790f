#pragma once
// A bench version of the instrument panel for a car placed in a test scene: every frame, always in
// km/h, with the top speed of the catalogue's Ferrari 458 Italia at stage "tres", and a raw engine
// speed read-out. No race scene uses it.
#include <array>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/object_handle.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

class cls_IndicadorValores_SoloPruebas : public platform::Behaviour {
  public:
    platform::ObjectHandle g_VehiculoActual;
    platform::ComponentRef<platform::TextLabel> txt_Velocidad;
    platform::ComponentRef<platform::TextLabel> txt_Rpm;
    platform::ComponentRef<platform::TextLabel> txt_TestValorRpm;
    std::array<platform::ComponentRef<platform::Image>, 13> img_Velocimetro{};
    std::array<platform::ComponentRef<platform::Image>, 7> img_Rpm{};
    platform::ComponentRef<platform::Image> sprite_HudBar_off;
    platform::ComponentRef<platform::Image> sprite_HudBar_on;

    static constexpr const char* test_car = "Ferrari468Italia-V";

    void on_start() override;
    void on_update() override;

  private:
    void encender(platform::Image* segmento, bool bol_pEncendido) const;
    int velocidad_maxima_ = 0;
};
