/*
 * Gives each test a headless engine with its own save folder, a fixed date and the game's static
 * state put back to its start values. SetUp binds the services, registers resources and scenes and
 * creates the driver; TearDown undoes what would outlive the test. A test usually writes a profile
 * with store(), shows a screen with open(), presses operations through the driver, and reads the
 * result from the screen's fields or, with saved(), from the file.
 */
#pragma once
// The career screens built from their layout files in a headless engine of the test's own, with a
// fresh data folder, a pinned date and the upload answered by a double.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "content/layout/screen_layout.h"
#include "content/pictures/career_pictures.h"
#include "content/screens/behaviour_types.h"
#include "content/screens/menu_music.h"
#include "content/ui_kit/ui_kit.h"
#include "frontend/main_screen/cls_Menu_PantallaPrincipal.h"
#include "persistence/cls_Persistencia.h"
#include "platform/automation/automation_driver.h"
#include "platform/engine.h"
#include "platform/format/culture.h"
#include "platform/ui/image.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

// Much of the game's state is static and outlives a fixture object, so a new static that tests
// change needs its reset in both SetUp and TearDown.
class CareerScreens : public ::testing::Test {
  protected:
    using Conexion = cls_ControlGeneral::enum_HayConexInternet;

    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps test processes running at the same time out of each other's save
        // files.
        dir_ = std::filesystem::temp_directory_path() / ("circuito-career-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        auto& services = engine_.services();
        services.device().set_persistent_data_path(dir_);
        services.device().set_unique_identifier("device-77");
        // Tests on the daily prize compare with this date, written "23-12-2026" in the profile.
        services.device().set_today({2026, 12, 23});
        cls_LogicaNegocio::bind_platform(services);
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        cls_Menu_PantallaPrincipal::reset_run_state();
        // The starter is static and its lambda holds this, so it must be cleared before the
        // fixture is destroyed.
        cls_Menu_PantallaPrincipal::upload_starter = [this](platform::Services&, const auto&, auto&) {
            return answer_upload();
        };
        content::ui_kit::register_resources(engine_);
        content::register_menu_music(engine_);
        content::register_career_content(engine_);
        content::register_behaviour_types(types_);
        layout_services_ = content::game_layout_services(types_);
        layout_services_.text_for_key = [this](std::string_view key) {
            return engine_.services().strings().text(key);
        };
        for (const char* scene :
             {"screen_Principal", "screen_Eventos", "screen_FreeRace", "screen_FinalCarrera",
              "screen_EstadoMantenimiento", "screen_EstadoFinalVideoPublicidad", "screen_Settings",
              "screen_About", "screen_Shop"}) {
            auto layout = std::make_unique<content::ScreenLayout>(
                content::ScreenLayout::load(std::filesystem::path(CIRCUITO_SOURCE_DIR) / "assets/screens" /
                                            (std::string(scene) + ".json")));
            // Moving the unique_ptr into the map changes the owner but not the layout's address,
            // so this pointer stays good for the scene builder.
            const content::ScreenLayout* kept = layout.get();
            layouts_[scene] = std::move(layout);
            // The layout is read from its file once, here, and built anew each time the scene is
            // loaded.
            engine_.scenes().register_scene(
                scene, [this, kept](platform::Scene& s) { kept->build(s, layout_services_); });
        }
        // The screens of other areas, as empty scenes: only the move to them is looked at here.
        for (const char* scene : {"screen_VistaCarro", "screen_VerAds", "screen_MercadoCarro"}) {
            engine_.scenes().register_scene(scene, [](platform::Scene&) {});
        }
        driver_ = std::make_unique<platform::AutomationDriver>(engine_);
        driver_->set_behaviour_types(&types_);
    }

    void TearDown() override {
        engine_.load_scene_now("screen_VistaCarro");  // the screens go before the services do
        // Drops the lambda that holds this fixture, which the next test would otherwise find in
        // the static.
        cls_Menu_PantallaPrincipal::upload_starter = nullptr;
        cls_Menu_PantallaPrincipal::reset_run_state();
        cls_LogicaNegocio::unbind_platform();
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so a folder that
        // can't be removed does not fail the test.
        std::filesystem::remove_all(dir_, ignored);
    }

    // The upload double: the outcome the test chose, one frame later.
    platform::Routine answer_upload() {
        // Counted before the wait, so a test can see that an upload began while it is still
        // unanswered. The answer is read after the wait and can be changed until then.
        ++uploads_;
        co_await platform::next_frame();
        cls_ControlGeneral::g_HayConexInternet = upload_answer_;
    }

    // Opens a screen and runs its first frames. Other screens take the profile as the main screen
    // loaded it: here it is read from the save file first.
    void open(const std::string& scene, int frames = 2) {
        // This replaces the profile in memory, so a change that was not saved is lost when another
        // screen is opened.
        if (scene != "screen_Principal") {
            cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
        }
        engine_.load_scene_now(scene);
        engine_.run_frames(frames);
    }

    // A player with 80000 in money and no history. The lists for cars, events and upgrades are
    // present but empty, so tests can add to them through the optional without creating them
    // first.
    static cls_GeneralDataModel::cls_Jugador_InfoUsuario new_profile() {
        cls_GeneralDataModel::cls_Jugador_InfoUsuario p;
        p.prd_id = "device-77";
        p.prd_email = "--not user--";
        p.prd_nombre = "--not user--";
        p.prd_bolivares = 80000;
        p.prd_nivel_actual = 1;
        p.prd_CodCarroSeleccionado = "";
        p.prd_BodyKit_Comprados.emplace();
        p.prd_SetResolution = circuito_settings::enum_ResolucionPantalla::_1280x720;
        p.prd_Volumen = 1.0f;
        p.prd_Velocimetro = circuito_settings::enum_TipoVelocidad::MPH;
        p.prd_Sombras_CarRbt_Activadas = 1;
        p.prd_VehiculosObtenidos.emplace();
        p.prd_EventosJugados.emplace();
        p.prd_UpgCusComprados.emplace();
        p.prd_AvisarNuevasCaracteristicas = "NO";
        return p;
    }
    void store(const cls_GeneralDataModel::cls_Jugador_InfoUsuario& p) {
        // Writes the file alone. The profile in memory stays as it was until a screen is opened.
        cls_Persistencia(dir_).mtd_Actualizar_InfoUsuario(p);
    }
    cls_GeneralDataModel::cls_Jugador_InfoUsuario saved() const {
        // Reads the file again at each call, so it shows what was really written and not what the
        // game holds in memory.
        return cls_Persistencia(dir_).mtd_Obtener_InfoUsuario().value();
    }
    static cls_GeneralDataModel::cls_Jugador_InfoUsuario& profile() {
        return cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    }
    // A passed result with a time of 01:10, which is 70 seconds. Tests that need a failed one
    // change prd_EventoSuperado afterwards.
    static cls_GeneralDataModel::cls_Jugador_EventosJugados record(const std::string& event, int position) {
        cls_GeneralDataModel::cls_Jugador_EventosJugados r;
        r.prd_cod_temporada = "T001";
        r.prd_cod_evento = event;
        r.prd_posicion = position;
        r.prd_mejor_tiempo = "01:10";
        r.prd_mayor_valor_tiempo_numerico = 70;
        r.prd_EventoSuperado = true;
        return r;
    }

    // Turns the driver's check, which throws, into a value to compare. Each AutomationError reads
    // as false, while other exceptions still end the test.
    bool field_active(const std::string& field) {
        try {
            driver_->expect_field_active(field, true);
            return true;
        } catch (const platform::AutomationError&) {
            return false;
        }
    }
    std::string field_text(const std::string& field) { return driver_->text(driver_->field_path(field)); }
    std::string scene() const { return engine_.scene().name(); }
    platform::SceneObject* find(const std::string& path) { return engine_.scene().find(path); }

    std::filesystem::path dir_;
    platform::Engine engine_{std::make_unique<platform::HeadlessBackend>()};
    platform::BehaviourTypes types_;
    content::LayoutServices layout_services_;
    // Owns the layouts that the scene builders point to. An entry must not be replaced or removed
    // while its scene can still be loaded.
    std::map<std::string, std::unique_ptr<content::ScreenLayout>> layouts_;
    std::unique_ptr<platform::AutomationDriver> driver_;
    // Uploads succeed unless the test sets another outcome before the double has finished its
    // frame.
    Conexion upload_answer_ = Conexion::SI_HAY;
    int uploads_ = 0;
};
