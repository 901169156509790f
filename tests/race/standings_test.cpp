// Position triggers (wrong way, half-way, records) and the standings with their ties.
#include <gtest/gtest.h>

#include "race_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

using namespace race_test;

// Builds a small track of six numbered triggers, the wrong-way panel with its image, the standings
// label and four cars. The race state sits in static members that the triggers and the standings
// both read, so the tests drive it by assigning those statics and calling the trigger handlers
// directly.
class PosicionTest : public CarreraTest {
  protected:
    void SetUp() override {
        CarreraTest::SetUp();
        panel = &motor_.create_object("pnlSentidoContrario");
        panel->set_active(false);
        imagen = &panel->create_child("ImgWrongWay").add<platform::Image>();
        for (int i = 1; i <= 6; ++i) {
            // The object's name is the one place where the trigger's number is given, and the
            // tests expect that number back in prd_IdActivator. Renaming these objects would break
            // the records.
            auto& t = motor_.create_object(std::to_string(i)).add<cls_ActivadorPosicion>();
            // With a maximum of 6, going from 6 to 1 crosses the finish line forwards and 1 to 6
            // crosses it backwards. The half-way mark is trigger 3.
            t.g_int_ValorMaxActivadorPosicion = 6;
            t.g_int_ValorMidadActivadorPosicion = 3;
            t.g_pnlSentidoContrario = panel->handle();
            t.g_obj_ImgWrongWay = imagen;
            activadores.push_back(&t);
        }
        auto& standings = motor_.create_object("Pocicionometro");
        pocicionometro = &standings.add<cls_Pocicionometro>();
        pocicionometro->g_txt_PosicionActualUsr = &standings.add<platform::TextLabel>();
        usr = &collider("frontcollider_CarIdUsr");
        for (int i = 1; i <= 3; ++i) {
            bots.push_back(&collider("frontcollider_Bots_" + std::to_string(i)));
        }
        // Filed records take their lap from this dictionary, so the four cars need an entry before
        // they enter a trigger.
        cls_ActivadorTimer::g_dic_VueltasDeCarros = {{"frontcollider_CarIdUsr", 1},
                                                     {"frontcollider_Bots_1", 1},
                                                     {"frontcollider_Bots_2", 1},
                                                     {"frontcollider_Bots_3", 1}};
        motor_.run_frame();
    }

    // The clock has to be set before the handler runs, because the record filed there copies it
    // into race_clock_time. Triggers count from 1 and the vector from 0, so activador must lie
    // between 1 and 6.
    void entrar(platform::SceneObject& carro, int activador, double tiempo_carrera = 0.0) {
        cls_ActivadorTimer::race_time = tiempo_carrera;
        activadores[static_cast<std::size_t>(activador - 1)]->on_trigger_enter(carro);
    }
    // Runs a frame first, since the label text is brought up to date there and not when a trigger
    // is entered.
    std::string posicion() {
        motor_.run_frame();
        return pocicionometro->g_txt_PosicionActualUsr->text();
    }

    platform::SceneObject* panel = nullptr;
    platform::Image* imagen = nullptr;
    std::vector<cls_ActivadorPosicion*> activadores;
    cls_Pocicionometro* pocicionometro = nullptr;
    platform::SceneObject* usr = nullptr;
    std::vector<platform::SceneObject*> bots;
};

TEST_F(PosicionTest, WrongWayCases) {
    EXPECT_TRUE(panel->active_self()) << "the first frame shows the wrong-way panel";
    EXPECT_FALSE(imagen->enabled());
    struct Caso {
        const char* nombre;
        int anterior;
        int entra;
        bool imagen_antes;
        bool imagen_despues;
        bool archivado;
    };
    // The wrap at the finish line is the odd case: 6 then 1 is forwards though the number falls,
    // and 1 then 6 is backwards though it rises. A previous value of 0 means no trigger yet, so
    // entering 4 from there counts as forwards.
    const Caso casos[] = {
        {"forwards", 2, 3, true, false, true},
        {"forwards over the finish line", 6, 1, true, false, true},
        {"backwards", 4, 3, false, true, false},
        {"backwards over the finish line", 1, 6, false, true, false},
        {"the same trigger again keeps the image", 3, 3, true, true, true},
        {"the same trigger again keeps it hidden", 3, 3, false, false, true},
        {"first trigger of the race", 0, 4, true, false, true},
    };
    for (const Caso& c : casos) {
        cls_ActivadorPosicion::g_int_PosicionAnterior = c.anterior;
        imagen->set_enabled(c.imagen_antes);
        // No trigger has the number -1, so a match afterwards proves that this entry filed a
        // record. Without it the last "same trigger again" row would pass on the 3 filed by the
        // row before it.
        cls_ActivadorPosicion::g_obj_DataPositionTable_User->prd_IdActivator = -1;
        entrar(*usr, c.entra);
        EXPECT_EQ(imagen->enabled(), c.imagen_despues) << c.nombre;
        // The previous trigger moves on even after a backward entry that files nothing, so the
        // next entry is judged from where the car really is.
        EXPECT_EQ(cls_ActivadorPosicion::g_int_PosicionAnterior, c.entra) << c.nombre;
        EXPECT_EQ(cls_ActivadorPosicion::g_obj_DataPositionTable_User->prd_IdActivator == c.entra,
                  c.archivado)
            << c.nombre;
    }
}

TEST_F(PosicionTest, HalfWayIsMarkedInEitherDirectionOnlyByThePlayer) {
    entrar(*bots[0], 3);
    EXPECT_FALSE(cls_ActivadorPosicion::g_bool_MitadPositionAlcanzada);
    // A previous trigger of 4 makes the entry into 3 a backward one. The wrong-way image and the
    // half-way mark are therefore both expected from the same call.
    cls_ActivadorPosicion::g_int_PosicionAnterior = 4;
    entrar(*usr, 3);  // backwards
    EXPECT_TRUE(imagen->enabled());
    EXPECT_TRUE(cls_ActivadorPosicion::g_bool_MitadPositionAlcanzada);
}

TEST_F(PosicionTest, RecordsCarryLapTriggerAndClock) {
    cls_ActivadorTimer::g_dic_VueltasDeCarros["frontcollider_Bots_2"] = 3;
    // The record holds two separate times: this whole-number timer value and the race clock of
    // 80.5 passed to entrar.
    cls_ActivadorTimer::g_int_TiempoActual_EnValorEntero = 4217;
    entrar(*bots[1], 5, 80.5);
    const auto& registro = cls_Pocicionometro::g_vDataPositionTable[2];
    ASSERT_TRUE(registro);
    // Compares addresses, not contents: the table slot and the named static must share one record,
    // or an update through one would be missed through the other.
    EXPECT_EQ(registro.get(), cls_ActivadorPosicion::g_obj_DataPositionTable_Bot_2.get());
    EXPECT_EQ(registro->prd_IdActivator, 5);
    EXPECT_EQ(registro->prd_Vuelta, 3);
    EXPECT_EQ(registro->prd_Tiempo, 4217);
    EXPECT_EQ(registro->race_clock_time, 80.5);
    EXPECT_EQ(registro->prd_IdCarro, "frontcollider_Bots_2");
}

TEST_F(PosicionTest, PositionReadsFourUntilEveryCarHasBeenSeen) {
    entrar(*usr, 1, 1.0);
    entrar(*bots[0], 1, 2.0);
    entrar(*bots[1], 1, 3.0);
    // The player arrived first of the three, yet reads last while the third robot has no record.
    // Once that robot is filed, the earliest clock of 1.0 gives first place.
    EXPECT_EQ(posicion(), "4/4");
    entrar(*bots[2], 1, 4.0);
    EXPECT_EQ(posicion(), "1/4");
}

TEST_F(PosicionTest, StandingsRankByLapThenTriggerThenWhoGotThereFirst) {
    struct Coche {
        int vuelta;
        int activador;
        double tiempo;
    };
    struct Caso {
        const char* nombre;
        Coche usr, b1, b2, b3;
        const char* esperado;
    };
    // In "a lap behind", two robots are on lap 2 and the third is on the player's lap but at
    // trigger 5 against 6, so the player is third. In the case after a minute, lap and trigger are
    // equal and 65.0 beats 70.0, which leaves the player second.
    const Caso casos[] = {
        {"a lap ahead beats any trigger", {2, 1, 90.0}, {1, 6, 80.0}, {1, 6, 81.0}, {1, 5, 79.0}, "1/4"},
        {"a lap behind", {1, 6, 80.0}, {2, 1, 85.0}, {2, 2, 88.0}, {1, 5, 79.0}, "3/4"},
        {"same lap, higher trigger", {1, 4, 30.0}, {1, 5, 31.0}, {1, 3, 29.0}, {1, 4, 25.0}, "3/4"},
        // A minute into the lap weighed no more than a trigger step in the old score.
        {"same trigger, later arrival after a minute",
         {1, 3, 70.0},
         {1, 3, 65.0},
         {1, 2, 60.0},
         {1, 2, 61.0},
         "2/4"},
        {"same trigger, earlier arrival", {1, 3, 64.0}, {1, 3, 65.0}, {1, 3, 66.0}, {1, 3, 67.0}, "1/4"},
        {"a full tie puts the player first", {1, 2, 10.0}, {1, 2, 10.0}, {1, 2, 10.0}, {1, 2, 10.0}, "1/4"},
    };
    for (const Caso& c : casos) {
        const std::pair<platform::SceneObject*, Coche> coches[] = {
            {usr, c.usr}, {bots[0], c.b1}, {bots[1], c.b2}, {bots[2], c.b3}};
        for (const auto& [carro, datos] : coches) {
            cls_ActivadorTimer::g_dic_VueltasDeCarros[carro->name()] = datos.vuelta;
            // Makes the entry a forward step. The player may finish one row at trigger 6 and start
            // the next at 4, which could count as backwards and leave the old record in place.
            cls_ActivadorPosicion::g_int_PosicionAnterior = datos.activador - 1;
            entrar(*carro, datos.activador, datos.tiempo);
        }
        EXPECT_EQ(posicion(), c.esperado) << c.nombre;
    }
}

TEST_F(PosicionTest, TiesAmongRobotsKeepRobotOrder) {
    for (auto* carro : {usr, bots[0], bots[1], bots[2]}) {
        entrar(*carro, 2, 5.0);
    }
    // Works out the positions without a frame, so the check reads prd_Position straight from the
    // records and not through the label.
    cls_Pocicionometro::mtd_ObtenerPosicionesRealTime();
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(cls_Pocicionometro::g_vDataPositionTable[static_cast<std::size_t>(slot)]->prd_Position,
                  slot + 1);
    }
}

TEST_F(PosicionTest, NothingIsFiledOnceTheRaceIsOverButThePositionStaysShown) {
    for (auto* carro : {usr, bots[0], bots[1], bots[2]}) {
        entrar(*carro, 1, 1.0);
    }
    EXPECT_EQ(posicion(), "1/4");
    cls_LogicaPrincipalEscena::g_bol_FinCarrera = true;
    // Emptying the slot makes a new filing visible. It also tests the label: during a race a
    // missing record reads "4/4", so the unchanged "1/4" shows that the old position is kept after
    // the end.
    cls_Pocicionometro::g_vDataPositionTable[1] = nullptr;
    entrar(*bots[0], 4, 2.0);
    EXPECT_EQ(cls_Pocicionometro::g_vDataPositionTable[1], nullptr);
    EXPECT_EQ(posicion(), "1/4");
}
