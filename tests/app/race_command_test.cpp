// Whole races, headless, from set-up to the result window, with the artificial driver at the
// player's wheel: what they leave in the game state and in the saved profile.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "content/race_scenes/race_scene.h"
#include "content/tracks/reference_cars.h"
#include "platform/backend/headless/headless_backend.h"
#include "race/race_fixture.h"
#include "persistence/cls_Persistencia.h"

using namespace race_test;
using Participacion = cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras;

namespace {

// What one run leaves behind: the exit status, the parsed JSON line and the error text. The line
// stays null when the run printed nothing, which is how a refused race is recognised.
struct Resultado {
    int estado = -1;
    nlohmann::json linea;
    std::string errores;
};

// Returns a copy of the catalogue entry, so correr_en can move its event to another circuit while
// later lookups still give the original laps.
cls_GeneralDataModel::cls_Evento evento(const std::string& codigo) {
    auto eventos = cls_LogicaNegocio::mtd_Obtener_Eventos(codigo, cls_LogicaNegocio::enum_CmdBusqueda::ID);
    EXPECT_FALSE(eventos.empty()) << codigo;
    return eventos.front();
}

}  // namespace

// A test first saves a profile if the event needs an own car, then runs the race on a new Game,
// and last compares the JSON line with the global game state and the profile on disk. Tests with
// several races call SetUp and TearDown themselves around each one, so that no race inherits the
// profile or globals of the one before.
class CarreraCompletaTest : public CarreraTest {
  protected:
    // Saves a profile that owns the weakest catalogue car of a class, as the player leaves it.
    std::string poseer_carro_de_clase(const std::string& clase) {
        const std::string codigo = content::weakest_car_of_class(clase);
        const auto carro =
            cls_LogicaNegocio::mtd_ObtenerCarros(codigo, cls_LogicaNegocio::enum_CmdBusqueda::ID).front();
        auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
        // The same identifier that juego_nuevo gives the device, so profile and device agree.
        p.prd_id = "device-race";
        p.prd_bolivares = 80000;
        // Each list must exist even when empty: emplace() replaces whatever was there with an
        // empty list, and the push_back below relies on it.
        p.prd_VehiculosObtenidos.emplace();
        p.prd_EventosJugados.emplace();
        p.prd_UpgCusComprados.emplace();
        p.prd_BodyKit_Comprados.emplace();
        p.prd_CodCarroSeleccionado = codigo;
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos v;
        v.prd_id = "1";
        v.prd_cod_carro = codigo;
        v.prd_TipoClaseVehiculo = carro.prd_TipoClaseVehiculo;
        // Full condition. One race takes off 0.2, so the tests expect 0.8 in the saved profile
        // afterwards.
        v.prd_estado_mantenimiento = 1.0f;
        v.prd_conf_potencia = "cero";
        v.prd_conf_aceleracion = "cero";
        v.prd_cod_color_actual = carro.prd_colores.at(1);
        v.prd_cod_rin_actual = carro.prd_rines.at(1);
        // The rim fitted on the car must also be among those bought, so both come from the same
        // catalogue entry.
        v.prd_rines_comprados = std::vector<std::string>{carro.prd_rines.at(1)};
        p.prd_VehiculosObtenidos->push_back(v);
        cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
        return codigo;
    }

    // The streams come by reference, so in leer(juego.run_race(...), out, err) their text is read
    // only after the race has ended, whatever order the arguments are evaluated in. parse()
    // accepts a single JSON value and throws on anything extra, so stray output also fails the
    // test.
    static Resultado leer(int estado, const std::ostringstream& out, const std::ostringstream& err) {
        Resultado r;
        r.estado = estado;
        r.errores = err.str();
        if (!out.str().empty()) {
            r.linea = nlohmann::json::parse(out.str());
        }
        return r;
    }

    // Every race on an engine of its own, as a run of the game has: the same race then runs the same way.
    circuito_app::Game& juego_nuevo() {
        // The old game is destroyed before the new one is built. Assigning over it would build the
        // new one first, and two games would briefly share the data folder.
        juego_.reset();
        platform::Options opciones;
        opciones.headless = true;
        opciones.data_dir = carpeta_;
        juego_ = std::make_unique<circuito_app::Game>(opciones, std::make_unique<platform::HeadlessBackend>());
        juego_->engine().services().device().set_unique_identifier("device-race");
        return *juego_;
    }

    // The game uses carpeta_ as its data folder, so it has to go before the base fixture cleans
    // up.
    void TearDown() override {
        juego_.reset();
        CarreraTest::TearDown();
    }

    Resultado correr(const std::string& codigo, bool autoplay) {
        std::ostringstream out;
        std::ostringstream err;
        circuito_app::RaceRun opciones;
        opciones.event_code = codigo;
        opciones.autoplay = autoplay;
        circuito_app::Game& juego = juego_nuevo();
        return leer(juego.run_race(opciones, out, err), out, err);
    }

    // A catalogue event moved to another circuit, raced as the current event.
    Resultado correr_en(const std::string& codigo, const std::string& circuito) {
        circuito_app::Game& juego = juego_nuevo();
        // The order matters: the game starts up first, then the current event is set and changed,
        // and run_current_event races what it finds there. Only this copy of the event gets the
        // other circuit.
        juego.start_up();
        cls_ControlGeneral::g_objEventoActual = evento(codigo);
        cls_ControlGeneral::g_objEventoActual.prd_cod_circuito = circuito;
        std::ostringstream out;
        std::ostringstream err;
        circuito_app::RaceRun opciones;
        opciones.event_code = codigo;
        opciones.autoplay = true;
        return leer(juego.run_current_event(opciones, out, err), out, err);
    }

    // The outcome in the JSON line is the one in the game state.
    static void comprobar_resultado(const Resultado& r, const cls_GeneralDataModel::cls_Evento& e) {
        // A failed run stops here, before the null line is read. It leaves only this helper, so
        // the calling test goes on.
        ASSERT_EQ(r.estado, 0) << r.errores;
        const nlohmann::json& l = r.linea;
        std::cout << l.dump() << "\n";
        EXPECT_EQ(l.at("won").get<bool>(), cls_ControlGeneral::g_bol_GanoCarreraAnterior);
        EXPECT_EQ(l.at("position").get<int>(), cls_ControlGeneral::g_int_PosicionAnterior);
        ASSERT_TRUE(cls_ControlGeneral::g_str_TiempoRestante.has_value()) << l.dump();
        EXPECT_EQ(l.at("time_left").get<std::string>(), *cls_ControlGeneral::g_str_TiempoRestante);
        // Positions 1 to 3 count as won and any loss is stored as 0, so a second place such as the
        // one recorded for E-D1_005 is a win here. A win also needs all the event's laps and a
        // best lap.
        if (cls_ControlGeneral::g_bol_GanoCarreraAnterior) {
            EXPECT_EQ(l.at("laps").get<int>(), e.prd_vueltas) << l.dump();
            ASSERT_TRUE(cls_ControlGeneral::g_str_MejorVuelta.has_value());
            EXPECT_EQ(l.at("best_lap").get<std::string>(), *cls_ControlGeneral::g_str_MejorVuelta);
            EXPECT_GE(cls_ControlGeneral::g_int_PosicionAnterior, 1);
            EXPECT_LE(cls_ControlGeneral::g_int_PosicionAnterior, 3);
        } else {
            EXPECT_EQ(cls_ControlGeneral::g_int_PosicionAnterior, 0);
        }
        // The start sequence alone takes fifteen seconds, so a longer time shows that the race
        // itself got under way.
        EXPECT_GT(l.at("simulated_seconds").get<double>(), 15.0);
    }

    std::unique_ptr<circuito_app::Game> juego_;

    // Reads the profile back from disk with a separate persistence object instead of looking at
    // the global one, so a race that changed the state in memory but never saved it is caught.
    cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos carro_guardado(const std::string& codigo) {
        cls_Persistencia persistencia(carpeta_, cls_Persistencia::default_pass_phrase());
        const auto perfil = persistencia.mtd_Obtener_InfoUsuario();
        for (const auto& v : perfil.value().prd_VehiculosObtenidos.value()) {
            if (v.prd_cod_carro == codigo) {
                return v;
            }
        }
        ADD_FAILURE() << "no saved car " << codigo;
        return {};
    }
};

TEST_F(CarreraCompletaTest, LapRaceOnEveryCircuitOfTheCatalogue) {
    // The first lap event of each circuit; the opening and the Mini Cooper events lend their car.
    const std::pair<const char*, const char*> eventos[] = {{"E-B1_001a1", nullptr},
                                                           {"E-D1_002", "D1"},
                                                           {"E-D1_004", "D1"},
                                                           {"E-D1_005", nullptr},
                                                           {"E-D1_007", "D1"}};
    for (auto [codigo, clase] : eventos) {
        SCOPED_TRACE(codigo);
        // The framework has already called SetUp once. Calling it again here gives every event the
        // same fresh start.
        SetUp();
        std::string propio;
        // The profile has to be saved before correr builds the new game. For a lent car propio
        // stays empty, and the checks on the saved car below are skipped.
        if (clase != nullptr) {
            propio = poseer_carro_de_clase(clase);
        }
        const Resultado r = correr(codigo, true);
        comprobar_resultado(r, evento(codigo));
        EXPECT_EQ(r.linea.at("kind"), "lap");
        // With time left on the clock, a lost race must also have run all its laps: the player was
        // beaten, not stopped.
        if (r.linea.at("time_left") != "00:00") {
            EXPECT_EQ(r.linea.at("laps").get<int>(), evento(codigo).prd_vueltas) << r.linea.dump();
        }
        if (!propio.empty()) {
            const auto v = carro_guardado(propio);
            EXPECT_NEAR(v.prd_estado_mantenimiento, 0.8f, 1e-5);
            EXPECT_EQ(v.prd_ParticipacionCarreras, r.linea.at("won").get<bool>()
                                                       ? Participacion::SI_PARTICIPADO_SI_WIN
                                                       : Participacion::SI_PARTICIPADO_NO_WIN);
        }
        TearDown();
    }
    // The loop ended with a TearDown, and the framework will call its own after the test. This
    // SetUp gives that one something to take down.
    SetUp();
}

TEST_F(CarreraCompletaTest, TheSameRaceEndsTheSameWay) {
    nlohmann::json primera;
    for (int vez = 0; vez < 2; ++vez) {
        SetUp();
        Resultado r = correr("E-B1_001a1", true);
        ASSERT_EQ(r.estado, 0) << r.errores;
        // This is real time and differs from run to run. Everything else in the line must match
        // exactly.
        r.linea.erase("wall_seconds");
        if (vez == 0) {
            primera = r.linea;
        } else {
            EXPECT_EQ(r.linea, primera);
        }
        TearDown();
    }
    SetUp();
}

TEST_F(CarreraCompletaTest, LapRaceOnTheCheckpointCircuits) {
    for (const char* circuito : {"X001", "X005"}) {
        SCOPED_TRACE(circuito);
        SetUp();
        const Resultado r = correr_en("E-B1_001a1", circuito);
        comprobar_resultado(r, evento("E-B1_001a1"));
        // Shows that the race really ran on the other circuit and not on the event's own.
        EXPECT_EQ(r.linea.at("circuit"), circuito);
        TearDown();
    }
    SetUp();
}

TEST_F(CarreraCompletaTest, CheckpointRaceOnBothCheckpointCircuits) {
    // Both lend their car.
    for (const char* codigo : {"ES-C1_003", "ES-D2_020"}) {
        SCOPED_TRACE(codigo);
        SetUp();
        const Resultado r = correr(codigo, true);
        comprobar_resultado(r, evento(codigo));
        EXPECT_EQ(r.linea.at("kind"), "checkpoint");
        if (r.linea.at("won").get<bool>()) {
            // Stricter than the general check, which would accept any place from 1 to 3.
            EXPECT_EQ(r.linea.at("position"), 1);
            // Minutes and seconds summed over the cleared segments, without leading zeros.
            const std::string t = r.linea.at("time_left");
            const auto dos_puntos = t.find(':');
            ASSERT_NE(dos_puntos, std::string::npos) << t;
            // "0:42" passes because a single zero may stand for the minutes, while "01:20" fails.
            // The next check does the same for the seconds: "1:5" passes and "1:05" fails.
            EXPECT_TRUE(dos_puntos == 1 || t.front() != '0') << t;
            EXPECT_TRUE(t.size() - dos_puntos == 2 || t[dos_puntos + 1] != '0') << t;
        }
        TearDown();
    }
    SetUp();
}

TEST_F(CarreraCompletaTest, OwnCarCheckpointRaceWearsTheCar) {
    const std::string propio = poseer_carro_de_clase("D1");
    const Resultado r = correr("ES-D1_003", true);
    comprobar_resultado(r, evento("ES-D1_003"));
    const auto v = carro_guardado(propio);
    EXPECT_NEAR(v.prd_estado_mantenimiento, 0.8f, 1e-5);
}

// Without the artificial driver the car completes no lap and the clock runs out. The loss still
// wears the car by 0.2 and marks it as having taken part without a win.
TEST_F(CarreraCompletaTest, NobodyAtTheWheelRunsOutOfTimeAndLoses) {
    const std::string propio = poseer_carro_de_clase("D1");
    const Resultado r = correr("E-D1_002", false);
    comprobar_resultado(r, evento("E-D1_002"));
    EXPECT_FALSE(r.linea.at("won").get<bool>());
    EXPECT_EQ(r.linea.at("time_left"), "00:00");
    EXPECT_EQ(r.linea.at("laps"), 0);
    EXPECT_TRUE(cls_BarraTiempoContador::g_bolFinishTime);
    const auto v = carro_guardado(propio);
    EXPECT_NEAR(v.prd_estado_mantenimiento, 0.8f, 1e-5);
    EXPECT_EQ(v.prd_ParticipacionCarreras, Participacion::SI_PARTICIPADO_NO_WIN);
}

// A refusal is status 2, a reason in the error text and no JSON line at all.
TEST_F(CarreraCompletaTest, OwnCarEventWithoutAFitCarIsRefused) {
    struct Caso {
        const char* nombre;
        float estado_carro;  // < 0: no car owned
        const char* dice;
    };
    const Caso casos[] = {{"no car", -1.0f, "owns no car"}, {"worn car", 0.2f, "needs a service"}};
    for (const Caso& c : casos) {
        SetUp();
        if (c.estado_carro >= 0.0f) {
            poseer_carro_de_clase("D1");
            // The helper saved a car in full condition and left it as the only one in the list, so
            // front() is that car. The lower value must be saved again for the new game to load
            // it.
            cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_VehiculosObtenidos->front()
                .prd_estado_mantenimiento = c.estado_carro;
            cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
        }
        const Resultado r = correr("E-D1_002", true);
        EXPECT_EQ(r.estado, 2) << c.nombre;
        EXPECT_NE(r.errores.find(c.dice), std::string::npos) << r.errores;
        EXPECT_TRUE(r.linea.is_null()) << c.nombre;
        TearDown();
    }
    SetUp();
    // An event code that is not in the catalogue is refused with the same status.
    const Resultado desconocido = correr("E-NO_999", true);
    EXPECT_EQ(desconocido.estado, 2);
}

TEST_F(CarreraCompletaTest, RacesEndAsRecorded) {
    // Races with fixed inputs, recorded once: a change that moves any of these figures changed how a
    // race runs (physics, drivers, timing). Record the new line only when that was the change's aim.
    struct Registro {
        const char* evento;
        const char* mejor_vuelta;
        int posicion;
        const char* tiempo_restante;
        long cuadros;
    };
    // The times are compared as text, so their format is fixed as well: lap events pad the minutes
    // ("01:29"), checkpoint events do not ("1:20").
    const Registro registros[] = {{"E-B1_001a1", "00:28:96", 1, "01:29", 2239},
                                  {"E-D1_005", "00:46:76", 2, "00:25", 3258},
                                  {"E-D2_016", "00:40:79", 1, "00:35", 2966},
                                  {"ES-D2_020", "00:49:99", 1, "1:20", 3491},
                                  {"ES-C1_003", "00:50:09", 1, "0:42", 3512}};
    for (const Registro& esperado : registros) {
        SCOPED_TRACE(esperado.evento);
        SetUp();
        const Resultado r = correr(esperado.evento, true);
        // If this fails, the TearDown at the end of the loop is skipped and the framework's own
        // one cleans up instead.
        ASSERT_EQ(r.estado, 0) << r.errores;
        const nlohmann::json& l = r.linea;
        EXPECT_EQ(l.at("best_lap"), esperado.mejor_vuelta) << l.dump();
        EXPECT_EQ(l.at("position"), esperado.posicion) << l.dump();
        EXPECT_EQ(l.at("time_left"), esperado.tiempo_restante) << l.dump();
        // The race runs at 30 frames a second, so 2239 frames are about 74.63 seconds. Rounding to
        // the nearest whole frame absorbs the small error of the decimal figure while still
        // catching a change of one frame.
        EXPECT_EQ(std::lround(l.at("simulated_seconds").get<double>() * 30.0), esperado.cuadros) << l.dump();
        TearDown();
    }
    SetUp();
}
