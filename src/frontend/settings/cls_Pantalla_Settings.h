#pragma once
// Settings ("screen_Settings"): resolution, volume, driving control, speed unit, language and the
// computer cars' shadows, kept in the profile. The chosen option of each group is read by the name
// of its toggle's object.
#include <optional>
#include <string>

#include "data/setting_enums.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"

class cls_Pantalla_Settings : public platform::Behaviour {
  public:
    using Label = platform::ComponentRef<platform::TextLabel>;
    using Tgl = platform::ComponentRef<platform::Toggle>;
    using Group = platform::ComponentRef<platform::ToggleGroup>;

    Label g_txtBolivares;
    Label g_txtExperiencia;
    platform::ObjectHandle g_objLoading;
    platform::ComponentRef<platform::Slider> g_Slr_Volumen;
    Group g_tglg_Resolution;
    Group g_tglg_Control;
    Group g_tglg_Speedometer;
    Group g_tglg_Idioma;
    Tgl g_tgl_Resolution_800x480;
    Tgl g_tgl_Resolution_1024x600;
    Tgl g_tgl_Resolution_1280x720;
    Tgl g_tgl_Control_Acelerometro;
    Tgl g_tgl_Control_Joystick;
    Tgl g_tgl_Control_Flechas;
    Tgl g_tgl_Control_Gamepad;
    Tgl g_tgl_Velocimetro_KPH;
    Tgl g_tgl_Velocimetro_MPH;
    Tgl g_tgl_Idioma_Ingles;
    Tgl g_tgl_Idioma_Español;
    Tgl g_tgl_OnOffShadowCarRbt;

    static void bindings(platform::Bindings<cls_Pantalla_Settings>& b);

    void on_create() override;
    void on_start() override;

    void mtd_CargarConfiguracion();
    void mtd_AjustarVolumen(float flt_pValor);
    // The same from a script or a button: the value as a decimal text.
    void set_volume_text(const std::string& value);
    void mtd_GuardarConfiguracion();
    void mtd_BotonBack();

    // The stored values of the toggle object names; nothing for other names.
    static std::optional<circuito_settings::enum_ResolucionPantalla> resolution_of(const std::string& name);
    static std::optional<circuito_settings::enum_TipoControl> control_of(const std::string& name);
    static std::optional<circuito_settings::enum_TipoVelocidad> speed_unit_of(const std::string& name);
    static std::optional<circuito_settings::enum_Idioma> language_of(const std::string& name);
};
