// The race time bar: start value, text, bar size, colours and the time-out.
#include <gtest/gtest.h>

#include "race_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/text_label.h"
#include "race/time_formats.h"

using namespace race_test;

class BarraTest : public CarreraTest {
  protected:
    // The limit is a static that the bar takes over in its first frame, so it has to be assigned
    // before run_frame. The label, scroll bar and image are wired before that frame as well.
    void preparar(float limite) {
        cls_BarraTiempoContador::g_fltTiempoBarraContador = limite;
        auto& o = motor_.create_object("PanelContador");
        barra = &o.add<cls_BarraTiempoContador>();
        barra->g_txtValorTiempo = &o.create_child("txt").add<platform::TextLabel>();
        barra->g_scrollbarBarraTiempoBase = &o.create_child("bar").add<platform::ScrollBar>();
        barra->g_imgBarraTiempoContador = &o.create_child("img").add<platform::Image>();
        motor_.run_frame();
    }
    // Physics steps with the race running.
    void pasos(int n) {
        // Steps leave the time alone until this flag is set. Calling on_fixed_update directly,
        // without frames, keeps the number of steps exact.
        cls_LogicaPrincipalEscena::g_bol_CarreraIniciada = true;
        for (int i = 0; i < n; ++i) {
            barra->on_fixed_update();
        }
    }
    cls_BarraTiempoContador* barra = nullptr;
};

TEST_F(BarraTest, OneHundredFiftySecondsShowsTheTimeAndTurnsYellowThenRed) {
    preparar(150.0f);
    EXPECT_FLOAT_EQ(cls_BarraTiempoContador::g_fltTime, 150.0f);
    pasos(1);
    // One step leaves about 149.98 s, which the text rounds to 150 and shows as "02:30".
    EXPECT_EQ(barra->g_txtValorTiempo->text(), "02:30");
    EXPECT_EQ(barra->g_imgBarraTiempoContador->colour, time_formats::colour8(0, 255, 244, 150));
    struct Punto {
        float tiempo;
        glm::vec4 color;
        const char* texto;
    };
    // Times must fall from row to row because the loop below can only count down. Text is rounded
    // to the nearest second, so 59.9 reads "01:00" while the colour has already changed. The
    // changes fit 40 % and 20 % of 150, which are 60 and 30 s.
    const Punto puntos[] = {
        {61.0f, time_formats::colour8(0, 255, 244, 150), "01:01"},
        {59.9f, time_formats::colour8(210, 255, 0, 150), "01:00"},
        {30.5f, time_formats::colour8(210, 255, 0, 150), "00:30"},
        {29.9f, time_formats::colour8(255, 0, 0, 150), "00:30"},
        {0.1f, time_formats::colour8(255, 0, 0, 150), "00:00"},
    };
    for (const Punto& p : puntos) {
        while (cls_BarraTiempoContador::g_fltTime > p.tiempo) {
            pasos(1);
        }
        EXPECT_EQ(barra->g_imgBarraTiempoContador->colour, p.color) << p.tiempo;
        EXPECT_EQ(barra->g_txtValorTiempo->text(), p.texto) << p.tiempo;
        // The loop stops at the first step at or below the wanted time, up to one step under it,
        // so the expected size uses the actual time left.
        EXPECT_NEAR(barra->g_scrollbarBarraTiempoBase->size(), cls_BarraTiempoContador::g_fltTime / 150.0f,
                    1e-6);
    }
    EXPECT_FALSE(cls_LogicaPrincipalEscena::g_bol_FinCarrera);
}

TEST_F(BarraTest, ColourTable) {
    const auto cian = time_formats::colour8(0, 255, 244, 150);
    const auto amarillo = time_formats::colour8(210, 255, 0, 150);
    const auto rojo = time_formats::colour8(255, 0, 0, 150);
    // Both limits belong to the lower colour: exactly 40 is yellow and exactly 20 is red. Zero is
    // still red, but a time below zero gets the first colour again.
    const std::pair<float, glm::vec4> casos[] = {{100.0f, cian},    {40.1f, cian}, {40.0f, amarillo},
                                                 {20.1f, amarillo}, {20.0f, rojo}, {0.0f, rojo},
                                                 {-0.01f, cian}};
    for (auto [t, color] : casos) {
        EXPECT_EQ(cls_BarraTiempoContador::bar_colour(t, 100.0f, 40, 20), color) << t;
    }
}

TEST_F(BarraTest, TimeOutEndsTheRaceOnTheStepAfterTheClockReachesZero) {
    preparar(1.0f);
    int n = 0;
    // The bound of 100 ends the loop if the time stands still, so a broken clock fails the test
    // instead of hanging it.
    while (cls_BarraTiempoContador::g_fltTime > 0.0f && n < 100) {
        pasos(1);
        ++n;
    }
    // One second of 0.02 s steps is 50. Repeated float subtraction can leave a tiny rest above
    // zero, hence the tolerance of one step.
    EXPECT_NEAR(n, 50, 1);
    EXPECT_FALSE(cls_LogicaPrincipalEscena::g_bol_FinCarrera);
    EXPECT_FALSE(cls_BarraTiempoContador::g_bolFinishTime);
    pasos(1);
    EXPECT_TRUE(cls_LogicaPrincipalEscena::g_bol_FinCarrera);
    EXPECT_TRUE(cls_BarraTiempoContador::g_bolFinishTime);
}

TEST_F(BarraTest, FractionalLimitStartsFromWholeSecondsAndNothingRunsBeforeGo) {
    preparar(95.7f);
    // The fraction is dropped, not rounded: 95.7 starts at 95 and not at 96.
    EXPECT_FLOAT_EQ(cls_BarraTiempoContador::g_fltTime, 95.0f);
    for (int i = 0; i < 20; ++i) {
        barra->on_fixed_update();
    }
    EXPECT_FLOAT_EQ(cls_BarraTiempoContador::g_fltTime, 95.0f);
}

TEST_F(BarraTest, RunsInPhysicsStepsAndStopsWhilePaused) {
    preparar(60.0f);
    cls_LogicaPrincipalEscena::g_bol_CarreraIniciada = true;
    // Here the engine runs the physics steps itself. The tolerance is just over one 0.02 s step,
    // since a frame boundary may fall on either side of a step.
    motor_.run_for(1.0);
    EXPECT_NEAR(cls_BarraTiempoContador::g_fltTime, 59.0f, 0.021f);
    motor_.clock().set_time_scale(0.0f);
    motor_.run_frame();  // the scale takes effect from the next frame
    // Taken after the frame that may still have advanced the time, so the comparison after two
    // paused seconds can be exact.
    const float parado = cls_BarraTiempoContador::g_fltTime;
    motor_.run_for(2.0);
    EXPECT_EQ(cls_BarraTiempoContador::g_fltTime, parado);
}
