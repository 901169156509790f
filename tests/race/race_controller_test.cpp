// The race controllers on a real race scene: start sequence, pause menu and camera buttons, the
// reset before any reset point, and the end of race with its windows, trophies, wear and
// participation.
#include <gtest/gtest.h>

#include "content/race_scenes/car_components.h"
#include "content/race_scenes/race_scene.h"
#include "content/tracks/reference_cars.h"
#include "race_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/touch_fingers.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "race/MobileInputGet.h"
#include "race/cls_ActivadorTimer.h"
#include "race/cls_Pocicionometro.h"
#include "race/race_names.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/vehicle_assembly_parts.h"

using namespace race_test;
using Participacion = cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras;

// These tests load a real event scene, run it frame by frame and check what the race controller
// leaves in scene objects, labels and static race state. The usual path is cargar to pick the
// event and load its circuit, hasta_segundo to run the start sequence up to a given second, and
// terminar_carrera to write the statics that end a race. Much of the state is static and outlives
// a scene, so loops over cases load again for each case and clear by hand what would carry over.
// With no car added through poseer the player drives a lent one.
class ControladorTest : public CarreraTest {
  protected:
    // The base fixture is set up first, then the race content is registered with the engine, so
    // that a test can load a race scene straight away.
    void SetUp() override {
        CarreraTest::SetUp();
        content::register_race_content(motor_);
        auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
        p.prd_id = "device-race";
        // Both lists are optional and start here as present but empty. poseer and mi_carro reach
        // through the optional without checking it, so they depend on this.
        p.prd_VehiculosObtenidos.emplace();
        p.prd_EventosJugados.emplace();
        using M = cls_LogicaNegocio::enum_TipoMarcaNeumatico;
        // The table is static and is filled again for each test. Assigning by key overwrites the
        // same four entries, so the repeat does no harm.
        auto& marcas = cls_LogicaNegocio::g_TipoMarcaNeumatico;
        marcas[M::Tire_Mark] = "Material/MarcasDeNeumaticos/Tire Mark";
        marcas[M::Tire_Mud] = "Material/MarcasDeNeumaticos/Tire Mud";
        marcas[M::Tire_Dirt] = "Material/MarcasDeNeumaticos/Tire Dirt";
        marcas[M::Tire_Ice] = "Material/MarcasDeNeumaticos/Tire Ice";
    }

    // An own D1 car with a given race history.
    std::string poseer(Participacion historia = Participacion::NO_PARTICIPADO) {
        const std::string codigo = content::weakest_car_of_class("D1");
        // front() needs at least one match, which holds because the code searched for has just
        // come from the content itself.
        const auto carro =
            cls_LogicaNegocio::mtd_ObtenerCarros(codigo, cls_LogicaNegocio::enum_CmdBusqueda::ID).front();
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos v;
        v.prd_cod_carro = codigo;
        v.prd_TipoClaseVehiculo = carro.prd_TipoClaseVehiculo;
        // Full condition is the starting point for the wear test, which expects 0.8 after one
        // race.
        v.prd_estado_mantenimiento = 1.0f;
        // at() throws when the car has no entry 1, so unsuitable content stops the test here and
        // not later in the scene.
        v.prd_cod_color_actual = carro.prd_colores.at(1);
        v.prd_cod_rin_actual = carro.prd_rines.at(1);
        v.prd_ParticipacionCarreras = historia;
        // The car goes to the end of the list while mi_carro reads the front, so a test that calls
        // this once per case has to clear the list first.
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_VehiculosObtenidos->push_back(v);
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_CodCarroSeleccionado = codigo;
        return codigo;
    }

    // Makes the event current, loads its circuit and returns the scene's single controller. The
    // ASSERT macros cannot be used in a function that returns a value, hence the EXPECT. The
    // reference belongs to the scene just loaded, so take a new one after each load.
    RaceControllerBase& cargar(const std::string& codigo) {
        cls_ControlGeneral::g_objEventoActual =
            cls_LogicaNegocio::mtd_Obtener_Eventos(codigo, cls_LogicaNegocio::enum_CmdBusqueda::ID).front();
        motor_.load_scene_now(cls_ControlGeneral::g_objEventoActual.prd_cod_circuito);
        auto controladores = motor_.scene().find_components<RaceControllerBase>(true);
        EXPECT_EQ(controladores.size(), 1u);
        return *controladores.front();
    }
    // Returns a reference, so a missing object cannot be passed on as null. The EXPECT names the
    // path and the throw ends the test, which GoogleTest reports as a failure.
    platform::SceneObject& objeto(const std::string& ruta) {
        platform::SceneObject* o = motor_.scene().find(ruta);
        EXPECT_NE(o, nullptr) << ruta;
        if (o == nullptr) {
            throw std::runtime_error("no " + ruta);
        }
        return *o;
    }
    // Reads the object's own switch, not that of its parents, which is why tests check
    // Canvas/PanelVentanas as well as the window inside it.
    bool visible(const std::string& ruta) { return objeto(ruta).active_self(); }
    std::string texto(const std::string& ruta) { return objeto(ruta).get<platform::TextLabel>()->text(); }
    // Resolves the static reference anew on each call, so it follows the player's car across scene
    // loads. It needs a loaded race scene, because the result is dereferenced unchecked.
    platform::SceneObject& carro() {
        return *cls_LogicaNegocio::object_of_ref(
            motor_, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
    }
    // Frames until the start sequence has reached a second.
    void hasta_segundo(RaceControllerBase& c, int s) {
        // Returns at once if the second has already been reached. The limit is on the clock's
        // frame count, not on the frames run by this call, and it keeps a stuck sequence from
        // hanging the test. Reaching it reports nothing here.
        while (c.g_intSegundos_ConteoDeArranque < s && motor_.clock().frame_count() < 10000) {
            motor_.run_frame();
        }
    }
    // The race as the finish line leaves it after the last lap.
    void terminar_carrera(int posicion) {
        // The finished state is one more than the number of laps: in a race of 2 laps the player's
        // counter stands at 3.
        cls_ActivadorTimer::g_dic_VueltasDeCarros["frontcollider_CarIdUsr"] =
            cls_ControlGeneral::g_objEventoActual.prd_vueltas + 1;
        cls_ActivadorTimer::g_str_Tiempo_Mejor = "00:41:07";
        cls_Pocicionometro::g_vDataPositionTable = {};  // keeps the position below as it is
        cls_Pocicionometro::g_str_xPosicionActualCarroUsr = std::to_string(posicion);
        // The flag comes after the laps, time and position, so the frames that act on it find all
        // of them in place.
        cls_LogicaPrincipalEscena::g_bol_FinCarrera = true;
        motor_.run_frames(3);
    }
    // Reads the first owned car afresh, so wear and participation are seen as the race left them.
    // The list must not be empty, and the reference does not survive a clear or a push that
    // reallocates.
    const cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos& mi_carro() {
        return cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_VehiculosObtenidos->front();
    }
};

// Turns the two panels to known states by hand and checks on every frame of the second that nobody
// turns them back.
TEST_F(ControladorTest, SecondsThreeAndEightChangeNothing) {
    auto& c = cargar("E-B1_001a1");
    for (int segundo : {3, 8}) {
        hasta_segundo(c, segundo);
        // What the seconds before left, changed by hand: seconds 3 and 8 must leave it so.
        objeto("Canvas/PanelShowInfoCircuito").set_active(false);
        objeto("Canvas/PanelContador").set_active(true);
        while (c.g_intSegundos_ConteoDeArranque == segundo) {
            motor_.run_frame();
            // The frame just run may already have moved on to the next second, whose panels
            // differ, so the second is tested again before the checks.
            if (c.g_intSegundos_ConteoDeArranque == segundo) {
                EXPECT_FALSE(visible("Canvas/PanelShowInfoCircuito")) << segundo;
                EXPECT_TRUE(visible("Canvas/PanelContador")) << segundo;
            }
        }
        // The next second puts its own state back: 4 the information panel, 9 the race panels.
        EXPECT_EQ(visible("Canvas/PanelShowInfoCircuito"), segundo == 3) << segundo + 1;
        // After second 3 the pair set by hand must flip: information panel shown, counter hidden.
        // After second 8 the expected pair is information panel hidden, counter shown.
        EXPECT_EQ(visible("Canvas/PanelContador"), segundo == 8) << segundo + 1;
    }
}

// Watches each frame from second 9 until the controller takes the countdown down, counting sound
// starts and collecting the texts shown.
TEST_F(ControladorTest, StartSequenceBeepsOnceASecondAndReleasesTheCarsAtGo) {
    auto& c = cargar("E-B1_001a1");
    auto* beep = objeto("Sonido_CarreraConteo").get<platform::AudioSource>();
    auto* go = objeto("Sonido_CarreraGo").get<platform::AudioSource>();
    // One frame of the clock, used to recognise a sound start. A position of about 0.033 counts,
    // the next frame's 0.067 does not, so each play is counted once. The 1e-9 further down absorbs
    // rounding.
    const double dt = 1.0 / 30.0;
    int beeps = 0;
    int gos = 0;
    std::vector<std::string> textos;
    hasta_segundo(c, 9);
    EXPECT_EQ(texto("Canvas/PanelConteoArranque/txt_ConteoArranque"), "Ready!");
    EXPECT_FALSE(visible("Canvas/PanelShowInfoCircuito"));
    EXPECT_TRUE(visible("Canvas/PanelContador"));
    while (cls_LogicaPrincipalEscena::g_bol_MostrarConteoArranque) {
        motor_.run_frame();
        // A sound that has just been started is one frame into its clip.
        beeps += beep->is_playing() && beep->position() <= dt + 1e-9 ? 1 : 0;
        gos += go->is_playing() && go->position() <= dt + 1e-9 ? 1 : 0;
        const std::string t = texto("Canvas/PanelConteoArranque/txt_ConteoArranque");
        // Adds a text only when it differs from the last one, so the list holds the order of
        // changes and not one entry per frame.
        if (textos.empty() || textos.back() != t) {
            textos.push_back(t);
        }
        // In the last second before the release the race must not have started and the player's
        // usr_cunia_01 must still be active. After the loop both are expected the other way round.
        if (c.g_intSegundos_ConteoDeArranque == 13) {
            EXPECT_FALSE(cls_LogicaPrincipalEscena::g_bol_CarreraIniciada);
            EXPECT_TRUE(carro().find_child("usr_cunia_01")->active_self());
        }
    }
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(gos, 1);
    EXPECT_EQ(textos, (std::vector<std::string>{"Ready!", "3", "2", "1", "GO!"}));
    EXPECT_TRUE(cls_LogicaPrincipalEscena::g_bol_CarreraIniciada);
    EXPECT_FALSE(visible("Canvas/PanelConteoArranque"));
    EXPECT_FALSE(carro().find_child("usr_cunia_01")->active_self());
    // The robots are released together with the player: their own bot_cunia_02 goes off and their
    // drivers begin to drive.
    for (const auto& robot : cls_LogicaPrincipalEscena::g_lst_CarrosRobots) {
        platform::SceneObject* r = motor_.resolve(robot.prd_Carro);
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(r->find_child("bot_cunia_02")->active_self());
        EXPECT_TRUE(r->get<content::RaceAiDriver>()->driving());
    }
}

TEST_F(ControladorTest, SetUpWiresTheCarsAndNamesTheRobotColliders) {
    cargar("E-B1_001a1");
    motor_.run_frame();
    EXPECT_EQ(carro().name(), "Vehiculo_User");
    // Fatal on purpose, since the loop below indexes entries 0 to 2 directly.
    ASSERT_EQ(cls_LogicaPrincipalEscena::g_lst_CarrosRobots.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        platform::SceneObject* r = motor_.resolve(cls_LogicaPrincipalEscena::g_lst_CarrosRobots[i].prd_Carro);
        ASSERT_NE(r, nullptr);
        // Collider names count from 1 while the list counts from 0, so the robot at index 0 must
        // have frontcollider_Bots_1.
        EXPECT_NE(r->find_child("frontcollider_Bots_" + std::to_string(i + 1)), nullptr);
        EXPECT_FALSE(r->get<content::RaceAiDriver>()->driving()) << "a robot drives before GO";
        EXPECT_EQ(r->find_child("engine")->get<content::RaceEngineModel>()->keys().size(), 3u);
    }
    EXPECT_EQ(carro().find_child("engine")->get<content::RaceEngineModel>()->keys().size(), 3u);
    // A lent car's top speed is its stage "tres".
    EXPECT_EQ(cls_ControlGeneral::g_int_KmsHMaximo_CarroActual,
              cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_Kms("Ferrari468Italia-V", "tres"));
    // The label reads current lap, slash, laps of the event: the first of two before anyone has
    // crossed the line.
    EXPECT_EQ(texto("Canvas/PanelTimePositionLap/txt_VueltaActualUsr"), "1/2");
}

TEST_F(ControladorTest, ResetBeforeAnyResetPointGoesBackToTheGridSlot) {
    // A pose left by an earlier race.
    cls_ResetearCarroVolcado::g_vect_ValorPosicion = {999.0f, 5.0f, 999.0f};
    // An all-zero quaternion is no rotation. If it reached the car, the dot product with the
    // grid's rotation would not come out as 1 in the last check.
    cls_ResetearCarroVolcado::g_flt_ValorOrientacion = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    // A leftover timer value that loading the scene must clear, as checked right after cargar and
    // before any frame is run.
    cls_DetectorVuelco::g_flt_Time = 4.5f;
    auto& c = cargar("E-B1_001a1");
    EXPECT_FLOAT_EQ(cls_DetectorVuelco::g_flt_Time, 0.0f);
    motor_.run_frames(3);
    // Moves the car off its slot first, otherwise the reset would have nothing to undo and the
    // distance check would prove little.
    carro().get<content::RaceVehicle>()->place({10.0f, 3.0f, 10.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    c.mtd_MENU_ResetCarPosition();
    const platform::SceneObject& grid = objeto("Pista/PosicionCarro_Usr");
    EXPECT_LT(glm::distance(carro().world_position(), grid.world_position()), 1e-3f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped. A magnitude of 1 means the same orientation.
    EXPECT_NEAR(std::fabs(glm::dot(carro().world_rotation(), grid.world_rotation())), 1.0f, 1e-5f);
}

TEST_F(ControladorTest, PauseMenuFreezesTimeAndMutesTheCars) {
    auto& c = cargar("E-B1_001a1");
    // Second 12 lies inside the countdown, so its timer is running and a freeze can be told from a
    // timer that has already stopped.
    hasta_segundo(c, 12);
    c.mtd_MENU_Show_pnlMainMenuGame();
    EXPECT_EQ(motor_.clock().time_scale(), 0.0f);
    EXPECT_TRUE(visible("Canvas/PanelVentanas"));
    EXPECT_TRUE(visible("Canvas/PanelVentanas/PanelMainMenuGame"));
    EXPECT_TRUE(carro().find_child("tirescreech")->get<platform::AudioSource>()->mute);
    EXPECT_EQ(carro().find_child("Engine_Sound")->get<platform::EngineSound>()->master_volume, 0.0f);
    const float conteo = c.g_flt_Time_ConteoDeArranque;
    motor_.run_frames(30);
    // Frames still run while paused, but with a time scale of 0 they add nothing to the timer, so
    // exact equality of the floats is right here.
    EXPECT_EQ(c.g_flt_Time_ConteoDeArranque, conteo) << "the countdown ran while paused";
    c.mtd_MENU_Continue();
    EXPECT_EQ(motor_.clock().time_scale(), 1.0f);
    EXPECT_FALSE(visible("Canvas/PanelVentanas"));
    EXPECT_FALSE(carro().find_child("tirescreech")->get<platform::AudioSource>()->mute);
    EXPECT_EQ(carro().find_child("Engine_Sound")->get<platform::EngineSound>()->master_volume, 1.0f);
}

// The pause call must be ignored as a whole once the result is up: time keeps its scale of 1, the
// pause menu stays hidden and the result window stays.
TEST_F(ControladorTest, NoPauseOnceTheRaceHasEnded) {
    auto& c = cargar("E-B1_001a1");
    hasta_segundo(c, 15);
    terminar_carrera(2);
    ASSERT_TRUE(visible("Canvas/PanelVentanas/PanelVentana_Win"));
    c.mtd_MENU_Show_pnlMainMenuGame();
    EXPECT_EQ(motor_.clock().time_scale(), 1.0f);
    EXPECT_FALSE(visible("Canvas/PanelVentanas/PanelMainMenuGame"));
    EXPECT_TRUE(visible("Canvas/PanelVentanas")) << "the result window went with the pause menu";
    EXPECT_TRUE(visible("Canvas/PanelVentanas/PanelVentana_Win"));
}

TEST_F(ControladorTest, FinalPlaceIsTheOrderAtTheLine) {
    struct Caso {
        int robots_done;  // robots that crossed the line for the last time before the player
        int place;
    };
    // Case {2, 3} in a race of 2 laps: the first two robots get 3 on their counters, the third
    // stays at 2, and the player, also at 3, comes third.
    const Caso casos[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.robots_done);
        auto& ctl = cargar("E-B1_001a1");
        hasta_segundo(ctl, 15);
        const int vueltas = cls_ControlGeneral::g_objEventoActual.prd_vueltas;
        int i = 0;
        for (std::string_view bot : race_names::robot_collider_prefix) {
            cls_ActivadorTimer::g_dic_VueltasDeCarros[std::string(bot)] = i++ < c.robots_done ? vueltas + 1 : vueltas;
        }
        // The last position trigger had the player first.
        cls_Pocicionometro::g_vDataPositionTable = {};
        // Deliberately wrong for all cases but the first, so a final place taken from this text
        // instead of the lap counters would show up.
        cls_Pocicionometro::g_str_xPosicionActualCarroUsr = "1";
        cls_ActivadorTimer::g_dic_VueltasDeCarros["frontcollider_CarIdUsr"] = vueltas + 1;
        cls_ActivadorTimer::g_str_Tiempo_Mejor = "00:41:07";
        // The lap counters must be complete before this call, because the expected place follows
        // from them.
        cls_ActivadorTimer::mark_race_over();
        motor_.run_frames(3);
        // Places 1 to 3 are kept as they are. Fourth is no podium place and is stored as 0, with
        // the race counted as not won.
        EXPECT_EQ(cls_ControlGeneral::g_int_PosicionAnterior, c.place <= 3 ? c.place : 0);
        EXPECT_EQ(cls_ControlGeneral::g_bol_GanoCarreraAnterior, c.place <= 3);
        // The best lap is static and would otherwise carry over from a won case into the next one.
        cls_ControlGeneral::g_str_MejorVuelta.reset();
    }
}

TEST_F(ControladorTest, CameraButtons) {
    auto& c = cargar("E-B1_001a1");
    motor_.run_frame();
    platform::SceneObject& principal = objeto("CameraPrincipal");
    platform::SceneObject& frente = *carro().find_child("Camara_Front");
    platform::SceneObject& atras = *carro().find_child("Camara_Back");
    EXPECT_FALSE(frente.active_self());
    EXPECT_FALSE(atras.active_self());
    c.mtd_BOTON_ChangeView();
    EXPECT_TRUE(frente.active_self());
    EXPECT_FALSE(principal.active_self());
    c.mtd_BOTON_ChangeView();
    EXPECT_FALSE(frente.active_self());
    EXPECT_TRUE(principal.active_self());
    // Only 1 switches the rear view on and 0 switches it off. Other values must leave the cameras
    // as they are.
    for (int nada : {2, -1}) {
        c.mtd_BOTON_CameraViewBack(nada);
        EXPECT_FALSE(atras.active_self()) << nada;
        EXPECT_TRUE(principal.active_self()) << nada;
    }
    c.mtd_BOTON_CameraViewBack(1);
    EXPECT_TRUE(atras.active_self());
    EXPECT_FALSE(principal.active_self());
    c.mtd_BOTON_CameraViewBack(0);
    EXPECT_FALSE(atras.active_self());
    EXPECT_TRUE(principal.active_self());
}

TEST_F(ControladorTest, PodiumPlacesShowTheirTrophyAndTextFourthLoses) {
    struct Caso {
        int posicion;
        const char* texto;
        bool oro, plata, bronce, gano;
    };
    const Caso casos[] = {{1, "1st", true, false, false, true},
                          {2, "2nd", false, true, false, true},
                          {3, "3rd", false, false, true, true},
                          {4, "", false, false, false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.posicion);
        auto& ctl = cargar("E-B1_001a1");
        // Empties the label first, so the text seen afterwards was written by the end of race. For
        // fourth place the empty text shows that nothing was written.
        objeto("Canvas/PanelVentanas/PanelVentana_Win/txt_Position_Final")
            .get<platform::TextLabel>()
            ->set_text("");
        hasta_segundo(ctl, 15);
        terminar_carrera(c.posicion);
        EXPECT_TRUE(visible("Canvas/PanelVentanas"));
        EXPECT_EQ(visible("Canvas/PanelVentanas/PanelVentana_Win"), c.gano);
        EXPECT_EQ(visible("Canvas/PanelVentanas/PanelVentana_Lost"), !c.gano);
        EXPECT_FALSE(visible("Canvas/PanelControles"));
        EXPECT_EQ(visible("Canvas/PanelVentanas/PanelVentana_Win/img_Copa_Oro"), c.oro);
        EXPECT_EQ(visible("Canvas/PanelVentanas/PanelVentana_Win/img_Copa_Plata"), c.plata);
        EXPECT_EQ(visible("Canvas/PanelVentanas/PanelVentana_Win/img_Copa_Bronce"), c.bronce);
        EXPECT_EQ(texto("Canvas/PanelVentanas/PanelVentana_Win/txt_Position_Final"), c.texto);
        EXPECT_EQ(cls_ControlGeneral::g_bol_GanoCarreraAnterior, c.gano);
        EXPECT_EQ(cls_ControlGeneral::g_int_PosicionAnterior, c.gano ? c.posicion : 0);
        EXPECT_EQ(cls_ControlGeneral::g_str_MejorVuelta.value_or(""), c.gano ? "00:41:07" : "");
        // After the finish the car changes hands: the artificial driver is driving and the
        // player's touch input is disabled, so the two do not steer together.
        EXPECT_TRUE(carro().get<content::RaceAiDriver>()->driving()) << "the driver does not take the car on";
        EXPECT_FALSE(carro().get<MobileInputGet>()->enabled());
        cls_ControlGeneral::g_str_MejorVuelta.reset();
    }
    // A lent car neither wears nor records anything.
    EXPECT_TRUE(cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_VehiculosObtenidos->empty());
}

TEST_F(ControladorTest, OwnCarWearsOnceAndRecordsParticipation) {
    struct Caso {
        const char* nombre;
        Participacion antes;
        bool a_tiempo;  // false: the time runs out before the last lap
        Participacion despues;
    };
    // A win is kept for good: running out of time after an earlier win still leaves
    // SI_PARTICIPADO_SI_WIN, while a win after a loss replaces the loss.
    const Caso casos[] = {
        {"won", Participacion::NO_PARTICIPADO, true, Participacion::SI_PARTICIPADO_SI_WIN},
        {"time out", Participacion::NO_PARTICIPADO, false, Participacion::SI_PARTICIPADO_NO_WIN},
        {"time out after a win", Participacion::SI_PARTICIPADO_SI_WIN, false,
         Participacion::SI_PARTICIPADO_SI_WIN},
        {"won after losing", Participacion::SI_PARTICIPADO_NO_WIN, true,
         Participacion::SI_PARTICIPADO_SI_WIN},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Leaves the new car as the only one, so that mi_carro, which reads the front, returns the
        // car of this case.
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_VehiculosObtenidos->clear();
        poseer(c.antes);
        auto& ctl = cargar("E-D1_002");
        hasta_segundo(ctl, 15);
        if (c.a_tiempo) {
            terminar_carrera(2);
        } else {
            // Less than one frame of race time, so the time runs out within the three frames that
            // follow.
            cls_BarraTiempoContador::g_fltTime = 0.01f;
            motor_.run_frames(3);
            EXPECT_TRUE(visible("Canvas/PanelVentanas/PanelVentana_Lost"));
            EXPECT_FALSE(visible("Canvas/PanelVentanas/PanelVentana_Win"));
            EXPECT_EQ(cls_ControlGeneral::g_str_TiempoRestante.value_or("?"), "00:00");
        }
        motor_.run_frames(60);  // the flags stay set: the end of race must not run again
        // One race takes the condition from 1.0 to 0.8. If the end of race ran again during the
        // extra 60 frames, the value would be lower.
        EXPECT_NEAR(mi_carro().prd_estado_mantenimiento, 0.8f, 1e-5);
        EXPECT_EQ(mi_carro().prd_ParticipacionCarreras, c.despues);
    }
}

TEST_F(ControladorTest, WonCheckpointRaceCountsAsFirstWithNoControlsLeft) {
    auto& ctl = cargar("ES-D2_020");
    hasta_segundo(ctl, 15);
    // The remaining times are added up for the result: 12 and 9 seconds give 21, shown as "0:21"
    // without a leading zero for the minutes.
    cls_LogicaChekPoint::g_lst_TiemposRemanentes = {"00:12", "00:09"};
    cls_ActivadorTimer_ChekPoint::g_dic_VueltasDeCarros["frontcollider_CarIdUsr"] = 3;
    cls_ActivadorTimer_ChekPoint::g_str_Tiempo_Mejor = "00:50:00";
    // Switched on by hand, so that finding it hidden afterwards shows that the end of race
    // switched it off.
    objeto("Canvas/PanelControles/PanelControlesPantallas").set_active(true);
    cls_LogicaChekPoint::g_bol_FinCarrera = true;
    motor_.run_frames(3);
    EXPECT_TRUE(cls_ControlGeneral::g_bol_GanoCarreraAnterior);
    EXPECT_EQ(cls_ControlGeneral::g_int_PosicionAnterior, 1);
    EXPECT_EQ(cls_ControlGeneral::g_str_TiempoRestante.value_or(""), "0:21");
    EXPECT_EQ(texto("Canvas/PanelVentanas/PanelVentana_Win/txt_TimeLeft_Final"), "0:21");
    // This scene has no gold cup at all, so the end of race has to manage without one. The search
    // goes to the scene directly because objeto would throw.
    EXPECT_EQ(motor_.scene().find("Canvas/PanelVentanas/PanelVentana_Win/img_Copa_Oro"), nullptr);
    for (const char* panel : {"PanelControlesPantallas", "PanelControlesJoistick", "PanelControlesFlechas"}) {
        EXPECT_FALSE(visible(std::string("Canvas/PanelControles/") + panel)) << panel;
    }
    // A checkpoint race ends through its own flag and must not raise the one of the ordinary race.
    EXPECT_FALSE(cls_LogicaPrincipalEscena::g_bol_FinCarrera);
}

TEST_F(ControladorTest, ControlTypeChoosesTheInputComponentAndTheControlPanel) {
    using Control = cls_LogicaNegocio::enum_TipoControl;
    struct Caso {
        Control control;
        bool teclado, movil, acelerometro;
        float delta;
        const char* panel;  // the one driving-control panel shown from second 9; none for the gamepad
    };
    // The gamepad row is the only one that enables RaceDrivingInput and disables the touch input,
    // and the accelerometer row the only one with a factor of 15. The touch settings are checked
    // even where that component is disabled.
    const Caso casos[] = {
        {Control::ACELEROMETRO, false, true, true, 15.0f, "PanelControlesPantallas"},
        {Control::JOYSTICK, false, true, false, 10.0f, "PanelControlesJoistick"},
        {Control::GAMEPAD, true, false, true, 10.0f, nullptr},
        {Control::FLECHAS, false, true, false, 10.0f, "PanelControlesFlechas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.control));
        // Must be set before the load: the components are checked right after cargar, before a
        // single frame has run.
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_TipoControl = c.control;
        auto& ctl = cargar("E-B1_001a1");
        auto* teclado = carro().get<content::RaceDrivingInput>();
        auto* movil = carro().get<MobileInputGet>();
        EXPECT_EQ(teclado->enabled(), c.teclado);
        EXPECT_EQ(movil->enabled(), c.movil);
        EXPECT_EQ(movil->useAccelerometer, c.acelerometro);
        EXPECT_FLOAT_EQ(movil->deltaFactor, c.delta);
        hasta_segundo(ctl, 10);
        for (const char* panel :
             {"PanelControlesPantallas", "PanelControlesJoistick", "PanelControlesFlechas"}) {
            // Compares each panel with the expected name, so one check covers both the panel that
            // must show and the two that must not. A null name expects all three hidden.
            EXPECT_EQ(visible(std::string("Canvas/PanelControles/") + panel),
                      c.panel != nullptr && std::string(c.panel) == panel)
                << panel;
        }
    }
}

TEST_F(ControladorTest, ArrowControlsDriveThePlayersCarThroughTheButtonHolder) {
    cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_TipoControl = cls_LogicaNegocio::enum_TipoControl::FLECHAS;
    auto& ctl = cargar("E-B1_001a1");
    hasta_segundo(ctl, 15);
    // Throttle and the left key are set once and stay set for the 30 frames. Left must reach the
    // vehicle as steering of -1.
    motor_.input().drive().throttle = 1.0f;
    motor_.input().set_key(platform::Key::left, true);
    motor_.run_frames(30);
    auto* car = carro().get<content::RaceVehicle>();
    EXPECT_FLOAT_EQ(car->throttle_input(), 1.0f);
    EXPECT_FLOAT_EQ(car->vehicle()->inputs().steering, -1.0f);
    EXPECT_GT(car->speed(), 1.0f) << "the car did not move";
}

TEST_F(ControladorTest, HeldOnScreenButtonsDriveTheCarUntilReleased) {
    cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_TipoControl = cls_LogicaNegocio::enum_TipoControl::FLECHAS;
    auto& ctl = cargar("E-B1_001a1");
    hasta_segundo(ctl, 15);
    // Takes the touch point from the button's laid-out rectangle, so the test keeps working when
    // the layout moves the buttons.
    const auto centro = [&](const char* ruta) {
        return objeto(ruta).get<platform::RectTransform>()->canvas_rect().centre();
    };
    // Two fingers at once: one on the throttle, one on the right arrow.
    test_touch::Fingers dedos(motor_);
    dedos.down(1, centro("Canvas/PanelControles/PanelControlesFlechas/btn_Acelerador"));
    dedos.down(2, centro("Canvas/PanelControles/PanelControlesFlechas/btn_Derecha"));
    dedos.frame();
    auto* holder = objeto("ControlesTactiles").get<content::RaceTouchButtons>();
    EXPECT_FLOAT_EQ(holder->pressed.throttle, 1.0f);
    // The press itself is there after one frame. The further frames give the holder's throttle and
    // the car's inputs time to reach their full values.
    for (int i = 0; i < 10; ++i) dedos.frame();
    EXPECT_FLOAT_EQ(holder->throttle(), 1.0f);
    auto* car = carro().get<content::RaceVehicle>();
    EXPECT_FLOAT_EQ(car->throttle_input(), 1.0f);
    EXPECT_FLOAT_EQ(car->inputs().steering, 1.0f);
    // Lifting both fingers must bring throttle and steering back to zero, with no last value left
    // held.
    dedos.up(1);
    dedos.up(2);
    for (int i = 0; i < 10; ++i) dedos.frame();
    EXPECT_FLOAT_EQ(car->throttle_input(), 0.0f);
    EXPECT_FLOAT_EQ(car->inputs().steering, 0.0f);
}
