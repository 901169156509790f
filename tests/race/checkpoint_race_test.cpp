// The checkpoint race's segments: clearing them in order, the allowance of each, the time left summed
// over the cleared segments, the time-out, and its finish line.
#include <gtest/gtest.h>

#include "race_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/text_label.h"

using namespace race_test;
using Segmento = cls_GeneralDataModel::cls_DatosCarrerasPorSegementos;

// The total is written as minutes:seconds without leading zeros. A minute is carried only above 60
// s: 30 + 30 stays "0:60", 30 + 31 gives "1:1", and 70 + 55 = 125 s gives "2:5". An empty list
// gives "0:0".
TEST(TiempoRemanente, SumsOfClearedSegments) {
    struct Caso {
        std::vector<std::string> textos;
        const char* esperado;
    };
    const Caso casos[] = {
        {{"00:07", "00:12"}, "0:19"},
        {{"00:30", "00:31"}, "1:1"},
        {{"00:30", "00:30"}, "0:60"},
        {{"01:10", "00:55"}, "2:5"},
        {{}, "0:0"},
    };
    for (const Caso& c : casos) {
        // The sum takes no argument: it reads this static list, so each case has to replace the
        // whole list before the call.
        cls_LogicaChekPoint::g_lst_TiemposRemanentes = c.textos;
        EXPECT_EQ(cls_LogicaChekPoint::mtd_CalculoTiempoRemanentes(), c.esperado);
    }
    // The list is static and outlives the test, so it is emptied for whatever runs next in the
    // same process.
    cls_LogicaChekPoint::g_lst_TiemposRemanentes.clear();
}

// Three segments with allowances of 7, 12 and 9 s, each with a marker and an end trigger. The
// tests call the bar's fixed update and the triggers directly, so they decide exactly how many
// steps pass between two segment ends.
class SegmentosTest : public CarreraTest {
  protected:
    void SetUp() override {
        CarreraTest::SetUp();
        // A tenth of a second of silence: 4410 zero samples at 44100 per second. It is registered
        // before the source names it, so that is_playing() can tell whether a trigger started the
        // beep.
        motor_.resources().add_audio_clip("OtrosSonidos/Carrera_Conteo",
                                          platform::AudioClip{44100, 1, std::vector<float>(4410)});
        beep = &motor_.create_object("Sonido_CarreraConteo").add<platform::AudioSource>();
        beep->clip = "OtrosSonidos/Carrera_Conteo";
        auto& evento = cls_ControlGeneral::g_objEventoActual;
        evento.prd_vueltas = 2;
        evento.prd_Segmentos = std::vector<Segmento>{
            {"1", 1, 7.0f, false, false}, {"2", 2, 12.0f, false, false}, {"3", 3, 9.0f, false, false}};
        // This points into the event's own vector, so it is taken after the assignment above. The
        // race logic and banderas() then work on the same flags; replacing the vector later would
        // need the pointer set again.
        cls_LogicaChekPoint::g_lst_DatosSegementos = &*evento.prd_Segmentos;
        for (int i = 0; i < 3; ++i) {
            marcadores.push_back(&motor_.create_object("UbicacionSegmento_" + std::to_string(i + 1)));
            marcadores.back()->set_active(i == 0);
        }
        // A second loop, because each trigger holds the handle of the next marker too, and that
        // one must already exist. The remainder closes the ring: the trigger of segment 3 points
        // on to marker 1.
        for (int i = 0; i < 3; ++i) {
            auto& t = motor_.create_object("Segmento_" + std::to_string(i + 1))
                          .add<cls_ActivadorSegmento_CheckPoint>();
            // The blanks check that the name is trimmed: the segments themselves are called "1",
            // "2" and "3", and a raw comparison would match none of them.
            t.g_str_NombreSegemento = " " + std::to_string(i + 1) + " ";
            t.g_obj_ObjetoUbicacion_Actual = marcadores[static_cast<std::size_t>(i)]->handle();
            t.g_obj_ObjetoUbicacion_Siguiente = marcadores[static_cast<std::size_t>((i + 1) % 3)]->handle();
            fines.push_back(&t);
        }
        barra = &motor_.create_object("Barra").add<cls_BarraTiempoContador_CheckPoint>();
        usr = &collider("frontcollider_CarIdUsr");
        // As the controller's first frame leaves the race.
        auto& s = segmentos();
        // Segment 1 is opened by hand with its 7 s on the bar, because nothing in this scene opens
        // it: the end triggers only move on from a segment that has begun.
        s[0].prd_iniciado = true;
        cls_LogicaChekPoint::g_str_NombreSegementoTiempoActual = "1";
        cls_BarraTiempoContador_CheckPoint::mtd_ActualizarTiempoContador(7.0f);
        motor_.run_frame();
        // The started flag is set after the components have had their first frame, so that frame
        // belongs to the time before the start.
        cls_LogicaChekPoint::g_bol_CarreraIniciada = true;
    }

    std::vector<Segmento>& segmentos() { return *cls_ControlGeneral::g_objEventoActual.prd_Segmentos; }
    // One call is one fixed step of 0.02 s, so 50 steps make a second.
    void pasos(int n) {
        for (int i = 0; i < n; ++i) {
            barra->on_fixed_update();
        }
    }
    // Takes the segment number counted from 1. The beep is stopped first, so that is_playing()
    // afterwards speaks only of this arrival and not of an earlier one.
    void llegar(int segmento) {
        beep->stop();
        fines[static_cast<std::size_t>(segmento - 1)]->on_trigger_enter(*usr);
    }
    std::string banderas() const {
        std::string out;
        for (const auto& s : *cls_ControlGeneral::g_objEventoActual.prd_Segmentos) {
            out += std::string(s.prd_iniciado ? "I" : "-") + (s.prd_finalizado ? "F" : "-") + " ";
        }
        return out;
    }

    platform::AudioSource* beep = nullptr;
    std::vector<platform::SceneObject*> marcadores;
    std::vector<cls_ActivadorSegmento_CheckPoint*> fines;
    cls_BarraTiempoContador_CheckPoint* barra = nullptr;
    platform::SceneObject* usr = nullptr;
};

// 100 steps take 2 s off the 7 s allowance, so "00:05" is stored for segment 1. Segment 2 then
// starts from its own 12 s; the 5 s left are kept for the total and not added to it.
TEST_F(SegmentosTest, SegmentsClearInOrderWithAFreshAllowanceEach) {
    pasos(100);  // 2 s into segment 1
    llegar(1);
    EXPECT_EQ(banderas(), "IF I- -- ");
    EXPECT_EQ(cls_LogicaChekPoint::g_str_NombreSegementoTiempoActual, "2");
    EXPECT_FLOAT_EQ(cls_BarraTiempoContador_CheckPoint::g_fltTime, 12.0f);
    EXPECT_FLOAT_EQ(cls_BarraTiempoContador_CheckPoint::g_fltTiempoBarraContador, 12.0f);
    EXPECT_EQ(cls_LogicaChekPoint::g_lst_TiemposRemanentes, std::vector<std::string>{"00:05"});
    EXPECT_FALSE(marcadores[0]->active_self());
    EXPECT_TRUE(marcadores[1]->active_self());
    EXPECT_TRUE(beep->is_playing());
}

// Segment 1 is cleared first, so segment 2 is running when the end of segment 3 is entered. Flags,
// time, stored times and markers must all stay as they were.
TEST_F(SegmentosTest, AnOutOfOrderSegmentEndChangesNothingAndPlaysNoBeep) {
    llegar(1);
    const std::string antes = banderas();
    const float tiempo = cls_BarraTiempoContador_CheckPoint::g_fltTime;
    llegar(3);
    EXPECT_EQ(banderas(), antes);
    EXPECT_EQ(cls_BarraTiempoContador_CheckPoint::g_fltTime, tiempo);
    EXPECT_EQ(cls_LogicaChekPoint::g_lst_TiemposRemanentes.size(), 1u);
    EXPECT_FALSE(beep->is_playing());
    EXPECT_TRUE(marcadores[1]->active_self());
    // A robot or anything else never clears a segment.
    fines[1]->on_trigger_enter(collider("frontcollider_Bots_1"));
    EXPECT_EQ(banderas(), antes);
}

// 50 steps take 1 s off the 9 s of segment 3, which stores "00:08". Closing it wipes all the flags
// and starts segment 1 again with 7 s, but the three stored times remain, since the total runs on
// over the laps.
TEST_F(SegmentosTest, ClosingTheLastSegmentRestartsTheFirstWithItsOwnAllowance) {
    llegar(1);
    llegar(2);
    pasos(50);
    llegar(3);
    EXPECT_EQ(banderas(), "I- -- -- ");
    EXPECT_EQ(cls_LogicaChekPoint::g_str_NombreSegementoTiempoActual, "1");
    EXPECT_FLOAT_EQ(cls_BarraTiempoContador_CheckPoint::g_fltTime, 7.0f);
    EXPECT_EQ(cls_LogicaChekPoint::g_lst_TiemposRemanentes.size(), 3u);
    EXPECT_EQ(cls_LogicaChekPoint::g_lst_TiemposRemanentes.back(), "00:08");
    EXPECT_TRUE(marcadores[0]->active_self());
}

// One step before each end leaves 6.98 s and 11.98 s, which are rounded to 7 and 12 and add up to
// "0:19".
TEST_F(SegmentosTest, TwoSegmentsClearedThenTimeOutLosesWithTheirTimeLeft) {
    // 7 s and 12 s left at the ends of the first two segments.
    pasos(1);
    llegar(1);
    pasos(1);
    llegar(2);
    EXPECT_EQ(cls_LogicaChekPoint::mtd_CalculoTiempoRemanentes(), "0:19");
    // 9 s is 450 steps; the two extra ones take the time past zero even if the float subtraction
    // falls a little short.
    pasos(9 * 50 + 2);
    EXPECT_TRUE(cls_BarraTiempoContador_CheckPoint::g_bolFinishTime);
    EXPECT_TRUE(cls_LogicaChekPoint::g_bol_FinCarrera);
    // The time-out marks the third segment finished as well, although it was not cleared. No time
    // is stored for it, which is why the total below is still "0:19".
    EXPECT_EQ(banderas(), "IF IF IF ");
    EXPECT_EQ(cls_LogicaChekPoint::mtd_CalculoTiempoRemanentes(), "0:19");
    EXPECT_FALSE(cls_LogicaPrincipalEscena::g_bol_FinCarrera) << "the lap race's flag was touched";
}

// A crossing of the player counts only if half-way was marked since the last counted one, and the
// race ends when the count goes above the total of laps. With two laps that is the step from 2 to
// 3.
TEST_F(CarreraTest, CheckpointFinishLineNeedsHalfWayAndIgnoresOtherCars) {
    cls_ControlGeneral::g_objEventoActual.prd_vueltas = 2;
    auto& meta = motor_.create_object("Meta").add<cls_ActivadorTimer_ChekPoint>();
    meta.g_txt_VueltaActualUsr = &motor_.create_object("Vuelta").add<platform::TextLabel>();
    auto& mitad = motor_.create_object("MitadCircuito").add<cls_ActivadorMitadCircuito_ChekPoint>();
    auto& usr = collider("frontcollider_CarIdUsr");
    auto& bot = collider("frontcollider_Bots_1");
    // The first frame sets the player's count to 1; it has to come before the crossings, or it
    // would wipe them.
    motor_.run_frame();
    cls_LogicaChekPoint::g_bol_CarreraIniciada = true;
    meta.on_trigger_enter(usr);
    EXPECT_EQ(cls_ActivadorTimer_ChekPoint::player_lap(), 1) << "no half-way yet";
    mitad.on_trigger_enter(bot);  // any collider marks half-way
    // The robot's crossing must neither add an entry of its own nor use up the half-way mark, or
    // the player's crossing just after it would not count.
    meta.on_trigger_enter(bot);
    EXPECT_EQ(cls_ActivadorTimer_ChekPoint::g_dic_VueltasDeCarros.size(), 1u);
    EXPECT_TRUE(cls_ActivadorMitadCircuito_ChekPoint::g_bool_MitadPositionAlcanzada);
    meta.on_trigger_enter(usr);
    EXPECT_EQ(cls_ActivadorTimer_ChekPoint::player_lap(), 2);
    // A counted crossing clears the mark, so the next lap needs half-way again.
    EXPECT_FALSE(cls_ActivadorMitadCircuito_ChekPoint::g_bool_MitadPositionAlcanzada);
    mitad.on_trigger_enter(usr);
    meta.on_trigger_enter(usr);
    EXPECT_EQ(meta.g_txt_VueltaActualUsr->text(), "2/2") << "the text stops at the total";
    EXPECT_EQ(cls_ActivadorTimer_ChekPoint::player_lap(), 3);
    EXPECT_TRUE(cls_LogicaChekPoint::g_bol_FinCarrera);
    EXPECT_FALSE(cls_LogicaPrincipalEscena::g_bol_FinCarrera);
}
