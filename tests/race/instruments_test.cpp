// The instrument panel (speed and rev bars, speed and gear texts) and the driving input by control
// type.
#include <gtest/gtest.h>

#include "race_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "race/MobileInputGet.h"
#include "race/obj_IndicadorValores.h"
#include "rules/cls_LogicaNegocio.h"

using namespace race_test;
using Velocimetro = cls_LogicaNegocio::enum_TipoVelocidad;
using Control = cls_LogicaNegocio::enum_TipoControl;

// The speed rows fit steps of a fourteenth of the top speed, with the result capped at 13. For 250
// a step is about 17.86: 17.8 lights none, 17.9 lights one, and 100 / 17.86 = 5.6 lights five. A
// negative speed or a top speed of 0 gives -1, no valid count.
TEST(Instrumentos, SegmentTables) {
    const std::tuple<float, float, int> velocidades[] = {
        {100.0f, 250.0f, 5}, {0.0f, 250.0f, 0},  {250.0f, 250.0f, 13}, {400.0f, 250.0f, 13},
        {17.8f, 250.0f, 0},  {17.9f, 250.0f, 1}, {-3.0f, 250.0f, -1},  {50.0f, 0.0f, -1}};
    for (auto [v, maxima, n] : velocidades) {
        EXPECT_EQ(obj_IndicadorValores::speed_segments(v, maxima), n) << v << " of " << maxima;
    }
    // The steps are uneven, so the rows sit on both sides of several limits. Exactly 5000 belongs
    // to no step and gives -1, as a negative value does; the panel test below shows that the bar
    // then keeps what it had.
    const std::pair<float, int> revoluciones[] = {{0.0f, 0},    {249.0f, 0},  {250.0f, 1},   {999.0f, 2},
                                                  {1000.0f, 3}, {2500.0f, 4}, {3999.0f, 5},  {4999.0f, 6},
                                                  {5001.0f, 7}, {9000.0f, 7}, {5000.0f, -1}, {-1.0f, -1}};
    for (auto [r, n] : revoluciones) {
        EXPECT_EQ(obj_IndicadorValores::rev_segments(r), n) << r;
    }
    // Index 0 is reverse and 1 neutral, so a forward gear reads one less than its index: 7 gives
    // "6".
    const std::pair<int, const char*> marchas[] = {{0, "R"}, {1, "N"}, {2, "1"}, {7, "6"}};
    for (auto [g, texto] : marchas) {
        EXPECT_EQ(obj_IndicadorValores::gear_text(g), texto) << g;
    }
}

// A car with fake vehicle, engine and gearbox, and a panel with 13 speed and 7 rev segments. Tests
// set the fakes, run a frame, and read the texts and the pictures of the segments.
class InstrumentosTest : public CarreraTest {
  protected:
    void SetUp() override {
        CarreraTest::SetUp();
        auto& carro = motor_.create_object("Vehiculo_User");
        vehiculo = &carro.add<FakeVehicle>();
        motor = &carro.create_child("engine").add<FakeEngineModel>();
        caja = &carro.create_child("transmission").add<FakeGearbox>();
        cls_ControlGeneral::g_objFisicoCarroSeleccionado =
            cls_LogicaNegocio::ref_of_object(carro);
        auto& panel = motor_.create_object("PanelVelocimetroRpm");
        indicador = &panel.add<obj_IndicadorValores>();
        indicador->txt_Velocidad = &panel.create_child("txt_Velocidad").add<platform::TextLabel>();
        indicador->txt_Rpm = &panel.create_child("txt_Rpm").add<platform::TextLabel>();
        // Each segment starts with the picture "?", which is neither of the bar's two. One the
        // panel did not paint is then caught in encendidos() instead of passing for unlit.
        for (std::size_t i = 0; i < 13; ++i) {
            indicador->img_Velocimetro[i] =
                &panel.create_child("v" + std::to_string(i)).add<platform::Image>("?");
        }
        for (std::size_t i = 0; i < 7; ++i) {
            indicador->img_Rpm[i] = &panel.create_child("r" + std::to_string(i)).add<platform::Image>("?");
        }
        // These two only carry the picture names that the panel gives to the segments, and
        // encendidos() compares against the same names.
        indicador->sprite_HudBar_off = &panel.create_child("off").add<platform::Image>("Hud/off");
        indicador->sprite_HudBar_on = &panel.create_child("on").add<platform::Image>("Hud/on");
    }

    // Counts the lit segments of either bar, and also checks that each has been painted and that
    // the lit ones run from the lowest up without a gap.
    template <std::size_t N>
    static int encendidos(const std::array<platform::ComponentRef<platform::Image>, N>& barra) {
        int n = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const std::string& p = barra[i]->picture;
            EXPECT_TRUE(p == "Hud/on" || p == "Hud/off") << "segment " << i << " shows " << p;
            if (p == "Hud/on") {
                // n is the number lit so far, so it equals i only while no unlit segment came
                // before. With 0, 1 and 3 lit, n is 2 when i is 3, and the check fails.
                EXPECT_EQ(static_cast<int>(i), n) << "lit segments are not the lowest ones";
                ++n;
            }
        }
        return n;
    }

    FakeVehicle* vehiculo = nullptr;
    FakeEngineModel* motor = nullptr;
    FakeGearbox* caja = nullptr;
    obj_IndicadorValores* indicador = nullptr;
};

// The unit changes only the text: 100 km/h is about 62.1 mph, shown as "062". The bar is worked
// out from the same road speed against the 250 km/h top speed, so it lights five in both cases.
TEST_F(InstrumentosTest, SpeedBarLightsTheSameAtTheSameRoadSpeedInEitherUnit) {
    cls_ControlGeneral::g_int_KmsHMaximo_CarroActual = 250;
    struct Caso {
        Velocimetro unidad;
        const char* texto;
    };
    const Caso casos[] = {{Velocimetro::KPH, "100"}, {Velocimetro::MPH, "062"}};
    for (const Caso& c : casos) {
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_Velocimetro = c.unidad;
        vehiculo->speed_ms = 100.0f / 3.6f;
        motor_.run_frame();
        EXPECT_EQ(indicador->txt_Velocidad->text(), c.texto);
        EXPECT_EQ(encendidos(indicador->img_Velocimetro), 5);
    }
}

// Zero lit segments here also means that all of them went from "?" to the unlit picture on the
// first frame.
TEST_F(InstrumentosTest, FirstFrameShowsEverySegmentUnlitAndTextsFollowTheCar) {
    motor_.run_frame();
    EXPECT_EQ(encendidos(indicador->img_Velocimetro), 0);
    EXPECT_EQ(encendidos(indicador->img_Rpm), 0);
    cls_ControlGeneral::g_int_KmsHMaximo_CarroActual = 200;
    cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_Velocimetro = Velocimetro::KPH;
    vehiculo->speed_ms = 2.0f;
    motor->rpm = 4999.0f;
    caja->gear_index = 0;
    motor_.run_frame();
    // 2 m/s is 7.2 km/h; the fraction does not show and the text is filled up to three digits.
    EXPECT_EQ(indicador->txt_Velocidad->text(), "007");
    // In spite of its name, txt_Rpm shows the gear; the engine speed appears only in the bar.
    EXPECT_EQ(indicador->txt_Rpm->text(), "R");
    EXPECT_EQ(encendidos(indicador->img_Rpm), 6);
    motor->rpm = 5000.0f;  // leaves the bar as it was
    motor_.run_frame();
    EXPECT_EQ(encendidos(indicador->img_Rpm), 6);
    motor->rpm = 5001.0f;
    caja->gear_index = 4;
    motor_.run_frame();
    EXPECT_EQ(encendidos(indicador->img_Rpm), 7);
    EXPECT_EQ(indicador->txt_Rpm->text(), "3");
}

class EntradaTest : public CarreraTest {
  protected:
    // Stores the control type in the user's settings and builds the car with all three steering
    // sources, whichever is in use. They are made before the first frame, so an input component
    // that looks for them then can find them.
    void preparar(Control control) {
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_TipoControl = control;
        auto& carro = motor_.create_object("Vehiculo_User");
        vehiculo = &carro.add<FakeVehicle>();
        entrada = &carro.create_child("input").add<MobileInputGet>();
        // The tilt flag is kept apart from the stored control type, so the two are set from the
        // same value to agree.
        entrada->useAccelerometer = control == Control::ACELEROMETRO;
        entrada->deltaFactor = 15.0f;
        botones = &motor_.create_object("TouchButtons").add<FakeTouchButtons>();
        joystick = &motor_.create_object("Volante").add<FakeJoystick>();
        motor_.run_frame();
    }
    // Runs a single fixed step by hand, because the change of tilt is measured from one step to
    // the next.
    void paso() { entrada->on_fixed_update(); }

    FakeVehicle* vehiculo = nullptr;
    MobileInputGet* entrada = nullptr;
    FakeTouchButtons* botones = nullptr;
    FakeJoystick* joystick = nullptr;
};

struct CasoControl {
    Control control;
    float esperado;
};

class EntradaPorControlTest : public EntradaTest, public ::testing::WithParamInterface<CasoControl> {};

// Tilt x 0.3 held still, joystick at -0.7, the arrow buttons at 0.5.
INSTANTIATE_TEST_SUITE_P(Controles, EntradaPorControlTest,
                         ::testing::Values(CasoControl{Control::ACELEROMETRO, 0.3f},
                                           CasoControl{Control::JOYSTICK, -0.7f},
                                           CasoControl{Control::FLECHAS, 0.5f}));

TEST_P(EntradaPorControlTest, SteeringComesFromTheSourceOfTheControlType) {
    // The three sources hold different values, 0.3, -0.7 and 0.5, so steering taken from the wrong
    // one cannot match.
    const CasoControl c = GetParam();
    preparar(c.control);
    motor_.input().set_tilt({0.3f, 0.0f, -0.9f});
    joystick->axis = -0.7f;
    botones->steering_value = 0.5f;
    botones->throttle_value = 0.8f;
    botones->brake_value = 0.1f;
    botones->handbrake_value = 1.0f;
    botones->boost_value = true;
    // The first step may still see the tilt as a change and add its share to the steering; the
    // second sees the same tilt and gives the plain 0.3.
    paso();
    paso();  // the tilt is still: no change on this step
    EXPECT_NEAR(vehiculo->steering, c.esperado, 1e-6);
    // Pedals, handbrake and boost come from the touch buttons under all three control types; only
    // the steering source differs.
    EXPECT_FLOAT_EQ(vehiculo->throttle, 0.8f);
    EXPECT_FLOAT_EQ(vehiculo->brake, 0.1f);
    EXPECT_FLOAT_EQ(vehiculo->handbrake, 1.0f);
    EXPECT_TRUE(vehiculo->boost);
}

// The tilt goes from 0 to 0.2, so the steering is 0.2 + 0.2 x 15 = 3.2 for that step. It is not
// held to 1 here, and it falls back to 0.2 as soon as the tilt is still.
TEST_F(EntradaTest, SuddenTiltAddsDeltaFactorTimesItsChangeForOneStep) {
    preparar(Control::ACELEROMETRO);
    motor_.input().set_tilt({0.0f, 0.0f, -1.0f});
    // This step sets the tilt that the next one is compared with; without it the change would be
    // measured from an unknown start.
    paso();
    motor_.input().set_tilt({0.2f, 0.0f, -0.5f});
    paso();
    EXPECT_NEAR(vehiculo->steering, 0.2f + 0.2f * 15.0f, 1e-5);
    EXPECT_NEAR(vehiculo->yaw, 0.2f, 1e-6);
    // Pitch takes the change of the third axis: from -1 to -0.5 is 0.5.
    EXPECT_NEAR(vehiculo->pitch, 0.5f, 1e-6);
    paso();
    EXPECT_NEAR(vehiculo->steering, 0.2f, 1e-5);
}

TEST_F(CarreraTest, WithoutTouchButtonsTheCarGetsNoInput) {
    auto& carro = motor_.create_object("Vehiculo_User");
    auto& vehiculo = carro.add<FakeVehicle>();
    auto& entrada = carro.add<MobileInputGet>();
    motor_.run_frame();
    // A value the input must leave alone: a step that wrote even a zero throttle would show here,
    // and the tilt set below would show in the steering.
    vehiculo.throttle = 0.4f;
    motor_.input().set_tilt({0.5f, 0.0f, 0.0f});
    entrada.on_fixed_update();
    EXPECT_FLOAT_EQ(vehiculo.throttle, 0.4f);
    EXPECT_FLOAT_EQ(vehiculo.steering, 0.0f);
}
