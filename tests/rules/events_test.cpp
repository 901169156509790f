/*
 * Checks the race events that cls_LogicaNegocio hands out, and its season and circuits, against
 * values written out by hand. Some tests compare chosen events through evento(), others walk the
 * whole list of 63 and check how neighbouring entries relate. A robot's colour digit comes from
 * the random source in servicios_, so after a seed the order of queries decides which digits
 * appear, and tests that do not seed check only its range or the text before it. A search by ID
 * that finds nothing answers with a placeholder record, not an empty list.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "rules_fixture.h"

using cls_GeneralDataModel::cls_Evento;
using cls_GeneralDataModel::SharedText;
using cls_GeneralDataModel::enum_TipoClaseVehiculo;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
using Tipo = cls_Evento::enum_TipoEvento;

namespace {

// Empty parts are kept, so callers can check the number of fields: "a;;b" gives three parts, while
// an empty text gives none.
std::vector<std::string> partir(const std::string& texto, char separador) {
    std::vector<std::string> partes;
    std::stringstream ss(texto);
    std::string parte;
    while (std::getline(ss, parte, separador)) {
        partes.push_back(parte);
    }
    // getline() reports no further part once the text ends right after a separator. Without this
    // step "a;b;" would give two parts instead of three, and a missing last field would look like
    // a shorter record.
    if (!texto.empty() && texto.back() == separador) {
        partes.emplace_back();
    }
    return partes;
}

// Fetches one event by its code. A code that matches nothing still yields one record, with code
// "-", so the size check alone does not prove a hit and callers have to compare fields. EXPECT_EQ
// does not stop the function; on an empty list at(0) then throws instead of reading past the end.
cls_Evento evento(const std::string& codigo) {
    auto l = cls_LogicaNegocio::mtd_Obtener_Eventos(codigo, Cmd::ID);
    EXPECT_EQ(l.size(), 1u);
    return l.at(0);
}

// One expected event. The value in experiencia is compared with both the order and the required
// experience of the event. For events whose code starts with "ES-", cuenta is -1, because they
// carry timed segments instead of a countdown.
struct EventoEsperado {
    const char* id;
    const char* cod;
    int experiencia;
    enum_TipoClaseVehiculo clase;
    const char* anterior;
    int posicion;
    const char* circuito;
    int vueltas;
    const char* viento;
    float cuenta;
    int pagos[4];  // 1st, 2nd, 3rd, base
    double bono;
    const char* carro;
    const char* nombre;
    const char* imagen;
};

// clang-format off
const EventoEsperado kEventos[] = {
    {"001", "E-B1_001a1", 0, enum_TipoClaseVehiculo::B1, "-", 4, "X004", 2, "10 Km/h", 150, {625, 375, 250, 100}, 1,
     "Ferrari468Italia-V", "Ventuari - Racing \n(Ferrari 458 Italia)", "Images/Eventos/img_OpcionEvento_Clase_D_X004"},
    {"002", "E-D1_002", 1, enum_TipoClaseVehiculo::D1, "E-B1_001a1", 3, "X003", 2, "15 Km/h", 150, {625, 375, 250, 100}, 1,
     "X_USR", "Canaima - Racing", "Images/Eventos/img_OpcionEvento_Clase_D_X003"},
    {"003", "ES-D1_003", 2, enum_TipoClaseVehiculo::D1, "E-D1_002", 3, "X001", 2, "10 Km/h", -1, {625, 375, 250, 100}, 1,
     "X_USR", "Nekuima - Checkpoint", "Images/Eventos/img_OpcionEvento_Clase_D_X001"},
    {"016", "E-D2_016", 15, enum_TipoClaseVehiculo::D2, "E-D2_015", 3, "X003", 2, "15 Km/h", 120, {850, 490, 360, 100}, 1,
     "DodgeViperACRX-V", "Canaima - Racing \n(Dodge Viper ACR-X)", "Images/Eventos/img_OpcionEvento_Clase_D_X003"},
    {"019", "E-D2_019", 18, enum_TipoClaseVehiculo::D2, "E-D2_018", 3, "X006", 2, "15 Km/h", 120, {850, 490, 360, 100}, 2,
     "X_USR", "Caura - Racing", "Images/Eventos/img_OpcionEvento_Clase_D_X006"},
    {"020", "ES-D2_020", 18, enum_TipoClaseVehiculo::D2, "E-D2_019", 1, "X005", 2, "15 Km/h", -1, {850, 490, 360, 100}, 2,
     "MercedesBenzSL65amg-V", "Cuyuni - Checkpoint \n(Mercedes B. SL65)", "Images/Eventos/img_OpcionEvento_Clase_D_X005"},
    {"025", "E-C1_004", 22, enum_TipoClaseVehiculo::C1, "ES-C1_003", 1, "X007", 2, "15 Km/h", 100, {1250, 750, 500, 350}, 2,
     "X_USR", "Caroni - Racing", "Images/Eventos/img_OpcionEvento_Clase_C_X007"},
    {"029", "E-C2_008", 25, enum_TipoClaseVehiculo::C2, "ES-C1_007", 1, "X003", 2, "15 Km/h", 110, {1580, 920, 740, 350}, 2,
     "X_USR", "Canaima - Racing", "Images/Eventos/img_OpcionEvento_Clase_C_X003"},
    {"030", "E-C2_009", 26, enum_TipoClaseVehiculo::C2, "E-C2_008", 3, "X004", 3, "15 Km/h", 110, {1580, 920, 740, 350}, 2,
     "X_USR", "Ventuari - Racing", "Images/Eventos/img_OpcionEvento_Clase_C_X004"},
    {"035", "ES-C2_014", 31, enum_TipoClaseVehiculo::C2, "E-C2_013", 1, "X005", 2, "15 Km/h", -1, {1580, 920, 740, 350}, 3,
     "LamborghiniCountach-V", "Cuyuni - Checkpoint \n(Lamborghini Countach)", "Images/Eventos/img_OpcionEvento_Clase_C_X005"},
    {"040", "ES-B1_005", 36, enum_TipoClaseVehiculo::B1, "E-B1_004", 3, "X005", 2, "15 Km/h", -1, {2090, 1250, 900, 450}, 3,
     "X_USR", "Cuyuni - Checkpoint", "Images/Eventos/img_OpcionEvento_Clase_B_X005"},
    {"046", "E-B2_011", 42, enum_TipoClaseVehiculo::B2, "E-B2_010", 3, "X003", 2, "15 Km/h", 110, {2410, 1650, 1100, 450}, 3.5,
     "X_USR", "Canaima - Racing", "Images/Eventos/img_OpcionEvento_Clase_B_X003"},
    {"055", "E-A1_006", 51, enum_TipoClaseVehiculo::A1, "E-A1_005", 1, "X004", 2, "10 Km/h", 110, {2980, 2100, 1650, 675}, 4.5,
     "X_USR", "Ventuari -Racing", "Images/Eventos/img_OpcionEvento_Clase_A_X004"},
    {"059", "ES-A2_010", 55, enum_TipoClaseVehiculo::A2, "E-A2_009", 2, "X001", 2, "10 Km/h", -1, {3450, 2830, 1945, 675}, 4.5,
     "LamborghiniAventador-V", "Nekuima - Checkpoint \n(Lamborghini Aventador)", "Images/Eventos/img_OpcionEvento_Clase_A_X001"},
    {"063", "E-A2_014", 59, enum_TipoClaseVehiculo::A2, "E-A2_013", 1, "X006", 2, "15 Km/h", 110, {3450, 2830, 1945, 675}, 5,
     "X_USR", "Caura - Racing", "Images/Eventos/img_OpcionEvento_Clase_A_X006"},
};
// clang-format on

}  // namespace

// Compares chosen rows field by field. The season, temperature and time of day are the same for
// these rows, so they stand as literals in the loop, and the event type is worked out from the
// code instead of being stored in the table.
TEST_F(ReglasTest, TellingEventRows) {
    for (const EventoEsperado& e : kEventos) {
        // Adds the event code to each failure message in this pass; the loop would otherwise
        // report the same line for different events.
        SCOPED_TRACE(e.cod);
        const cls_Evento ev = evento(e.cod);
        EXPECT_EQ(ev.prd_id, e.id);
        EXPECT_EQ(ev.prd_cod_temporada, "T001");
        EXPECT_EQ(ev.prd_orden, e.experiencia);
        EXPECT_EQ(ev.prd_experiencia_req, e.experiencia);
        EXPECT_EQ(ev.prd_TipoClaseVehiculo_req, e.clase);
        EXPECT_EQ(ev.prd_CodEventoAnteriorRequerido, e.anterior);
        EXPECT_EQ(ev.prd_PosicionMinimaReqAnterior, e.posicion);
        EXPECT_EQ(ev.prd_cod_circuito, e.circuito);
        EXPECT_EQ(ev.prd_vueltas, e.vueltas);
        EXPECT_EQ(ev.prd_velocidad_viento, e.viento);
        EXPECT_EQ(ev.prd_temperatura, "22° C");
        EXPECT_EQ(ev.prd_momento_del_dia, "Morning");
        EXPECT_EQ(ev.prd_TiempoBarraContador, e.cuenta);
        EXPECT_EQ(ev.prd_pago_1er_lugar, e.pagos[0]);
        EXPECT_EQ(ev.prd_pago_2er_lugar, e.pagos[1]);
        EXPECT_EQ(ev.prd_pago_3er_lugar, e.pagos[2]);
        EXPECT_EQ(ev.prd_pago_base, e.pagos[3]);
        EXPECT_EQ(ev.prd_ValorCalculoParaDesempenio, e.bono);
        EXPECT_EQ(ev.prd_CarroUsr, e.carro);
        EXPECT_EQ(ev.prd_nombre, e.nombre);
        EXPECT_EQ(ev.prd_img_imagen_evento, e.imagen);
        // rfind() with start position 0 can match only at the beginning, so this is a prefix test:
        // true for "ES-D1_003", false for "E-D1_002".
        const bool segmentos = std::string(e.cod).rfind("ES-", 0) == 0;
        EXPECT_EQ(ev.prd_tipo, segmentos ? Tipo::SEGMENTOS : Tipo::CARRERAS);
        // An event holds exactly one of the two lists: segments for "ES-" codes, robots for the
        // others. Code that reads a list has to pick it by type, since value() throws on the
        // absent one.
        EXPECT_EQ(ev.prd_Segmentos.has_value(), segmentos);
        EXPECT_EQ(ev.prd_CarrosRobotsImplicados.has_value(), !segmentos);
    }
}

// Checks the three robot entries of a race in their stored order. An entry has three fields split
// by semicolons: the model, a group of three words, and a colour made of a fixed prefix and one
// random digit.
TEST_F(ReglasTest, TellingRobotEntries) {
    struct Caso {
        const char* cod;
        const char* entradas[3];  // without the colour digit
    };
    const Caso casos[] = {
        {"E-B1_001a1",
         {"RbtFerrari458Italia;tres,tres,xxx;A.J", "RbtFerrari458Italia;dos,tres,xxx;A.J",
          "RbtFerrari458Italia;uno,tres,xxx;A.J"}},
        {"E-D1_002",
         {"RbtDodgeDart;tres,tres,xxx;A.H", "RbtVolkswagenScirocco;dos,tres,xxx;A.K",
          "RbtChevroletCobaltSS;uno,tres,xxx;A.E"}},
        {"E-D2_016",
         {"RbtDodgeViperACR_X;tres,tres,xxx;A.I", "RbtDodgeViperACR_X;dos,tres,xxx;A.I",
          "RbtDodgeViperACR_X;uno,tres,xxx;A.I"}},
        {"E-C2_009",
         {"RbtMercedesBenzSL65AMG;tres,tres,xxx;A.R", "RbtChevroletCorvetteC7;dos,tres,xxx;A.F",
          "RbtChevroletCamaroGS;uno,tres,xxx;A.D"}},
        {"E-A1_006",
         {"RbtBugattiVeyron;tres,tres,xxx;A.C", "RbtKoenigseggCCX;dos,tres,xxx;A.M",
          "RbtLamborghiniSestoElemento;uno,tres,xxx;A.P"}},
        {"E-A2_014",
         {"RbtKoenigseggCCX;tres,tres,xxx;A.M", "RbtPaganiZondaR;dos,tres,xxx;A.T",
          "RbtBugattiVeyron;uno,tres,xxx;A.C"}},
    };
    for (const Caso& c : casos) {
        // The list is taken out by value because evento() returns a temporary; a reference into it
        // would dangle after this statement.
        const auto robots = evento(c.cod).prd_CarrosRobotsImplicados.value();
        ASSERT_EQ(robots.size(), 3u) << c.cod;
        for (int i = 0; i < 3; ++i) {
            const std::string& r = robots[i];
            // Only the digit varies between runs, so the entry is compared up to there.
            // "RbtDodgeDart;tres,tres,xxx;A.H" has to be followed by one more character.
            const std::string prefijo = c.entradas[i];
            EXPECT_EQ(r.substr(0, prefijo.size()), prefijo) << c.cod;
            // The exact length is settled before back() is read, so the character tested below is
            // the colour digit and not a later addition. The digit has to lie between 1 and 6.
            ASSERT_EQ(r.size(), prefijo.size() + 1) << r;
            EXPECT_GE(r.back(), '1') << r;
            EXPECT_LE(r.back(), '6') << r;
        }
    }
}

// Within this table the number of segments goes with the circuit: ES-D1_003 and ES-A2_010 run on
// X001 and have six, ES-D2_020 and ES-B1_005 run on X005 and have four. The times also change with
// the class, for example 18 for the D event on X001 and 10 for the A event.
TEST_F(ReglasTest, SegmentListsFollowCircuitAndClassLetter) {
    struct Caso {
        const char* cod;
        std::vector<float> tiempos;
    };
    const Caso casos[] = {
        {"ES-D1_003", {18, 18, 18, 18, 18, 18}}, {"ES-D2_020", {25, 25, 25, 15}},
        {"ES-C1_003", {12, 12, 12, 12, 12, 12}}, {"ES-C1_007", {25, 25, 25, 15}},
        {"ES-B1_005", {14, 21, 19, 10}},         {"ES-B2_009", {11, 11, 11, 11, 11, 11}},
        {"ES-A1_001", {13, 21, 18, 7}},          {"ES-A2_010", {10, 10, 10, 10, 10, 10}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cod);
        const auto segmentos = evento(c.cod).prd_Segmentos.value();
        // A fatal check, because the loop uses the same index for both lists and would run past
        // the expected times if the event had more segments.
        ASSERT_EQ(segmentos.size(), c.tiempos.size());
        for (std::size_t i = 0; i < segmentos.size(); ++i) {
            // Ids and correlatives count from 1 while the index counts from 0, so the first
            // segment has id "1" and correlative 1. Segments also have to arrive neither started
            // nor finished.
            EXPECT_EQ(segmentos[i].prd_id, std::to_string(i + 1));
            EXPECT_EQ(segmentos[i].prd_correlativo, static_cast<int>(i + 1));
            EXPECT_EQ(segmentos[i].prd_tiempo, c.tiempos[i]);
            EXPECT_FALSE(segmentos[i].prd_iniciado);
            EXPECT_FALSE(segmentos[i].prd_finalizado);
        }
    }
}

// Rules that hold across the whole list: order, chain of previous events, experience steps,
// class blocks and their prizes, robots of the class block, lent cars.
TEST_F(ReglasTest, WholeEventListKeepsItsRules) {
    // Robot models allowed in a race, keyed by the class the event requires. Some models belong to
    // several blocks, such as RbtDodgeDart in D1 and D2, so a model does not identify its class.
    const std::map<enum_TipoClaseVehiculo, std::set<std::string>> robots_por_clase = {
        {enum_TipoClaseVehiculo::D1,
         {"RbtDodgeDart", "RbtVolkswagenScirocco", "RbtChevroletCobaltSS", "RbtMiniCooperRoadster",
          "RbtDodgeChargerSRT"}},
        {enum_TipoClaseVehiculo::D2,
         {"RbtDodgeChargerSRT", "RbtMiniCooperRoadster", "RbtDodgeDart", "RbtDodgeViperACR_X"}},
        {enum_TipoClaseVehiculo::C1,
         {"RbtChevroletCamaroGS", "RbtBMWM3", "RbtFordMustangGT500", "RbtMercedesBenzSL65AMG",
          "RbtPorsche911GT3RS"}},
        {enum_TipoClaseVehiculo::C2,
         {"RbtChevroletCorvetteC7", "RbtMercedesBenzSL65AMG", "RbtChevroletCamaroGS",
          "RbtLamborghiniCountach"}},
        {enum_TipoClaseVehiculo::B1, {"RbtDodgeViperACR_X", "RbtPorsche911GT3RS", "RbtLamborghiniCountach"}},
        {enum_TipoClaseVehiculo::B2, {"RbtFerrari458Italia", "RbtMcLarenMp412cSpider", "RbtAudiR8"}},
        {enum_TipoClaseVehiculo::A1, {"RbtKoenigseggCCX", "RbtBugattiVeyron", "RbtLamborghiniSestoElemento"}},
        {enum_TipoClaseVehiculo::A2, {"RbtPaganiZondaR", "RbtBugattiVeyron", "RbtKoenigseggCCX"}},
    };
    // Events, by id, that name a particular car for the player. Events missing from this map have
    // to carry "X_USR" instead.
    const std::map<std::string, std::string> prestados = {
        {"001", "Ferrari468Italia-V"},    {"005", "MiniCooperRoadster-V"},   {"016", "DodgeViperACRX-V"},
        {"020", "MercedesBenzSL65amg-V"}, {"024", "ChevroletCamaroGS-V"},    {"028", "Porsche911GT3RS-V"},
        {"035", "LamborghiniCountach-V"}, {"059", "LamborghiniAventador-V"},
    };
    // The first part of an event's name depends on its circuit alone. These are not the circuits'
    // own names, which SeasonAndCircuits checks: X001 is "Nekuima - Checkpoint" here and "Nekuima
    // Racing Research" there.
    const std::map<std::string, std::string> nombres_circuito = {
        {"X001", "Nekuima - Checkpoint"}, {"X002", "Falcon - Racing"},     {"X003", "Canaima - Racing"},
        {"X004", "Ventuari - Racing"},    {"X005", "Cuyuni - Checkpoint"}, {"X006", "Caura - Racing"},
        {"X007", "Caroni - Racing"},
    };
    const auto eventos = cls_LogicaNegocio::mtd_Obtener_Eventos("T001", Cmd::ID_BASE);
    // Later checks derive ids and exceptions from the position in the list, so a wrong length
    // stops the test before it produces a long run of misleading failures.
    ASSERT_EQ(eventos.size(), 63u);
    int carreras = 0, orden_normal = 0;
    // Start values that let the first event pass through the same checks as the others: its
    // predecessor must be "-", and with -1 as the earlier experience a required experience of 0
    // counts as a step of one.
    std::string anterior = "-";
    int experiencia_anterior = -1;
    for (std::size_t i = 0; i < eventos.size(); ++i) {
        const cls_Evento& e = eventos[i];
        SCOPED_TRACE(e.prd_cod);
        // Ids have three digits and follow the position: index 8 gives "009", index 9 gives "010",
        // index 62 gives "063". One leading zero is enough from 10 on because the list ends at 63.
        const std::string numero = (i + 1 < 10 ? "00" : "0") + std::to_string(i + 1);
        EXPECT_EQ(e.prd_id, numero);
        // Each event requires the one directly before it, so the list forms a single chain. The
        // code is remembered only after the comparison; the other way round an event would be
        // compared with itself.
        EXPECT_EQ(e.prd_CodEventoAnteriorRequerido, anterior);
        anterior = e.prd_cod;
        // Required experience may stay the same or rise by one from one event to the next.
        // E-D2_019 and ES-D2_020 both need 18, for example.
        EXPECT_GE(e.prd_experiencia_req, experiencia_anterior);
        EXPECT_LE(e.prd_experiencia_req, experiencia_anterior + 1);
        experiencia_anterior = e.prd_experiencia_req;
        // The first event is left out because it breaks both rules: its required position is 4,
        // and its code names B1 while its image belongs to class D.
        if (i > 0) {
            EXPECT_GE(e.prd_PosicionMinimaReqAnterior, 1);
            EXPECT_LE(e.prd_PosicionMinimaReqAnterior, 3);
            // The class block is the class named in the code.
            const std::string clase = e.prd_cod.substr(e.prd_cod.find('-') + 1, 2);
            // The image path uses only the class letter, so both blocks of a class share a picture
            // of the circuit. ES-D2_020 on X005 gives
            // "Images/Eventos/img_OpcionEvento_Clase_D_X005".
            EXPECT_EQ(e.prd_img_imagen_evento, "Images/Eventos/img_OpcionEvento_Clase_" + clase.substr(0, 1) +
                                                   "_" + e.prd_cod_circuito);
        }
        // Cuts off the second line, which holds the lent car's name. Without that line find()
        // returns npos and substr() keeps the whole name.
        const std::string nombre_base = e.prd_nombre.substr(0, e.prd_nombre.find(" \n"));
        // Event 055 is spelled without the space after the hyphen, and the test holds it to that
        // exact text.
        EXPECT_EQ(nombre_base,
                  numero == "055" ? "Ventuari -Racing" : nombres_circuito.at(e.prd_cod_circuito));
        EXPECT_TRUE(e.prd_velocidad_viento == "10 Km/h" || e.prd_velocidad_viento == "15 Km/h");
        EXPECT_EQ(e.prd_vueltas, numero == "030" ? 3 : 2);
        const auto p = prestados.find(numero);
        EXPECT_EQ(e.prd_CarroUsr, p == prestados.end() ? "X_USR" : p->second);
        // A second line in the name and a lent car have to occur together, so neither can be added
        // to an event alone.
        EXPECT_EQ(e.prd_nombre.find('\n') != std::string::npos, p != prestados.end());
        if (e.prd_tipo == Tipo::SEGMENTOS) {
            EXPECT_EQ(e.prd_cod.rfind("ES-", 0), 0u);
            EXPECT_TRUE(e.prd_cod_circuito == "X001" || e.prd_cod_circuito == "X005");
            EXPECT_EQ(e.prd_TiempoBarraContador, -1);
            EXPECT_FALSE(e.prd_CarrosRobotsImplicados.has_value());
            // Segment events stop here, since they have no robot list and value() below would
            // throw. They are not counted in carreras either.
            continue;
        }
        ++carreras;
        EXPECT_EQ(e.prd_cod.rfind("E-", 0), 0u);
        EXPECT_GE(e.prd_TiempoBarraContador, 80);
        EXPECT_LE(e.prd_TiempoBarraContador, 150);
        EXPECT_FALSE(e.prd_Segmentos.has_value());
        const auto& robots = e.prd_CarrosRobotsImplicados.value();
        ASSERT_EQ(robots.size(), 3u);
        std::vector<std::string> etapas;
        // Takes each robot entry apart. Only the first word of the middle field differs between
        // robots; it is collected so that the order of all three can be judged after the loop.
        for (const std::string& r : robots) {
            const auto campos = partir(r, ';');
            ASSERT_EQ(campos.size(), 3u) << r;
            const auto etapa = partir(campos[1], ',');
            ASSERT_EQ(etapa.size(), 3u) << r;
            EXPECT_EQ(etapa[1], "tres");
            EXPECT_EQ(etapa[2], "xxx");
            etapas.push_back(etapa[0]);
            // The first event requires B1 but races against RbtFerrari458Italia, which is not in
            // the B1 set, so the model check skips it.
            if (numero != "001") {
                EXPECT_TRUE(robots_por_clase.at(e.prd_TipoClaseVehiculo_req).contains(campos[0])) << r;
            }
            // The colour is one of the robot model's own paints.
            const auto robot = cls_LogicaNegocio::mtd_ObtenerCarrosRobots(campos[0], Cmd::ID);
            // The model must be found before its colours are read. Only the first three characters
            // are compared after that, such as "A.H", because the digit behind them is random.
            ASSERT_EQ(robot.size(), 1u) << r;
            const std::string& familia = robot[0].prd_colores.at(1);
            EXPECT_EQ(campos[2].substr(0, 3), familia.substr(0, 3)) << r;
        }
        if (etapas == std::vector<std::string>{"tres", "dos", "uno"}) {
            ++orden_normal;
        } else {
            // Two races list their robots in another order. The totals below make both exceptions
            // compulsory: 45 races less 43 in normal order leaves 2, and only 025 and 027 are
            // accepted here.
            EXPECT_EQ(etapas, (std::vector<std::string>{"uno", "tres", "dos"}));
            EXPECT_TRUE(numero == "025" || numero == "027");
        }
    }
    EXPECT_EQ(carreras, 45);
    EXPECT_EQ(orden_normal, 43);
    // From 0 at the first event to 59 at the last there are 62 steps of at most one, so exactly
    // three events repeat the experience of the one before.
    EXPECT_EQ(eventos.back().prd_experiencia_req, 59);
}

// The first prize depends on the class block and the bonus rate on the position in the list, so
// the two change at different events.
TEST_F(ReglasTest, PrizesAndBonusRateFollowTheClassBlockAndTheStep) {
    const auto eventos = cls_LogicaNegocio::mtd_Obtener_Eventos("", Cmd::TODOS);
    ASSERT_EQ(eventos.size(), 63u);
    const std::map<std::string, int> primer_premio = {{"D1", 625},  {"D2", 850},  {"C1", 1250}, {"C2", 1580},
                                                      {"B1", 2090}, {"B2", 2410}, {"A1", 2980}, {"A2", 3450}};
    // Each pair holds the last event number of a band and its rate. The bands must stay in
    // ascending order because the search below takes the first one that fits: event 19 fails 18,
    // passes 34 and gets 2.
    const std::pair<int, double> tramos[] = {{18, 1}, {34, 2},   {42, 3}, {46, 3.5},
                                             {53, 4}, {60, 4.5}, {63, 5}};
    for (std::size_t i = 0; i < eventos.size(); ++i) {
        const auto& e = eventos[i];
        const int n = static_cast<int>(i) + 1;
        // The first event pays the D1 prize of 625 although its code says B1, so its block cannot
        // be read from the code.
        const std::string clase = n == 1 ? "D1" : e.prd_cod.substr(e.prd_cod.find('-') + 1, 2);
        EXPECT_EQ(e.prd_pago_1er_lugar, primer_premio.at(clase)) << e.prd_cod;
        double esperado = 0;
        for (const auto& [hasta, valor] : tramos) {
            if (n <= hasta) {
                esperado = valor;
                break;
            }
        }
        EXPECT_EQ(e.prd_ValorCalculoParaDesempenio, esperado) << e.prd_cod;
    }
}

// A search by season that matches nothing gives an empty list, while a search by ID gives one
// placeholder. Callers of the ID search must look at the code, not at the size.
TEST_F(ReglasTest, EventSearches) {
    EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_Eventos("T002", Cmd::ID_BASE).size(), 0u);
    EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_Eventos("", Cmd::TODOS).size(), 63u);
    // Codes are matched exactly: an unknown number, lower case, a leading space and an empty text
    // all end in the placeholder with code "-" and name "N/A".
    for (const char* codigo : {"E-D1_999", "e-d1_002", " E-D1_002", ""}) {
        const auto l = cls_LogicaNegocio::mtd_Obtener_Eventos(codigo, Cmd::ID);
        ASSERT_EQ(l.size(), 1u);
        const cls_Evento& n = l[0];
        EXPECT_EQ(n.prd_cod, "-");
        EXPECT_EQ(n.prd_nombre, "N/A");
        EXPECT_EQ(n.prd_id, "");
        EXPECT_EQ(n.prd_cod_circuito, "");
        EXPECT_EQ(n.prd_vueltas, 0);
        EXPECT_EQ(n.prd_pago_base, 0);
        EXPECT_FALSE(n.prd_CarrosRobotsImplicados.has_value());
        EXPECT_FALSE(n.prd_Segmentos.has_value());
    }
}

// Segments carry progress flags that change during play. Setting them on one result and asking
// again shows that the flags are not shared between queries, so a replayed event starts fresh.
TEST_F(ReglasTest, EveryEventQueryGivesNewRecords) {
    auto primera = cls_LogicaNegocio::mtd_Obtener_Eventos("ES-D1_003", Cmd::ID);
    (*primera[0].prd_Segmentos)[0].prd_iniciado = true;
    (*primera[0].prd_Segmentos)[0].prd_finalizado = true;
    const auto segunda = cls_LogicaNegocio::mtd_Obtener_Eventos("ES-D1_003", Cmd::ID);
    EXPECT_FALSE((*segunda[0].prd_Segmentos)[0].prd_iniciado);
    EXPECT_FALSE((*segunda[0].prd_Segmentos)[0].prd_finalizado);
}

// Joins the colour digits of all robots into one text, so that whole draws can be compared at
// once. Segment events have no robots and add nothing, which leaves 45 races with 3 digits each,
// or 135.
TEST_F(ReglasTest, RobotColoursAreDrawnAnewFromTheSeededSource) {
    auto colores = [](const std::vector<cls_Evento>& eventos) {
        std::string digitos;
        for (const auto& e : eventos) {
            for (const auto& r : e.prd_CarrosRobotsImplicados.value_or(std::vector<SharedText>{})) {
                digitos += r.back();
            }
        }
        return digitos;
    };
    // The order matters from here: a and b must be drawn directly one after the other, because b
    // stands for the second draw after seed 7 and is used again at the end.
    servicios_.random().seed(7);
    const std::string a = colores(cls_LogicaNegocio::mtd_Obtener_Eventos("", Cmd::TODOS));
    const std::string b = colores(cls_LogicaNegocio::mtd_Obtener_Eventos("", Cmd::TODOS));
    servicios_.random().seed(7);
    const std::string c = colores(cls_LogicaNegocio::mtd_Obtener_Eventos("", Cmd::TODOS));
    ASSERT_EQ(a.size(), 135u);
    EXPECT_EQ(a, c);  // same seed, same colours
    EXPECT_NE(a, b);  // each call draws again
    // A search for one event draws as many as the whole list, so later draws do not depend on it.
    servicios_.random().seed(7);
    // E-A2_014 is the last race, so its digits sit behind those of 44 other races, at offset 44 *
    // 3 = 132. The following full query can equal b only if this single search advanced the random
    // source as far as a full one.
    const auto solo = cls_LogicaNegocio::mtd_Obtener_Eventos("E-A2_014", Cmd::ID);
    EXPECT_EQ(colores(solo), a.substr(132));
    EXPECT_EQ(colores(cls_LogicaNegocio::mtd_Obtener_Eventos("", Cmd::TODOS)), b);
}

// The season and circuit searches follow the same pattern as the events: an ID that is not found,
// including "x005" in lower case, gives one record with code "-" and name "N/A".
TEST_F(ReglasTest, SeasonAndCircuits) {
    const auto t = cls_LogicaNegocio::mtd_Obtener_Temporadas("T001", Cmd::ID);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].prd_orden, 0);
    EXPECT_EQ(t[0].prd_nombre, "Clase D · Niveles: 1-2");
    EXPECT_EQ(t[0].prd_img_imagen_temporada, "");
    EXPECT_EQ(t[0].prd_ValorCalculoParaDesempenio, 5);
    const auto ninguna = cls_LogicaNegocio::mtd_Obtener_Temporadas("T002", Cmd::ID);
    ASSERT_EQ(ninguna.size(), 1u);
    EXPECT_EQ(ninguna[0].prd_cod, "-");
    EXPECT_EQ(ninguna[0].prd_nombre, "N/A");
    EXPECT_EQ(ninguna[0].prd_ValorCalculoParaDesempenio, 0);
    EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_Temporadas("", Cmd::TODOS).size(), 1u);

    struct Circuito {
        const char* cod;
        const char* nombre;
        const char* distancia;
    };
    const Circuito circuitos[] = {
        {"X001", "Nekuima Racing Research", "8.5 Km"}, {"X002", "Falcon International Speedway", "1.2 Km"},
        {"X003", "Canaima raceway", "6.7 Km"},         {"X004", "Ventuari Speedway", "3.4 Km"},
        {"X005", "Cuyuni Fastway", "2.7 Km"},          {"X006", "Caura International", "9.2 Km"},
        {"X007", "Caroni International", "3.5 Km"},
    };
    for (const Circuito& c : circuitos) {
        const auto l = cls_LogicaNegocio::mtd_Obtener_Circuitos(c.cod, Cmd::ID);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].prd_nombre, c.nombre);
        EXPECT_EQ(l[0].prd_distancia, c.distancia);
        // The map picture is named after the circuit code, so X003 needs
        // "Images/Pistas/img_MapaPista_X003". The separate circuit image stays empty.
        EXPECT_EQ(l[0].prd_img_resource_mapa_pista, std::string("Images/Pistas/img_MapaPista_") + c.cod);
        EXPECT_EQ(l[0].prd_img_imagen_circuito, "");
        EXPECT_EQ(l[0].prd_ValorCalculoParaDesempenio, 2);
    }
    EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_Circuitos("", Cmd::TODOS).size(), 7u);
    const auto ninguno = cls_LogicaNegocio::mtd_Obtener_Circuitos("x005", Cmd::ID);
    ASSERT_EQ(ninguno.size(), 1u);
    EXPECT_EQ(ninguno[0].prd_cod, "-");
    EXPECT_EQ(ninguno[0].prd_nombre, "N/A");
    EXPECT_EQ(ninguno[0].prd_distancia, "");
}
