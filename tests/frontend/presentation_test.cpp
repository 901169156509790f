/*
 * Drives the small presentation components frame by frame on an engine with a headless backend, so
 * no window is needed. A test typically adds one component to a scene object, steps the engine,
 * and reads the result back from the object's rotation or position, a panel's opacity, a camera or
 * the GUI's labels. Simulated time moves by the backend's fixed frame duration, which is why
 * expected values are plain arithmetic on frame counts. Pointer and touch input is written into
 * the engine's input object before the frame that has to react to it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "frontend/presentation/PinchZoom.h"
#include "frontend/presentation/cls_EfectoFade.h"
#include "frontend/presentation/cls_GiradorDeObjetos.h"
#include "frontend/presentation/cls_IconLoadingAnimation.h"
#include "frontend/presentation/cls_MostrarFPS.h"
#include "frontend/presentation/cls_RotateController.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/format/culture.h"
#include "platform/ui/panel_group.h"

namespace {

class PresentacionTest : public ::testing::Test {
  protected:
    // The pointer is dereferenced unchecked, which holds only while motor_ is built over a
    // HeadlessBackend as below.
    platform::HeadlessBackend& backend() { return *motor_.backend_as<platform::HeadlessBackend>(); }
    // Degrees of a rotation about any axis.
    static float grados(const glm::quat& q) { return glm::degrees(glm::angle(glm::normalize(q))); }

    // GoogleTest builds a new fixture for each test, so objects, input and a changed frame
    // duration never carry over from one test to the next.
    platform::Engine motor_{std::make_unique<platform::HeadlessBackend>()};
};

// ---- Fade -------------------------------------------------------------------------------------

TEST_F(PresentacionTest, FadeStartedAtZeroOpacityIsNonInteractiveAtOnce) {
    platform::SceneObject& panel = motor_.create_object("Panel");
    panel.add<platform::PanelGroup>().alpha = 0.0f;
    auto& fade = panel.add<cls_EfectoFade>();
    fade.mtd_FadePantalla();
    // No frame has run since the call, so the panel must be switched off inside mtd_FadePantalla
    // itself and not by a later step of the fade.
    EXPECT_FALSE(panel.get<platform::PanelGroup>()->interactable);
}

TEST_F(PresentacionTest, FadeTakesTwoSecondsFromOpaqueThenStopsTakingThePointer) {
    platform::SceneObject& panel = motor_.create_object("Panel");
    auto& grupo = panel.add<platform::PanelGroup>();
    auto& fade = panel.add<cls_EfectoFade>();
    motor_.run_frame();
    fade.mtd_FadePantalla();
    motor_.run_for(1.0);
    // Half of the two seconds leaves half the opacity. One frame of 1/30 s takes about 0.017, so
    // the tolerance allows for a fade that is one frame early or late.
    EXPECT_NEAR(grupo.alpha, 0.5f, 0.03f);
    EXPECT_TRUE(grupo.interactable);
    // At 1.9 s about 0.05 of opacity is left, some three frames' worth: the panel must take the
    // pointer right up to the end, not just while it is clearly visible.
    motor_.run_for(0.9);
    EXPECT_GT(grupo.alpha, 0.0f);
    EXPECT_TRUE(grupo.interactable);
    motor_.run_for(0.2);
    // Not an equality, because the last step may carry the opacity below zero.
    EXPECT_LE(grupo.alpha, 0.0f);
    EXPECT_FALSE(grupo.interactable);
    EXPECT_EQ(fade.running_routines(), 0u);
}

TEST_F(PresentacionTest, FadeWithoutPanelGroupNamesItsObject) {
    platform::SceneObject& panel = motor_.create_object("SinGrupo");
    auto& fade = panel.add<cls_EfectoFade>();
    try {
        fade.mtd_FadePantalla();
        // FAIL records the failure and returns without throwing, so the handler below cannot
        // swallow it.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("SinGrupo"), std::string::npos);
    }
}

// ---- Spinners ---------------------------------------------------------------------------------

struct CasoPaso {
    const char* nombre;
    float paso;         // seconds between steps
    double cuadro;      // frame duration
    // A range and not one number, because a step can only happen on a frame and rounding in the
    // summed time can cost one.
    int pasos_minimos;  // over 3 s
    int pasos_maximos;
};

class PasosDelIcono : public PresentacionTest, public ::testing::WithParamInterface<CasoPaso> {};

// One degree per step, so the icon's angle counts the steps it took.
TEST_P(PasosDelIcono, TurnsAtMostOncePerStep) {
    const CasoPaso& c = GetParam();
    backend().set_frame_seconds(c.cuadro);
    platform::SceneObject& icono = motor_.create_object("IconLoading");
    auto& giro = icono.add<cls_IconLoadingAnimation>();
    giro.g_flt_TimeStep = c.paso;
    giro.g_flt_OneStepAngle = 1.0f;
    motor_.run_for(3.0);
    // With one degree per step the total stays at 90 or less, far from a full turn, so the angle
    // can be read directly as a count.
    const float pasos = grados(icono.local_rotation());
    EXPECT_GE(pasos, c.pasos_minimos - 0.01f);
    EXPECT_LE(pasos, c.pasos_maximos + 0.01f);
    const glm::vec3 eje = glm::axis(icono.local_rotation());
    // The same rotation can be written with the axis reversed, so the sign is dropped: this checks
    // the axis and leaves the direction of the turn open.
    EXPECT_NEAR(std::abs(eje.z), 1.0f, 1e-4) << "turns about Z";
}

// In SlowFrames, 3 s is 15 frames of 0.2 s and a step of 0.25 s needs two of them, giving about 7
// steps. Carrying leftover time into the next step would give 12 and break the upper bound. The
// names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pasos, PasosDelIcono,
    ::testing::Values(
        // A step of 0.25 s with 30 frames a second: 12 steps in 3 s at most, one lost to rounding.
        CasoPaso{"StepLongerThanFrame", 0.25f, 1.0 / 30.0, 11, 12},
        // Steps shorter than a frame: once a frame, never more (90 frames, the first only starts).
        CasoPaso{"StepShorterThanFrame", 0.005f, 1.0 / 30.0, 88, 90},
        CasoPaso{"SlowFrames", 0.25f, 0.2, 7, 8}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(PresentacionTest, ConstantSpinnerTurnsPerFrameNotPerSecond) {
    for (double cuadro : {1.0 / 30.0, 1.0 / 10.0}) {
        backend().set_frame_seconds(cuadro);
        // A new object in each pass starts from no rotation. Six frames of 2.5 degrees make 15 at
        // either frame duration, whereas a speed per second would turn three times as far in the
        // slower pass.
        platform::SceneObject& o = motor_.create_object("Girador");
        o.add<cls_GiradorDeObjetos>().g_flt_AnguloRotacion = 2.5f;
        motor_.run_frames(6);
        EXPECT_NEAR(grados(o.local_rotation()), 15.0f, 1e-3) << cuadro;
        EXPECT_NEAR(std::abs(glm::axis(o.local_rotation()).y), 1.0f, 1e-4);
        o.destroy();
        motor_.run_frame();
    }
}

// ---- Drag to turn -----------------------------------------------------------------------------

class GiroArrastrando : public PresentacionTest {
  protected:
    void SetUp() override {
        base_ = &motor_.create_object("BaseCentral");
        // The car starts 2 units from the base along +X. espera_giro repeats this centre and this
        // offset as literals, so the positions here and there must change together.
        base_->set_world_position({1.0f, 0.0f, 1.0f});
        carro_ = &motor_.create_object("Carro");
        carro_->set_world_position({3.0f, 0.0f, 1.0f});
        platform::SceneObject& control = motor_.create_object("Control");
        giro_ = &control.add<cls_RotateController>();
        giro_->g_obj_ObjetoRotar = carro_->handle();
        giro_->g_obj_BaseCentral = base_->handle();
        motor_.run_frame();
        // Set before any press, since the drag is measured from where the pointer is when
        // mtd_OnMouseDown runs.
        motor_.input().set_pointer_position({400.0f, 300.0f});
    }

    // The car's heading turned by one frame at 90 degrees per second about +Y (sign 1) or -Y (-1).
    void espera_giro(float signo, int cuadros) {
        // Three degrees a frame, assuming the backend's default of 30 frames a second. One frame
        // with sign 1 takes the car from (3, 0, 1) to about (2.997, 0, 0.895).
        const float grados_esperados = signo * 90.0f * static_cast<float>(cuadros) / 30.0f;
        const glm::quat q = glm::angleAxis(glm::radians(grados_esperados), glm::vec3(0, 1, 0));
        const glm::vec3 esperada = glm::vec3(1, 0, 1) + q * glm::vec3(2, 0, 0);
        const glm::vec3 p = carro_->world_position();
        EXPECT_NEAR(p.x, esperada.x, 1e-3);
        EXPECT_NEAR(p.z, esperada.z, 1e-3);
        // The distance is checked apart from the position with a tighter tolerance: the car must
        // orbit the base without drifting in or out.
        EXPECT_NEAR(glm::distance(p, base_->world_position()), 2.0f, 1e-4);
    }

    // Plain pointers to objects that belong to motor_. It is a member of the base class, so it is
    // destroyed after them.
    platform::SceneObject* base_ = nullptr;
    platform::SceneObject* carro_ = nullptr;
    cls_RotateController* giro_ = nullptr;
};

TEST_F(GiroArrastrando, PointerDownTurnsAboutDownAxisAtOnce) {
    giro_->mtd_OnMouseDown();
    motor_.run_frame();
    EXPECT_TRUE(giro_->g_bol_IsRotating);
    EXPECT_FLOAT_EQ(giro_->g_vec3_Rotation.y, 0.0f);
    // The pointer has not moved since the press, yet the car turns already: no movement falls on
    // the negative side.
    espera_giro(-1.0f, 1);
}

struct CasoArrastre {
    const char* nombre;
    glm::vec2 movimiento;  // screen pixels, y down
    float signo;
};

class DireccionDelArrastre : public GiroArrastrando, public ::testing::WithParamInterface<CasoArrastre> {};

// Only the direction counts, not how far: a short and a long drag turn alike.
TEST_P(DireccionDelArrastre, DirectionPicksTheAxis) {
    const CasoArrastre& c = GetParam();
    // The press comes first so that the new position counts as a drag and not as the starting
    // point.
    giro_->mtd_OnMouseDown();
    motor_.input().set_pointer_position(glm::vec2(400.0f, 300.0f) + c.movimiento);
    motor_.run_frames(3);
    // The pointer moved once but the car turns in all three frames, 9 degrees in total, because
    // the offset from the press point remains.
    espera_giro(c.signo, 3);
    // The reference is still the press point, with y measured from the bottom of a 720-pixel
    // screen: 720 - 300 = 420.
    EXPECT_EQ(giro_->g_vec3_MouseReference, glm::vec3(400.0f, 720.0f - 300.0f, 0.0f));
}

// With y down, the cases fit the sign of x minus y: Up gives 0 + 40 and turns positive, Down gives
// -25. RightAndDownEven is the tie, 20 - 20 = 0, and goes to the negative side.
INSTANTIATE_TEST_SUITE_P(Arrastres, DireccionDelArrastre,
                         ::testing::Values(CasoArrastre{"Right", {12.0f, 0.0f}, 1.0f},
                                           CasoArrastre{"FarRight", {500.0f, 0.0f}, 1.0f},
                                           CasoArrastre{"Up", {0.0f, -40.0f}, 1.0f},
                                           CasoArrastre{"Left", {-30.0f, 0.0f}, -1.0f},
                                           CasoArrastre{"Down", {0.0f, 25.0f}, -1.0f},
                                           CasoArrastre{"RightAndDownEven", {20.0f, 20.0f}, -1.0f}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(GiroArrastrando, PointerUpStopsTurning) {
    giro_->mtd_OnMouseDown();
    motor_.run_frame();
    giro_->mtd_OnMouseUp();
    const glm::vec3 antes = carro_->world_position();
    motor_.run_frames(5);
    // Exact equality is meant: not even a tiny turn may happen after the release.
    EXPECT_EQ(carro_->world_position(), antes);
}

// ---- Pinch zoom -------------------------------------------------------------------------------

struct CasoPellizco {
    const char* nombre;
    float fov_inicial;
    float separacion;  // pixels each finger moved apart this frame (negative: together)
    float fov_esperado;
};

class Pellizco : public PresentacionTest, public ::testing::WithParamInterface<CasoPellizco> {};

TEST_P(Pellizco, FieldOfViewFollowsTheFingers) {
    const CasoPellizco& c = GetParam();
    platform::SceneObject& o = motor_.create_object("Camara");
    auto& camara = o.add<platform::Camera>();
    camara.fov_degrees = c.fov_inicial;
    o.add<PinchZoom>();
    motor_.run_frame();
    auto& toques = motor_.input().touches();
    // Each touch holds its present position and its movement this frame, so the fingers were 200
    // pixels apart before. In Apart they end 220 apart, and the 20 pixels gained take 10 degrees
    // off the field of view.
    toques = {platform::Touch{
                  1, {500.0f - c.separacion, 300.0f}, {-c.separacion, 0.0f}, platform::TouchPhase::moved},
              platform::Touch{
                  2, {700.0f + c.separacion, 300.0f}, {c.separacion, 0.0f}, platform::TouchPhase::moved}};
    motor_.run_frame();
    EXPECT_NEAR(camara.fov_degrees, c.fov_esperado, 1e-3);
}

// The clamped cases would pass the limits without them: 5 - 20 = -15 is held at 0.1, and 170 + 20
// = 190 at 179.9.
INSTANTIATE_TEST_SUITE_P(Casos, Pellizco,
                         ::testing::Values(CasoPellizco{"Apart", 60.0f, 10.0f, 50.0f},
                                           CasoPellizco{"Together", 60.0f, -10.0f, 70.0f},
                                           CasoPellizco{"ClampedLow", 5.0f, 20.0f, 0.1f},
                                           CasoPellizco{"ClampedHigh", 170.0f, -20.0f, 179.9f}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(PresentacionTest, PinchNeedsExactlyTwoTouches) {
    platform::SceneObject& o = motor_.create_object("Camara");
    auto& camara = o.add<platform::Camera>();
    o.add<PinchZoom>();
    motor_.run_frame();
    for (int n : {1, 3}) {
        auto& toques = motor_.input().touches();
        toques.clear();
        for (int i = 0; i < n; ++i) {
            // With three touches the first two close from 110 to 100 pixels apart, so code that
            // simply used the first two would change the field of view and fail here.
            toques.push_back({i, {100.0f * i, 0.0f}, {-10.0f * i, 0.0f}, platform::TouchPhase::moved});
        }
        motor_.run_frame();
        EXPECT_FLOAT_EQ(camara.fov_degrees, 60.0f) << n << " touches";
    }
}

TEST(PinchZoomLente, OrthographicSizeHasAFloor) {
    PinchZoom::Lente lente;
    lente.orthographic = true;
    lente.orthographic_size = 3.0f;
    // 3 + 2 * 0.25 = 3.5, so the last argument is the orthographic speed; using the 0.5 would give
    // 4. The field of view keeps its default.
    PinchZoom::apply(lente, 2.0f, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(lente.orthographic_size, 3.5f);
    EXPECT_FLOAT_EQ(lente.field_of_view, 60.0f);
    // 3.5 - 25 would be negative, so the floor of 0.1 applies.
    PinchZoom::apply(lente, -100.0f, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(lente.orthographic_size, 0.1f);
}

// ---- Frame-time read-out ----------------------------------------------------------------------

TEST_F(PresentacionTest, FrameTimeLabelIsSmoothedAndSizedToTheScreen) {
    platform::SceneObject& o = motor_.create_object("FPS");
    auto& fps = o.add<cls_MostrarFPS>();
    motor_.run_frame();  // after one frame: a tenth of the frame's duration
    // Each frame closes a tenth of the gap between the shown and the real duration. From zero, the
    // first frame gives 3.3 ms, which reads as 300 fps.
    EXPECT_NEAR(fps.deltaTime, 0.1f / 30.0f, 1e-6);
    ASSERT_EQ(motor_.gui().labels().size(), 1u);
    EXPECT_EQ(motor_.gui().labels()[0].text, "3.3 ms (300 fps)");

    // After this many frames the remaining gap, 0.9 to the power 201, is far too small to show in
    // the text.
    motor_.run_frames(200);
    const platform::GuiLabel& label = motor_.gui().labels().at(0);
    EXPECT_EQ(label.text, "33.3 ms (30 fps)");
    // The height and the font size are a fifteenth of the screen height: 720 / 15 = 48, and 480 /
    // 15 = 32 after the change of resolution below.
    EXPECT_EQ(label.rect, (platform::UiRect{0.0f, 0.0f, 1280.0f, 48.0f}));
    EXPECT_EQ(label.style.font_size, 48);
    EXPECT_EQ(label.style.alignment, platform::TextAnchor::upper_left);
    EXPECT_EQ(label.style.colour, glm::vec4(1.0f));

    motor_.services().screen().set_resolution(800, 480, true, 30);
    fps.color = {1.0f, 1.0f, 0.0f, 1.0f};
    motor_.run_frame();
    EXPECT_EQ(motor_.gui().labels().at(0).rect, (platform::UiRect{0.0f, 0.0f, 800.0f, 32.0f}));
    EXPECT_EQ(motor_.gui().labels().at(0).style.colour, fps.color);
}

TEST_F(PresentacionTest, FrameTimeTextFollowsCultureAndSurvivesAPause) {
    platform::SceneObject& o = motor_.create_object("FPS");
    auto& fps = o.add<cls_MostrarFPS>();
    // No frame runs in this test, so the value set by hand is not smoothed away before text()
    // reads it: 0.0125 s is 12.5 ms and 1 / 0.0125 is 80.
    fps.deltaTime = 0.0125f;
    motor_.services().culture() = platform::Culture("es-ES");
    EXPECT_EQ(fps.text(), "12,5 ms (80 fps)");
    fps.deltaTime = 0.0f;
    // A duration of zero makes the rate a division by zero, which has to come out as text and not
    // as a failure.
    EXPECT_EQ(fps.text(), "0,0 ms (Infinity fps)");
}

}  // namespace
