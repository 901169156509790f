#pragma once
// Settings ("screen_Settings"): resolution, volume, driving control, speed unit, language and the
// computer cars' shadows, kept in the profile. The chosen option of each group is read by the name
// of its toggle's object. The driving and race keys are kept in the settings file instead, edited
// in a panel of their own and saved or dropped with the rest.
#include <memory>
#include <optional>
#include <string>

#include "data/setting_enums.h"
#include "frontend/settings/key_section.h"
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

    // The key panel, its notice that the keys could not be saved, and that notice's text.
    platform::ObjectHandle keys_panel;
    platform::ObjectHandle keys_notice;
    Label keys_notice_text;

    static void bindings(platform::Bindings<cls_Pantalla_Settings>& b);

    void on_create() override;
    void on_start() override;
    void on_update() override;

    // The key panel: shown and closed (the changes wait for Save), an action's key slot chosen
    // ("throttle:1"; the next key pressed is its key), all keys back to the defaults.
    void show_keys();
    void hide_keys();
    void choose_key(const std::string& slot);
    void reset_keys();
    void dismiss_keys_notice();
    const settings_keys::KeySection* key_section() const { return keys_.get(); }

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

  private:
    // The key buttons' texts from the edited keys.
    void show_key_texts();

    std::unique_ptr<settings_keys::KeySection> keys_;
};
