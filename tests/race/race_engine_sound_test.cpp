// A race of the shipped content, headless but with the windowed backend's mixer (no sound card):
// the player's engine is found and voiced from its engine-sound component, as in a real run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "content/race_scenes/race_scene.h"
#include "race_fixture.h"
#include "platform/audio/engine_sound.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_audio_mixer.h"
#include "race/MobileInputGet.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/vehicle_ports.h"
#include "race/port_ref.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using namespace race_test;

namespace {

// The headless clock and pictures, with the mixer the window would make.
class HeadlessConMezclador final : public platform::Backend {
  public:
    // Keeps the name and the headless answer of the plain headless backend, so code that asks for
    // either sees no difference. Only the mixer is replaced.
    std::string_view name() const override { return "headless"; }
    bool headless() const override { return true; }
    // This and the calls below pass straight to the wrapped backend, so timing, input and drawing
    // are its own.
    double next_frame_seconds(platform::Engine& e) override { return base_.next_frame_seconds(e); }
    void poll_input(platform::Engine& e) override { base_.poll_input(e); }
    void draw_world(platform::Engine& e) override { base_.draw_world(e); }
    void draw_ui(platform::Engine& e) override { base_.draw_ui(e); }
    void present(platform::Engine& e) override { base_.present(e); }
    void save_screenshot(platform::Engine& e, const std::filesystem::path& p) override {
        base_.save_screenshot(e, p);
    }
    // The engine gets its mixer from the backend, which makes this the one place where the real
    // mixer can be slipped into a headless run.
    std::unique_ptr<platform::AudioMixer> create_mixer() override {
        return std::make_unique<platform::sdl::SdlAudioMixer>(false);
    }

  private:
    platform::HeadlessBackend base_;
};

}  // namespace

TEST_F(CarreraTest, ThePlayersEngineIsVoicedFromItsEngineSoundThroughTheRace) {
    // A separate engine, not the fixture's motor_, because the mixer comes with the backend an
    // engine is built on.
    platform::Engine motor(std::make_unique<HeadlessConMezclador>());
    motor.services().device().set_persistent_data_path(carpeta_);
    motor.services().device().set_unique_identifier("device-race");
    // Points the rules at this engine's services, and must come before the user information is
    // loaded below.
    cls_LogicaNegocio::bind_platform(motor.services());
    // The cast gives null if the engine holds another kind of mixer, and the test then stops
    // before using it.
    auto* mezclador = dynamic_cast<platform::sdl::SdlAudioMixer*>(&motor.audio());
    ASSERT_NE(mezclador, nullptr);
    // Set up as the race command does, then driven frame by frame to watch the mixer.
    content::register_race_content(motor);
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    const auto eventos =
        cls_LogicaNegocio::mtd_Obtener_Eventos("E-B1_001a1", cls_LogicaNegocio::enum_CmdBusqueda::ID);
    ASSERT_FALSE(eventos.empty());
    cls_ControlGeneral::g_objEventoActual = eventos.front();
    cls_ControlGeneral::g_str_CodEventoActual = "E-B1_001a1";
    cls_ControlGeneral::prd_TipoJuegoSeleccionado = cls_ControlGeneral::enum_TipoJuegoSeleccionado::EVENTOS;
    motor.load_scene_now(eventos.front().prd_cod_circuito);

    int cuadros_con_sonido = 0;
    int cuadros_con_voz = 0;
    float rpm_maxima = 0.0f;
    float volumen_maximo = 0.0f;
    bool al_volante = false;
    // At 30 frames a second 450 frames are 15 seconds, enough for the start sequence and a short
    // stretch of driving.
    for (int cuadro = 0; cuadro < 450; ++cuadro) {
        motor.run_frame();
        // The flag makes the handover happen once, on the first frame after the race has started.
        if (!al_volante && cls_LogicaPrincipalEscena::g_bol_CarreraIniciada) {
            // From "GO!" the artificial driver takes the wheel and revs the engine.
            platform::SceneObject* carro =
                cls_LogicaNegocio::object_of_ref(motor, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
            ASSERT_NE(carro, nullptr);
            // Both of the player's inputs are switched off before the driver starts, so that they
            // do not compete with it for the controls.
            enable_port(carro->find_in_children<port::KeyboardInputPort>(true), false);
            if (auto* movil = carro->find_in_children<MobileInputGet>(true)) {
                movil->set_enabled(false);
            }
            auto* piloto = carro->find_in_children<port::AiDriverPort>(true);
            ASSERT_NE(piloto, nullptr);
            piloto->set_driving(true);
            al_volante = true;
        }
        const auto sonidos = motor.scene().find_components<platform::EngineSound>();
        // Frames without an engine sound are skipped, not failed. The counters checked after the
        // loop keep the test from passing when every frame was skipped.
        if (sonidos.empty()) {
            continue;
        }
        ++cuadros_con_sonido;
        ASSERT_EQ(sonidos.size(), 1u) << "only the player's car carries an engine sound";
        const platform::EngineSound& s = *sonidos.front();
        const platform::sdl::VoiceId voz = mezclador->engine_voice(s.owner().handle());
        // Voice 0 means no voice. A disabled sound must have none and an enabled one must have
        // one, in every frame.
        if (!s.is_active_and_enabled()) {
            EXPECT_EQ(voz, 0u) << "a switched-off engine sound is not heard (frame " << cuadro << ")";
            continue;
        }
        ASSERT_NE(voz, 0u) << "frame " << cuadro;
        ++cuadros_con_voz;
        const platform::sdl::EngineSynth* sintetizador = mezclador->mixer().engine(voz);
        ASSERT_NE(sintetizador, nullptr);
        // The mixer runs at the end of the frame, so it holds what the bridge wrote in it.
        EXPECT_FLOAT_EQ(sintetizador->inputs().engine_rpm, s.engine_rpm) << "frame " << cuadro;
        EXPECT_FLOAT_EQ(sintetizador->inputs().master_volume, s.master_volume) << "frame " << cuadro;
        EXPECT_FLOAT_EQ(sintetizador->rpm_limit(), s.rpm_limit);
        // The peaks over the whole run are kept, because single frames may be idling or muted.
        rpm_maxima = std::max(rpm_maxima, sintetizador->inputs().engine_rpm);
        volumen_maximo = std::max(volumen_maximo, sintetizador->inputs().master_volume);
    }
    EXPECT_TRUE(al_volante) << "the race never started";
    EXPECT_GT(cuadros_con_sonido, 0) << "the race scene has the player's engine sound";
    EXPECT_GT(cuadros_con_voz, 0) << "the player's engine was never voiced";
    EXPECT_GT(rpm_maxima, 2000.0f) << "the artificial driver revs the engine past idle";
    // A peak of 1 shows that full volume was reached at some point after the start sequence or
    // during it, and never exceeded.
    EXPECT_FLOAT_EQ(volumen_maximo, 1.0f) << "the race un-mutes the player's engine";
}
