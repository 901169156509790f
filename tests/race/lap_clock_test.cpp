// The finish line of a lap race: time forms, lap counting with the half-way rule, last and best lap
// with their colours, and the lap clock.
#include <gtest/gtest.h>

#include "race_fixture.h"
#include "platform/ui/text_label.h"
#include "race/time_formats.h"

using namespace race_test;

// The packed value is the digits of the text read as one number, not a length of time: 61.5 s is 1
// min, 1 s and 50 hundredths, so 010150 and then 10150. Hundredths are cut, not rounded, which
// keeps 59.999 at 00:59:99 instead of a full minute.
TEST(FormasTiempo, LapClockTextAndPackedValue) {
    struct Caso {
        float t;
        const char* texto;
        const char* sin_separador;
        int empaquetado;
    };
    // The last: a hundred minutes take three digits, as "{0:00}" writes them.
    const Caso casos[] = {
        {0.0f, "00:00:00", "000000", 0},         {8.25f, "00:08:25", "000825", 825},
        {59.999f, "00:59:99", "005999", 5999},   {61.5f, "01:01:50", "010150", 10150},
        {754.07f, "12:34:07", "123407", 123407}, {6000.5f, "100:00:50", "1000050", 1000050},
    };
    for (const Caso& c : casos) {
        const auto partes = time_formats::clock_parts(c.t);
        EXPECT_EQ(time_formats::lap_text(partes), c.texto) << c.t;
        EXPECT_EQ(time_formats::packed_clock_text(partes), c.sin_separador) << c.t;
        EXPECT_EQ(time_formats::packed_clock(partes), c.empaquetado) << c.t;
    }
}

// Unlike the packed value, this one is a true count of hundredths: "01:01:50" is 61 x 100 + 50 =
// 6150, where the packed form gives 10150. The two must not be compared with each other.
TEST(FormasTiempo, LapValueAndBadTexts) {
    EXPECT_EQ(time_formats::lap_value("00:08:25"), 825);
    EXPECT_EQ(time_formats::lap_value("01:01:50"), 6150);
    // Blanks around the text and single digits are accepted: 2 min and 1 hundredth make 12001.
    EXPECT_EQ(time_formats::lap_value(" 2:0:1 "), 12001);
    // Exactly three numeric parts are required; too few, too many, letters or an empty part throw
    // instead of giving a lap of 0.
    for (const char* malo : {"", "00:08", "00:08:25:01", "aa:bb:cc", "1::2"}) {
        EXPECT_THROW(time_formats::lap_value(malo), std::invalid_argument) << malo;
    }
}

// Halves go to the even neighbour, so 0.5 gives 0 and 1.5 and 2.5 both give 2. A time slightly
// below zero, such as -0.02, gives 0 and not -1.
TEST(FormasTiempo, TimeLeftTextAndEvenRounding) {
    EXPECT_EQ(time_formats::time_left_text(2, 5), "02:05");
    EXPECT_EQ(time_formats::time_left_text(0, 0), "00:00");
    EXPECT_EQ(time_formats::time_left_text(12, 34), "12:34");
    const std::pair<float, int> redondeos[] = {{0.5f, 0},  {1.5f, 2},  {2.5f, 2},
                                               {2.51f, 3}, {3.49f, 3}, {-0.02f, 0}};
    for (auto [valor, esperado] : redondeos) {
        EXPECT_EQ(time_formats::round_half_even(valor), esperado) << valor;
    }
}

// The colour compares a lap with the one just before it, not with the best: 52 s after 55 s is "N"
// although the best is 50 s.
TEST(MejorVuelta, FirstLapIsBestEqualLapReplacesSlowerLapTurnsRed) {
    struct Paso {
        const char* vuelta;
        const char* mejor;
        const char* color;
    };
    const Paso pasos[] = {
        {"00:50:00", "00:50:00", "N"},  // first lap of the race: always the best
        {"00:55:00", "00:50:00", "R"},  // slower than the lap before
        {"00:52:00", "00:50:00", "N"},  // faster than the lap before, not the best
        {"00:50:00", "00:50:00", "N"},  // equal to the best: becomes the best
        {"00:49:99", "00:49:99", "N"},
    };
    // Zero means that no lap has been stored yet. Taken as a time it would beat any lap and the
    // first could not become the best; both are static, so an earlier test may have left other
    // values.
    cls_ActivadorTimer::g_int_ValorTiempo_Ultimo = 0;
    cls_ActivadorTimer::g_int_ValorTiempo_Mejor = 0;
    for (const Paso& p : pasos) {
        // The steps build on each other, since each call compares with what the call before it
        // stored; their order in the table matters.
        cls_ActivadorTimer::mtd_GuardarMejorTiempo(p.vuelta);
        EXPECT_EQ(cls_ActivadorTimer::g_str_Tiempo_Mejor, p.mejor) << p.vuelta;
        EXPECT_EQ(cls_ActivadorTimer::g_str_Tiempo_Ultimo, p.vuelta);
        EXPECT_EQ(cls_ActivadorTimer::g_str_ColorLetraTiempoUltimo, p.color) << p.vuelta;
    }
}

// The finish line of a two-lap race with its four labels, four position triggers and the player's
// collider. A lap is driven by entering the triggers in order and then the finish line, all by
// direct calls.
class MetaTest : public CarreraTest {
  protected:
    void SetUp() override {
        CarreraTest::SetUp();
        cls_ControlGeneral::g_objEventoActual.prd_vueltas = 2;
        auto& meta_obj = motor_.create_object("Meta");
        meta = &meta_obj.add<cls_ActivadorTimer>();
        auto& hud = motor_.create_object("HUD");
        meta->g_txt_VueltaActualUsr = &hud.create_child("Vuelta").add<platform::TextLabel>();
        meta->g_txt_TiempoActual = &hud.create_child("Tiempo").add<platform::TextLabel>();
        meta->g_txt_TiempoUltimo = &hud.create_child("Ultimo").add<platform::TextLabel>();
        meta->g_txt_TiempoMejor = &hud.create_child("Mejor").add<platform::TextLabel>();
        for (int i = 1; i <= 4; ++i) {
            // The name is the only thing that tells these triggers apart: their fields are the
            // same for all four, the last trigger being 4 and half-way 2.
            auto& t = motor_.create_object(std::to_string(i)).add<cls_ActivadorPosicion>();
            t.g_int_ValorMaxActivadorPosicion = 4;
            t.g_int_ValorMidadActivadorPosicion = 2;
            activadores.push_back(&t);
        }
        usr = &collider("frontcollider_CarIdUsr");
        // The first frame resets the static lap state and writes "1/2", so it has to come before
        // any crossing.
        motor_.run_frame();  // first frames
    }

    // Enters the given triggers as the player, in the order given and counted from 1.
    void pasar(std::initializer_list<int> numeros) {
        for (int n : numeros) {
            activadores[static_cast<std::size_t>(n - 1)]->on_trigger_enter(*usr);
        }
    }
    // The running lap time as the label shows it.
    void mostrar_tiempo(const char* texto) { meta->g_txt_TiempoActual->set_text(texto); }

    cls_ActivadorTimer* meta = nullptr;
    std::vector<cls_ActivadorPosicion*> activadores;
    platform::SceneObject* usr = nullptr;
};

// A lap needs the half-way mark and the last trigger as the latest one reached. In {1, 4, 2} both
// were entered, but 4 came before half-way and the latest is 2, so the crossing does not count.
TEST_F(MetaTest, CrossingCountsOnlyAfterHalfWayAndTheLastTrigger) {
    struct Caso {
        const char* nombre;
        std::vector<int> activadores;
        bool cuenta;
    };
    const std::vector<Caso> casos = {
        {"whole lap in order", {1, 2, 3, 4}, true},         {"half-way skipped", {1, 3, 4}, false},
        {"last trigger not reached", {1, 2, 3}, false},     {"half-way only", {2}, false},
        {"last trigger before half-way", {1, 4, 2}, false}, {"nothing entered", {}, false},
    };
    for (const Caso& c : casos) {
        // The position, the mark and the lap count are static and would carry over. Without the
        // reset, a counted case would leave the next one starting from lap 2.
        cls_ActivadorPosicion::g_int_PosicionAnterior = 0;
        cls_ActivadorPosicion::g_bool_MitadPositionAlcanzada = false;
        cls_ActivadorTimer::g_dic_VueltasDeCarros["frontcollider_CarIdUsr"] = 1;
        for (int n : c.activadores) {
            activadores[static_cast<std::size_t>(n - 1)]->on_trigger_enter(*usr);
        }
        mostrar_tiempo("00:40:00");
        meta->on_trigger_enter(*usr);
        EXPECT_EQ(cls_ActivadorTimer::player_lap(), c.cuenta ? 2 : 1) << c.nombre;
        // The mark goes even when the crossing did not count, so a car that crosses too early has
        // to pass half-way again.
        EXPECT_FALSE(cls_ActivadorPosicion::g_bool_MitadPositionAlcanzada)
            << c.nombre << ": flag not cleared";
    }
}

// The count starts at 1 and the race ends when it goes above the total: the first crossing makes
// it 2, the second 3.
TEST_F(MetaTest, TwoLapRaceReadsOneTwoTwoAndEndsOnTheLastCrossing) {
    EXPECT_EQ(meta->g_txt_VueltaActualUsr->text(), "1/2");
    pasar({1, 2, 3, 4});
    // The crossing takes the lap time from the text of this label, so the text must be set before
    // the trigger is entered.
    mostrar_tiempo("00:41:00");
    meta->on_trigger_enter(*usr);
    EXPECT_EQ(meta->g_txt_VueltaActualUsr->text(), "2/2");
    EXPECT_FALSE(cls_LogicaPrincipalEscena::g_bol_FinCarrera);
    pasar({1, 2, 3, 4});
    mostrar_tiempo("00:39:50");
    meta->on_trigger_enter(*usr);
    EXPECT_EQ(meta->g_txt_VueltaActualUsr->text(), "2/2") << "the text stops at the total";
    EXPECT_EQ(cls_ActivadorTimer::player_lap(), 3) << "the count the race reads goes one above";
    EXPECT_TRUE(cls_LogicaPrincipalEscena::g_bol_FinCarrera);
    // The second lap is both the last and the best, as 39.50 s beats 41.00 s.
    EXPECT_EQ(meta->g_txt_TiempoMejor->text(), "00:39:50");
    EXPECT_EQ(meta->g_txt_TiempoUltimo->text(), "00:39:50");
    // Once the race is over a crossing counts nothing more.
    pasar({1, 2, 3, 4});
    meta->on_trigger_enter(*usr);
    EXPECT_EQ(cls_ActivadorTimer::player_lap(), 3);
}

TEST_F(MetaTest, LastLapColourIsCyanUnlessSlowerThanTheLapBefore) {
    const glm::vec4 cian = time_formats::colour8(0, 255, 255, 255);
    const glm::vec4 rojo(1.0f, 0.0f, 0.0f, 1.0f);
    // Four crossings bring the count to 5, which is not above 5. With the fixture's two laps the
    // race would be over after the second crossing and the later colours would not be set.
    cls_ControlGeneral::g_objEventoActual.prd_vueltas = 5;
    const std::pair<const char*, glm::vec4> vueltas[] = {
        {"00:40:00", cian}, {"00:42:00", rojo}, {"00:41:00", cian}, {"00:41:00", cian}};
    // 42 s is slower than 40 s and turns red; 41 s is faster than 42 s and goes back to cyan
    // although it is not the best; an equal lap stays cyan.
    for (const auto& [tiempo, color] : vueltas) {
        pasar({1, 2, 3, 4});
        mostrar_tiempo(tiempo);
        meta->on_trigger_enter(*usr);
        EXPECT_EQ(meta->g_txt_TiempoUltimo->colour, color) << tiempo;
    }
}

// Robots need neither half-way nor the last trigger: two crossings take the count from 1 to 3.
TEST_F(MetaTest, RobotCrossingsAlwaysCountAndOtherCollidersNever) {
    // The blanks check that the name is trimmed before it is used as a key; untrimmed, it would
    // not reach the robot's own entry.
    auto& bot = collider(" frontcollider_Bots_2 ");
    auto& otro = collider("rueda");
    meta->on_trigger_enter(bot);
    meta->on_trigger_enter(bot);
    meta->on_trigger_enter(otro);
    EXPECT_EQ(cls_ActivadorTimer::g_dic_VueltasDeCarros.at("frontcollider_Bots_2"), 3);
    EXPECT_EQ(cls_ActivadorTimer::g_dic_VueltasDeCarros.at("frontcollider_Bots_1"), 1);
    // The unknown collider has added no entry of its own.
    EXPECT_EQ(cls_ActivadorTimer::g_dic_VueltasDeCarros.size(), 4u);
    EXPECT_EQ(cls_ActivadorTimer::player_lap(), 1);
}

// The clock may move only once a frame although the GUI pass runs twice: 30 frames must give 30
// steps of dt, not 60.
TEST_F(MetaTest, LapClockMovesOnceAFrameOnlyWhileTheRaceRuns) {
    const float dt = motor_.clock().delta();
    ASSERT_GT(dt, 0.0f);
    motor_.run_frames(10);
    EXPECT_EQ(cls_ActivadorTimer::g_flt_Time, 0.0f) << "the clock ran before GO";
    cls_LogicaPrincipalEscena::g_bol_CarreraIniciada = true;
    motor_.run_frames(30);  // two GUI passes each
    EXPECT_NEAR(cls_ActivadorTimer::g_flt_Time, 30 * dt, 1e-4);
    EXPECT_EQ(meta->g_txt_TiempoActual->text(),
              time_formats::lap_text(time_formats::clock_parts(30 * dt)));
    EXPECT_EQ(cls_ActivadorTimer::g_int_TiempoActual_EnValorEntero,
              time_formats::packed_clock(time_formats::clock_parts(cls_ActivadorTimer::g_flt_Time)));
    // The end flag alone stops the clock; the started flag is still set.
    cls_LogicaPrincipalEscena::g_bol_FinCarrera = true;
    motor_.run_frames(5);
    EXPECT_NEAR(cls_ActivadorTimer::g_flt_Time, 30 * dt, 1e-4) << "the clock ran after the end";
}

// The clocks and lap data are static, so a race that was left early hands its values to the next
// one. The first frame of each finish line has to clear them, and both kinds are checked because
// each keeps a clock of its own.
TEST_F(CarreraTest, LapClocksStartFromZeroInEveryRace) {
    // As a race left mid-lap leaves them.
    cls_ActivadorTimer::g_flt_Time = 37.5f;
    cls_ActivadorTimer_ChekPoint::g_flt_Time = 12.0f;
    cls_ActivadorTimer::g_str_Tiempo_Mejor = "00:30:00";
    motor_.create_object("Meta").add<cls_ActivadorTimer>();
    motor_.create_object("MetaCP").add<cls_ActivadorTimer_ChekPoint>();
    motor_.run_frame();
    EXPECT_EQ(cls_ActivadorTimer::g_flt_Time, 0.0f);
    EXPECT_EQ(cls_ActivadorTimer_ChekPoint::g_flt_Time, 0.0f);
    EXPECT_EQ(cls_ActivadorTimer::g_str_Tiempo_Mejor, "");
    // The checkpoint race keeps a count for one car only, where the lap race above holds four.
    EXPECT_EQ(cls_ActivadorTimer_ChekPoint::g_dic_VueltasDeCarros.size(), 1u);
}
