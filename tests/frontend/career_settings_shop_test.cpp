// Settings, the shop and about.
#include "career_fixture.h"
#include "frontend/settings/cls_Pantalla_Settings.h"
#include "frontend/shop/cls_Pantalla_Shop.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace {

using CG = cls_ControlGeneral;
using namespace circuito_settings;

class SettingsScreen : public CareerScreens {
  protected:
    // Looks the toggle up by the controller's field name. A missing object reads as off, so an
    // expected "off" alone does not prove that the toggle exists. An object that is found must
    // carry a Toggle, since it is used unchecked.
    bool on(const std::string& field) {
        platform::SceneObject* o = engine_.scene().find(driver_->field_path(field));
        return o != nullptr && o->get<platform::Toggle>()->is_on();
    }
};

// Checks both directions for each row: a stored profile must set the controls, then clicks on the
// controls must end up in a stored profile. Nothing is read back from the save before
// mtd_GuardarConfiguracion has run.
TEST_F(SettingsScreen, ControlsShowTheProfileAndSavingStoresThem) {
    struct Caso {
        enum_ResolucionPantalla resolution;
        enum_TipoControl control;
        enum_TipoVelocidad speed;
        enum_Idioma language;
        std::int16_t shadows;
        const char* resolution_toggle;
        const char* control_toggle;
        const char* speed_toggle;
        const char* language_toggle;
    };
    // Four rows let each of the four control types appear once; the three resolutions, two speed
    // units, two languages and both shadow values are spread over the same rows.
    const Caso casos[] = {
        {enum_ResolucionPantalla::_800x480, enum_TipoControl::JOYSTICK, enum_TipoVelocidad::KPH,
         enum_Idioma::ESPAÑOL, 0, "g_tgl_Resolution_800x480", "g_tgl_Control_Joystick",
         "g_tgl_Velocimetro_KPH", "g_tgl_Idioma_Español"},
        {enum_ResolucionPantalla::_1024x600, enum_TipoControl::FLECHAS, enum_TipoVelocidad::MPH,
         enum_Idioma::INGLES, 1, "g_tgl_Resolution_1024x600", "g_tgl_Control_Flechas",
         "g_tgl_Velocimetro_MPH", "g_tgl_Idioma_Ingles"},
        {enum_ResolucionPantalla::_1280x720, enum_TipoControl::GAMEPAD, enum_TipoVelocidad::MPH,
         enum_Idioma::INGLES, 1, "g_tgl_Resolution_1280x720", "g_tgl_Control_Gamepad",
         "g_tgl_Velocimetro_MPH", "g_tgl_Idioma_Ingles"},
        {enum_ResolucionPantalla::_1280x720, enum_TipoControl::ACELEROMETRO, enum_TipoVelocidad::KPH,
         enum_Idioma::INGLES, 0, "g_tgl_Resolution_1280x720", "g_tgl_Control_Acelerometro",
         "g_tgl_Velocimetro_KPH", "g_tgl_Idioma_Ingles"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.control_toggle);
        // Shown: the profile's values.
        auto p = new_profile();
        p.prd_SetResolution = c.resolution;
        p.prd_TipoControl = c.control;
        p.prd_Velocimetro = c.speed;
        p.prd_Idioma = c.language;
        p.prd_Sombras_CarRbt_Activadas = c.shadows;
        // Differs from the 0.25 used in the second half, so a volume left over from here cannot
        // pass there.
        p.prd_Volumen = 0.4f;
        store(p);
        open("screen_Settings");
        for (const char* f : {c.resolution_toggle, c.control_toggle, c.speed_toggle, c.language_toggle}) {
            EXPECT_TRUE(on(f)) << f;
        }
        EXPECT_EQ(on("g_tgl_OnOffShadowCarRbt"), c.shadows == 1);
        EXPECT_FLOAT_EQ(
            engine_.scene().find(driver_->field_path("g_Slr_Volumen"))->get<platform::Slider>()->value(),
            0.4f);

        // Stored: the other way round, through clicks on the toggles and the slider.
        store(new_profile());
        // Opened again on a new profile, so the choices stored for the first half cannot satisfy
        // the checks after saving.
        open("screen_Settings");
        driver_->toggle_field(c.resolution_toggle, true);
        driver_->toggle_field(c.control_toggle, true);
        driver_->toggle_field(c.speed_toggle, true);
        driver_->toggle_field(c.language_toggle, true);
        driver_->toggle_field("g_tgl_OnOffShadowCarRbt", c.shadows == 1);
        driver_->slider_field("g_Slr_Volumen", 0.25f);
        // Read before saving: the slider acts on the audio service directly, and the profile only
        // follows with the save below.
        EXPECT_FLOAT_EQ(engine_.services().audio().master_volume(), 0.25f)
            << "the slider sets the volume at once";
        driver_->press_operation("mtd_GuardarConfiguracion", nullptr);
        const auto s = saved();
        EXPECT_EQ(s.prd_SetResolution, c.resolution);
        EXPECT_EQ(s.prd_TipoControl, c.control);
        EXPECT_EQ(s.prd_Velocimetro, c.speed);
        EXPECT_EQ(s.prd_Idioma, c.language);
        EXPECT_EQ(s.prd_Sombras_CarRbt_Activadas, c.shadows);
        EXPECT_FLOAT_EQ(s.prd_Volumen, 0.25f);
        // Saving also switches the string service, so the language choice takes effect without a
        // restart: ESPAÑOL gives "es", INGLES gives "en".
        EXPECT_EQ(engine_.services().strings().language(), c.language == enum_Idioma::ESPAÑOL ? "es" : "en");
    }
}

// The choice is read from the name of the toggle's object, so these names are part of the save
// logic and not mere labels.
TEST_F(SettingsScreen, ToggleNamesGiveTheStoredValues) {
    EXPECT_EQ(cls_Pantalla_Settings::resolution_of("Toggle_1024x600"), enum_ResolucionPantalla::_1024x600);
    EXPECT_EQ(cls_Pantalla_Settings::control_of("Toggle_Flechas"), enum_TipoControl::FLECHAS);
    EXPECT_EQ(cls_Pantalla_Settings::speed_unit_of("Toggle_Kph"), enum_TipoVelocidad::KPH);
    EXPECT_EQ(cls_Pantalla_Settings::language_of("Toggle_Spanish"), enum_Idioma::ESPAÑOL);
    // Only an exact match counts: an empty name, a lower-case k, a trailing space or an extra
    // digit gives no value instead of the nearest choice.
    for (const char* other : {"", "Toggle_kph", "Toggle_1280x720 ", "Toggle_English2"}) {
        EXPECT_FALSE(cls_Pantalla_Settings::resolution_of(other).has_value()) << other;
        EXPECT_FALSE(cls_Pantalla_Settings::speed_unit_of(other).has_value()) << other;
        EXPECT_FALSE(cls_Pantalla_Settings::language_of(other).has_value()) << other;
    }
    // The layout's toggle objects carry those names.
    store(new_profile());
    open("screen_Settings");
    for (const char* name : {"Toggle_800x480", "Toggle_1024x600", "Toggle_1280x720", "Toggle_Acelerometro",
                             "Toggle_Joystick", "Toggle_Flechas", "Toggle_Gamepad", "Toggle_Kph",
                             "Toggle_Mph", "Toggle_English", "Toggle_Spanish"}) {
        bool found = false;
        // Goes through the toggles of the built scene by object name, so renaming one in the
        // layout fails here instead of quietly yielding no value in the functions above.
        for (auto* t : engine_.scene().find_components<platform::Toggle>(true)) {
            found = found || t->owner().name() == name;
        }
        EXPECT_TRUE(found) << name;
    }
}

// Covers Back on both screens, then the one effect that outlasts it: the slider has already
// changed the audio volume, and leaving without saving neither stores nor undoes that.
TEST_F(SettingsScreen, BackReturnsToTheParentAndKeepsTheSliderVolumeUnsaved) {
    struct Caso {
        const char* parent;
        const char* back_to;
    };
    // Only the events and main screens are accepted as parents. An empty name or another screen,
    // such as the shop, falls back to the main screen.
    const Caso casos[] = {{"screen_Eventos", "screen_Eventos"},
                          {"screen_Principal", "screen_Principal"},
                          {"", "screen_Principal"},
                          {"screen_Shop", "screen_Principal"}};
    auto p = new_profile();
    p.prd_Volumen = 0.8f;
    store(p);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.parent);
        for (const char* screen : {"screen_Settings", "screen_About"}) {
            SCOPED_TRACE(screen);
            // Each screen keeps its parent in a static of its own; both are set so that the same
            // row serves the two screens.
            CG::g_str_ScreenSettings_PantallaPadre = c.parent;
            CG::g_str_ScreenAbout_PantallaPadre = c.parent;
            open(screen);
            if (std::string(screen) == "screen_Settings") {
                // Moves the slider away from the saved 0.8 on each settings visit; without that,
                // the check after the loop would prove nothing.
                driver_->slider_field("g_Slr_Volumen", 0.0f);
            } else {
                EXPECT_EQ(field_text("g_lblVersion"), "v. 1.1.F");
            }
            driver_->press_operation("mtd_BotonBack", nullptr);
            // Back only asks for the scene; the change is there after the next frame.
            engine_.run_frame();
            EXPECT_EQ(scene(), c.back_to);
        }
    }
    EXPECT_FLOAT_EQ(saved().prd_Volumen, 0.8f) << "Back stores nothing";
    CG::g_str_ScreenSettings_PantallaPadre = "screen_Eventos";
    open("screen_Settings");
    driver_->slider_field("g_Slr_Volumen", 0.0f);
    driver_->press_operation("mtd_BotonBack", nullptr);
    engine_.run_frame();
    EXPECT_EQ(engine_.services().audio().master_volume(), 0.0f) << "the game stays silent";
    upload_answer_ = Conexion::SI_HAY;
    open("screen_Principal", 4);
    EXPECT_FLOAT_EQ(engine_.services().audio().master_volume(), 0.8f)
        << "the main screen restores the saved volume";
}

// Buying takes two steps: mtd_Comprar names the pack and opens the window, and mtd_Accion_Comprar
// grants the coins. The second step gets no pack, so it depends on the first having run.
TEST_F(CareerScreens, ShopPacksAfterAConfirmation) {
    struct Caso {
        const char* pack;
        int coins;
    };
    const Caso casos[] = {{"uno", 5000000}, {"dos", 10000000}, {"tres", 20000000}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pack);
        store(new_profile());
        open("screen_Shop");
        // The operation takes its argument by pointer, so the name needs a std::string that
        // outlives the presses; operations without an argument get nullptr.
        const std::string pack = c.pack;
        driver_->press_operation("mtd_Comprar", &pack);
        EXPECT_TRUE(field_active("g_obj_Ventana_AccionCompra"));
        driver_->press_operation("mtd_CerrarVentana_Comprar", nullptr);
        EXPECT_FALSE(field_active("g_obj_Ventana_AccionCompra"));
        EXPECT_EQ(saved().prd_bolivares, 80000) << "closing the window grants nothing";
        // The pack is chosen anew after the cancelled try, then confirmed. For "uno" the profile
        // goes from 80000 to 5080000, and the main screen follows one frame later.
        driver_->press_operation("mtd_Comprar", &pack);
        driver_->press_operation("mtd_Accion_Comprar", nullptr);
        EXPECT_EQ(saved().prd_bolivares, 80000 + c.coins);
        engine_.run_frame();
        EXPECT_EQ(scene(), "screen_Principal");
    }
    // A pack name that is not known is worth 0 coins, and the match minds upper and lower case, so
    // "Uno" is not "uno".
    EXPECT_EQ(cls_Pantalla_Shop::pack_coins("cuatro"), 0);
    EXPECT_EQ(cls_Pantalla_Shop::pack_coins("Uno"), 0);
}

}  // namespace
