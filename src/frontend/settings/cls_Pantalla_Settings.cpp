/*
 * Copies the player's profile into sliders and toggles when the screen starts, and back into the
 * profile on save. Volume is the exception to waiting for save: moving the slider changes the
 * audio at once, and saving reads the level from there. Key bindings go through a separate editor
 * held by the key section, which the update polls for the next key pressed. Saving writes the
 * profile first and the keys last, then leaves through the same path as Back, which drops key
 * edits that were not saved.
 */
#include "frontend/settings/cls_Pantalla_Settings.h"

#include <cstdlib>

#include "platform/settings/settings_error.h"

#include "frontend/common/screen_common.h"
#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using namespace circuito_settings;

namespace {

// Takes pointers so the list refers to the screen's own members; a toggle that cannot be found is
// skipped.
void turn_off(std::initializer_list<const cls_Pantalla_Settings::Tgl*> toggles) {
    for (const auto* t : toggles) {
        if (platform::Toggle* toggle = t->get()) {
            toggle->set_is_on(false);
        }
    }
}

void turn_on(const cls_Pantalla_Settings::Tgl& t) {
    if (platform::Toggle* toggle = t.get()) {
        toggle->set_is_on(true);
    }
}

// Every toggle that is on in the group, in the order they joined; the last known name wins.
template <class T, class F>
void store_group(const cls_Pantalla_Settings::Group& group, T& field, F value_of) {
    // Without the group, or when no active name is known to value_of, the profile field keeps its
    // earlier value.
    const platform::ToggleGroup* g = group.get();
    if (g == nullptr) {
        return;
    }
    for (const std::string& name : g->active_toggle_names()) {
        if (const auto value = value_of(name)) {
            field = *value;
        }
    }
}

}  // namespace

void cls_Pantalla_Settings::bindings(platform::Bindings<cls_Pantalla_Settings>& b) {
    using C = cls_Pantalla_Settings;
    // The operation mtd_AjustarVolumen is bound to set_volume_text, which takes text; the float
    // method with that name is reached from the slider's listener.
    b.field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_objLoading", &C::g_objLoading)
        .field("g_Slr_Volumen", &C::g_Slr_Volumen)
        .field("g_tglg_Resolution", &C::g_tglg_Resolution)
        .field("g_tglg_Control", &C::g_tglg_Control)
        .field("g_tglg_Speedometer", &C::g_tglg_Speedometer)
        .field("g_tglg_Idioma", &C::g_tglg_Idioma)
        .field("g_tgl_Resolution_800x480", &C::g_tgl_Resolution_800x480)
        .field("g_tgl_Resolution_1024x600", &C::g_tgl_Resolution_1024x600)
        .field("g_tgl_Resolution_1280x720", &C::g_tgl_Resolution_1280x720)
        .field("g_tgl_Control_Acelerometro", &C::g_tgl_Control_Acelerometro)
        .field("g_tgl_Control_Joystick", &C::g_tgl_Control_Joystick)
        .field("g_tgl_Control_Flechas", &C::g_tgl_Control_Flechas)
        .field("g_tgl_Control_Gamepad", &C::g_tgl_Control_Gamepad)
        .field("g_tgl_Velocimetro_KPH", &C::g_tgl_Velocimetro_KPH)
        .field("g_tgl_Velocimetro_MPH", &C::g_tgl_Velocimetro_MPH)
        .field("g_tgl_Idioma_Ingles", &C::g_tgl_Idioma_Ingles)
        .field("g_tgl_Idioma_Español", &C::g_tgl_Idioma_Español)
        .field("g_tgl_OnOffShadowCarRbt", &C::g_tgl_OnOffShadowCarRbt)
        .field("keys_panel", &C::keys_panel)
        .field("keys_notice", &C::keys_notice)
        .field("keys_notice_text", &C::keys_notice_text)
        .operation("mtd_CargarConfiguracion", &C::mtd_CargarConfiguracion)
        .operation("mtd_AjustarVolumen", &C::set_volume_text)
        .operation("mtd_GuardarConfiguracion", &C::mtd_GuardarConfiguracion)
        .operation("mtd_BotonBack", &C::mtd_BotonBack)
        .operation("show_keys", &C::show_keys)
        .operation("hide_keys", &C::hide_keys)
        .operation("choose_key", &C::choose_key)
        .operation("reset_keys", &C::reset_keys)
        .operation("dismiss_keys_notice", &C::dismiss_keys_notice);
}

// The names must match the toggle objects exactly, including case. Renaming an object without
// changing this makes store_group ignore that choice, so the old resolution stays in the profile.
std::optional<enum_ResolucionPantalla> cls_Pantalla_Settings::resolution_of(const std::string& name) {
    if (name == "Toggle_800x480")
        return enum_ResolucionPantalla::_800x480;
    if (name == "Toggle_1024x600")
        return enum_ResolucionPantalla::_1024x600;
    if (name == "Toggle_1280x720")
        return enum_ResolucionPantalla::_1280x720;
    return std::nullopt;
}

std::optional<enum_TipoControl> cls_Pantalla_Settings::control_of(const std::string& name) {
    if (name == "Toggle_Acelerometro")
        return enum_TipoControl::ACELEROMETRO;
    if (name == "Toggle_Joystick")
        return enum_TipoControl::JOYSTICK;
    if (name == "Toggle_Flechas")
        return enum_TipoControl::FLECHAS;
    if (name == "Toggle_Gamepad")
        return enum_TipoControl::GAMEPAD;
    return std::nullopt;
}

std::optional<enum_TipoVelocidad> cls_Pantalla_Settings::speed_unit_of(const std::string& name) {
    if (name == "Toggle_Kph")
        return enum_TipoVelocidad::KPH;
    if (name == "Toggle_Mph")
        return enum_TipoVelocidad::MPH;
    return std::nullopt;
}

std::optional<enum_Idioma> cls_Pantalla_Settings::language_of(const std::string& name) {
    if (name == "Toggle_English")
        return enum_Idioma::INGLES;
    if (name == "Toggle_Spanish")
        return enum_Idioma::ESPAÑOL;
    return std::nullopt;
}

// Builds the key section first because closing the key panel, choosing or resetting keys, saving
// and Back use it without a null test.
void cls_Pantalla_Settings::on_create() {
    keys_ = std::make_unique<settings_keys::KeySection>(engine().input());
    screens::translate_scene(*this);
    if (platform::Slider* slider = g_Slr_Volumen.get()) {
        // Registered before on_start puts the stored volume on the slider, so that change can
        // reach the audio too.
        slider->add_listener([this](float value) { mtd_AjustarVolumen(value); });
    }
}

void cls_Pantalla_Settings::on_start() {
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
    mtd_CargarConfiguracion();
    show_key_texts();
}

void cls_Pantalla_Settings::on_update() {
    // True both when a key was taken and when the wait was called off; either way the prompt on
    // the button must be replaced.
    if (keys_ && keys_->take_key(engine().input())) {
        show_key_texts();
    }
}

void cls_Pantalla_Settings::show_keys() {
    screens::show(*this, keys_panel, true);
    show_key_texts();
}

void cls_Pantalla_Settings::hide_keys() {
    // on_update keeps polling whether or not the panel is visible, so a wait left open would take
    // the next key pressed elsewhere on the screen. Edits already made stay in the editor.
    keys_->cancel();
    screens::show(*this, keys_panel, false);
}

void cls_Pantalla_Settings::choose_key(const std::string& slot) {
    // A text that names no slot also ends an earlier wait, so the texts are redrawn whatever the
    // result.
    keys_->choose(slot);
    show_key_texts();
}

void cls_Pantalla_Settings::reset_keys() {
    // Ends the wait first; otherwise the next key pressed would overwrite one of the restored
    // defaults.
    keys_->cancel();
    keys_->editor().reset_to_defaults();
    show_key_texts();
}

void cls_Pantalla_Settings::dismiss_keys_notice() {
    screens::show(*this, keys_notice, false);
}

void cls_Pantalla_Settings::show_key_texts() {
    platform::SceneObject* panel = screens::object_of(*this, keys_panel);
    if (panel == nullptr || !keys_) {
        return;
    }
    for (const platform::Action action : keys_->editor().actions()) {
        // Rows and buttons are found by name: an action called throttle needs
        // "Window/Row_throttle" with children "Key0", "Key1" and so on, each holding a "Text"
        // object. A missing row or label is skipped and the others are still filled in.
        platform::SceneObject* row = panel->find("Window/Row_" + std::string(platform::action_name(action)));
        if (row == nullptr) {
            continue;
        }
        for (int slot = 0; slot < platform::KeyMap::slots; ++slot) {
            platform::SceneObject* button = row->find_child("Key" + std::to_string(slot));
            platform::SceneObject* text = button != nullptr ? button->find_child("Text") : nullptr;
            platform::TextLabel* label = text != nullptr ? text->get<platform::TextLabel>() : nullptr;
            if (label == nullptr) {
                continue;
            }
            const settings_keys::KeySlot here{action, slot};
            // With no wait in progress the optional is empty and equals no slot, so every button
            // shows its key.
            if (keys_->waiting_for() == here) {
                label->set_text(screens::tr("settings.keys.press"));
            } else {
                const std::string name = keys_->key_text(here);
                label->set_text(name.empty() ? "—" : name);
            }
        }
    }
}

void cls_Pantalla_Settings::mtd_CargarConfiguracion() {
    const auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    // The whole set is cleared before one is turned on, so no earlier choice stays lit. A stored
    // value outside the cases below turns none on.
    turn_off({&g_tgl_Resolution_800x480, &g_tgl_Resolution_1024x600, &g_tgl_Resolution_1280x720});
    switch (p.prd_SetResolution) {
        case enum_ResolucionPantalla::_800x480:
            turn_on(g_tgl_Resolution_800x480);
            break;
        case enum_ResolucionPantalla::_1024x600:
            turn_on(g_tgl_Resolution_1024x600);
            break;
        case enum_ResolucionPantalla::_1280x720:
            turn_on(g_tgl_Resolution_1280x720);
            break;
    }
    if (platform::Slider* slider = g_Slr_Volumen.get()) {
        slider->set_value(p.prd_Volumen);
    }
    turn_off({&g_tgl_Control_Acelerometro, &g_tgl_Control_Joystick, &g_tgl_Control_Flechas,
              &g_tgl_Control_Gamepad});
    switch (p.prd_TipoControl) {
        case enum_TipoControl::ACELEROMETRO:
            turn_on(g_tgl_Control_Acelerometro);
            break;
        case enum_TipoControl::JOYSTICK:
            turn_on(g_tgl_Control_Joystick);
            break;
        case enum_TipoControl::FLECHAS:
            turn_on(g_tgl_Control_Flechas);
            break;
        case enum_TipoControl::GAMEPAD:
            turn_on(g_tgl_Control_Gamepad);
            break;
    }
    turn_off({&g_tgl_Velocimetro_KPH, &g_tgl_Velocimetro_MPH});
    // A two-way choice: a stored unit other than KPH shows as MPH, and in the same way a language
    // other than ESPAÑOL shows as English.
    turn_on(p.prd_Velocimetro == enum_TipoVelocidad::KPH ? g_tgl_Velocimetro_KPH : g_tgl_Velocimetro_MPH);
    turn_off({&g_tgl_Idioma_Ingles, &g_tgl_Idioma_Español});
    turn_on(p.prd_Idioma == enum_Idioma::ESPAÑOL ? g_tgl_Idioma_Español : g_tgl_Idioma_Ingles);
    if (platform::Toggle* sombras = g_tgl_OnOffShadowCarRbt.get()) {
        sombras->set_is_on(p.prd_Sombras_CarRbt_Activadas == 1);
    }
}

void cls_Pantalla_Settings::mtd_AjustarVolumen(float flt_pValor) {
    engine().services().audio().set_master_volume(flt_pValor);
}

void cls_Pantalla_Settings::set_volume_text(const std::string& value) {
    char* end = nullptr;
    const float v = std::strtof(value.c_str(), &end);
    // strtof leaves end at the start when it reads no number, and the volume then stays as it is.
    // Trailing text is ignored, so "0.5x" counts as 0.5.
    if (end == value.c_str()) {
        return;
    }
    // Going through the slider keeps its handle and the audio level in step; the direct call
    // serves a scene without one.
    if (platform::Slider* slider = g_Slr_Volumen.get()) {
        slider->set_value(v);  // its listener sets the volume
    } else {
        mtd_AjustarVolumen(v);
    }
}

void cls_Pantalla_Settings::mtd_GuardarConfiguracion() {
    auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    store_group(g_tglg_Resolution, p.prd_SetResolution, resolution_of);
    // Read from the audio service, not the slider, so the level is stored even when the scene has
    // no slider.
    p.prd_Volumen = engine().services().audio().master_volume();
    store_group(g_tglg_Control, p.prd_TipoControl, control_of);
    store_group(g_tglg_Speedometer, p.prd_Velocimetro, speed_unit_of);
    store_group(g_tglg_Idioma, p.prd_Idioma, language_of);
    const platform::Toggle* sombras = g_tgl_OnOffShadowCarRbt.get();
    // Unlike the groups above, a missing toggle does not keep the old value: it stores 0.
    p.prd_Sombras_CarRbt_Activadas = (sombras != nullptr && sombras->is_on()) ? 1 : 0;
    // Comes before the keys are saved, so a failure there cannot hold back the profile update.
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    // Needs the new language already in the profile, so it must stay after the store_group calls.
    screens::apply_profile_language();
    keys_->cancel();
    try {
        // Untouched keys are not written: a settings file that cannot be written then costs nothing.
        if (keys_->editor().changed()) {
            keys_->editor().save();
        }
    } catch (const platform::SettingsError& e) {
        // The other settings are kept; the player stays to see that the keys were not.
        screens::set_text(keys_notice_text, screens::tr_format("settings.keys.save_failed", {e.what()}));
        screens::show(*this, keys_notice, true);
        // Leaving through mtd_BotonBack would discard the edited keys; returning here keeps them,
        // so the player can try to save again.
        return;
    }
    mtd_BotonBack();
}

// Serves both the Back button and the end of a successful save. Because it discards the editor's
// changes, saving must call it only after save() has returned.
void cls_Pantalla_Settings::mtd_BotonBack() {
    keys_->cancel();
    keys_->editor().discard();
    // The screen to return to is read from shared state; parent_or_main gets that name to pick the
    // target.
    screens::load_with_overlay(
        *this, g_objLoading, screens::parent_or_main(cls_ControlGeneral::g_str_ScreenSettings_PantallaPadre));
}
