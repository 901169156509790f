// The season, its seven circuits and its 63 events. Each event row states what varies per event;
// the rest follows from its number, code and class block.
#include <iterator>
#include <stdexcept>
#include <string>

#include "rules/catalogue_tables.h"

namespace catalogue_tables {

namespace {

using cls_GeneralDataModel::cls_Circuito;
using cls_GeneralDataModel::cls_DatosCarrerasPorSegementos;
using cls_GeneralDataModel::cls_Evento;
using cls_GeneralDataModel::cls_Temporada;
using cls_GeneralDataModel::enum_TipoClaseVehiculo;

// Written into the season row and into every event, which is what lets a search of events by
// season match.
constexpr const char* kTemporada = "T001";
// Stands in prd_CarroUsr for events that lend no car; rows of kEventos that leave out the last
// field get it by default.
constexpr const char* kCarroPropio = "X_USR";

// What is written by hand for each event. The order of the rows matters, because each event
// requires the one in the row above. posicion_minima is the place needed in that previous event,
// not in this one. cuenta_regresiva is -1 in the checkpoint rows, but the "ES-" prefix of cod is
// what makes an event a checkpoint one. carro_prestado comes last so that a row can omit it.
struct FilaEventoBase {
    const char* id;
    const char* cod;
    const char* nombre;
    const char* circuito;
    int posicion_minima;
    float cuenta_regresiva;
    const char* viento;
    const char* carro_prestado = kCarroPropio;
};

// clang-format off
const FilaEventoBase kEventos[] = {
    {"001", "E-B1_001a1", "Ventuari - Racing \n(Ferrari 458 Italia)", "X004", 4, 150, "10 Km/h", "Ferrari468Italia-V"},
    {"002", "E-D1_002", "Canaima - Racing", "X003", 3, 150, "15 Km/h"},
    {"003", "ES-D1_003", "Nekuima - Checkpoint", "X001", 3, -1, "10 Km/h"},
    {"004", "E-D1_004", "Caroni - Racing", "X007", 3, 110, "15 Km/h"},
    {"005", "E-D1_005", "Caura - Racing \n(Mini Cooper)", "X006", 1, 120, "15 Km/h", "MiniCooperRoadster-V"},
    {"006", "ES-D1_006", "Cuyuni - Checkpoint", "X005", 1, -1, "15 Km/h"},
    {"007", "E-D1_007", "Falcon - Racing", "X002", 2, 100, "15 Km/h"},
    {"008", "E-D1_008", "Canaima - Racing", "X003", 3, 130, "15 Km/h"},
    {"009", "E-D1_009", "Falcon - Racing", "X002", 3, 100, "15 Km/h"},
    {"010", "ES-D1_010", "Nekuima - Checkpoint", "X001", 3, -1, "10 Km/h"},
    {"011", "E-D1_011", "Caroni - Racing", "X007", 3, 120, "15 Km/h"},
    {"012", "ES-D2_012", "Cuyuni - Checkpoint", "X005", 3, -1, "15 Km/h"},
    {"013", "E-D2_013", "Ventuari - Racing", "X004", 1, 120, "10 Km/h"},
    {"014", "E-D2_014", "Caura - Racing", "X006", 3, 120, "15 Km/h"},
    {"015", "E-D2_015", "Ventuari - Racing", "X004", 1, 120, "10 Km/h"},
    {"016", "E-D2_016", "Canaima - Racing \n(Dodge Viper ACR-X)", "X003", 3, 120, "15 Km/h", "DodgeViperACRX-V"},
    {"017", "ES-D2_017", "Nekuima - Checkpoint", "X001", 3, -1, "10 Km/h"},
    {"018", "E-D2_018", "Caroni - Racing", "X007", 3, 110, "15 Km/h"},
    {"019", "E-D2_019", "Caura - Racing", "X006", 3, 120, "15 Km/h"},
    {"020", "ES-D2_020", "Cuyuni - Checkpoint \n(Mercedes B. SL65)", "X005", 1, -1, "15 Km/h", "MercedesBenzSL65amg-V"},
    {"021", "E-D2_021", "Falcon - Racing", "X002", 1, 100, "15 Km/h"},
    {"022", "E-C1_001", "Canaima - Racing", "X003", 1, 110, "15 Km/h"},
    {"023", "E-C1_002", "Ventuari - Racing", "X004", 1, 110, "15 Km/h"},
    {"024", "ES-C1_003", "Nekuima - Checkpoint \n(Chevrolet Camaro)", "X001", 3, -1, "15 Km/h", "ChevroletCamaroGS-V"},
    {"025", "E-C1_004", "Caroni - Racing", "X007", 1, 100, "15 Km/h"},
    {"026", "E-C1_005", "Caura - Racing", "X006", 2, 110, "15 Km/h"},
    {"027", "E-C1_006", "Falcon - Racing", "X002", 1, 90, "15 Km/h"},
    {"028", "ES-C1_007", "Cuyuni - Checkpoint \n(Porsche 911 GT3)", "X005", 1, -1, "15 Km/h", "Porsche911GT3RS-V"},
    {"029", "E-C2_008", "Canaima - Racing", "X003", 1, 110, "15 Km/h"},
    {"030", "E-C2_009", "Ventuari - Racing", "X004", 3, 110, "15 Km/h"},
    {"031", "ES-C2_010", "Nekuima - Checkpoint", "X001", 3, -1, "15 Km/h"},
    {"032", "E-C2_011", "Caroni - Racing", "X007", 3, 100, "15 Km/h"},
    {"033", "E-C2_012", "Caura - Racing", "X006", 2, 120, "15 Km/h"},
    {"034", "E-C2_013", "Falcon - Racing", "X002", 1, 90, "15 Km/h"},
    {"035", "ES-C2_014", "Cuyuni - Checkpoint \n(Lamborghini Countach)", "X005", 1, -1, "15 Km/h", "LamborghiniCountach-V"},
    {"036", "E-B1_001", "Caroni - Racing", "X007", 1, 110, "15 Km/h"},
    {"037", "ES-B1_002", "Nekuima - Checkpoint", "X001", 2, -1, "15 Km/h"},
    {"038", "E-B1_003", "Ventuari - Racing", "X004", 1, 110, "15 Km/h"},
    {"039", "E-B1_004", "Canaima - Racing", "X003", 3, 110, "15 Km/h"},
    {"040", "ES-B1_005", "Cuyuni - Checkpoint", "X005", 3, -1, "15 Km/h"},
    {"041", "E-B1_006", "Falcon - Racing", "X002", 1, 80, "15 Km/h"},
    {"042", "E-B1_007", "Caura - Racing", "X006", 1, 110, "15 Km/h"},
    {"043", "E-B2_008", "Caroni - Racing", "X007", 3, 110, "15 Km/h"},
    {"044", "ES-B2_009", "Nekuima - Checkpoint", "X001", 2, -1, "15 Km/h"},
    {"045", "E-B2_010", "Ventuari - Racing", "X004", 1, 110, "15 Km/h"},
    {"046", "E-B2_011", "Canaima - Racing", "X003", 3, 110, "15 Km/h"},
    {"047", "ES-B2_012", "Cuyuni - Checkpoint", "X005", 3, -1, "15 Km/h"},
    {"048", "E-B2_013", "Falcon - Racing", "X002", 3, 80, "15 Km/h"},
    {"049", "E-B2_014", "Caura - Racing", "X006", 1, 120, "15 Km/h"},
    {"050", "ES-A1_001", "Cuyuni - Checkpoint", "X005", 1, -1, "15 Km/h"},
    {"051", "E-A1_002", "Falcon - Racing", "X002", 2, 80, "15 Km/h"},
    {"052", "ES-A1_003", "Nekuima - Checkpoint", "X001", 2, -1, "10 Km/h"},
    {"053", "E-A1_004", "Caroni - Racing", "X007", 1, 110, "15 Km/h"},
    {"054", "E-A1_005", "Canaima - Racing", "X003", 3, 110, "15 Km/h"},
    {"055", "E-A1_006", "Ventuari -Racing", "X004", 1, 110, "10 Km/h"},
    {"056", "E-A1_007", "Caura - Racing", "X006", 1, 110, "15 Km/h"},
    {"057", "ES-A2_008", "Cuyuni - Checkpoint", "X005", 1, -1, "15 Km/h"},
    {"058", "E-A2_009", "Falcon - Racing", "X002", 2, 80, "15 Km/h"},
    {"059", "ES-A2_010", "Nekuima - Checkpoint \n(Lamborghini Aventador)", "X001", 2, -1, "10 Km/h", "LamborghiniAventador-V"},
    {"060", "E-A2_011", "Caroni - Racing", "X007", 1, 110, "15 Km/h"},
    {"061", "E-A2_012", "Canaima - Racing", "X003", 3, 110, "15 Km/h"},
    {"062", "E-A2_013", "Ventuari - Racing", "X004", 1, 110, "10 Km/h"},
    {"063", "E-A2_014", "Caura - Racing", "X006", 1, 110, "15 Km/h"},
};

// The three robots of every race event, from its class block, first to third entry. Events "001"
// and "016" race three copies of the car they lend.
struct FilaRobotsEvento {
    // Compared as text with the id of the event row, so both need the same three-digit form: "2"
    // would not match "002".
    const char* id;
    const char* robots[3];
};

// Each row of kEventos whose code lacks the "ES-" prefix needs a row here, or building the table
// throws. The order of these rows is free, since they are found by id.
const FilaRobotsEvento kRobotsPorEvento[] = {
    {"001", {"RbtFerrari458Italia", "RbtFerrari458Italia", "RbtFerrari458Italia"}},
    {"002", {"RbtDodgeDart", "RbtVolkswagenScirocco", "RbtChevroletCobaltSS"}},
    {"004", {"RbtChevroletCobaltSS", "RbtDodgeDart", "RbtVolkswagenScirocco"}},
    {"005", {"RbtMiniCooperRoadster", "RbtDodgeChargerSRT", "RbtDodgeDart"}},
    {"007", {"RbtVolkswagenScirocco", "RbtChevroletCobaltSS", "RbtMiniCooperRoadster"}},
    {"008", {"RbtDodgeChargerSRT", "RbtDodgeDart", "RbtChevroletCobaltSS"}},
    {"009", {"RbtMiniCooperRoadster", "RbtVolkswagenScirocco", "RbtDodgeDart"}},
    {"011", {"RbtDodgeChargerSRT", "RbtMiniCooperRoadster", "RbtVolkswagenScirocco"}},
    {"013", {"RbtDodgeChargerSRT", "RbtMiniCooperRoadster", "RbtDodgeDart"}},
    {"014", {"RbtDodgeViperACR_X", "RbtDodgeChargerSRT", "RbtMiniCooperRoadster"}},
    {"015", {"RbtMiniCooperRoadster", "RbtDodgeDart", "RbtDodgeChargerSRT"}},
    {"016", {"RbtDodgeViperACR_X", "RbtDodgeViperACR_X", "RbtDodgeViperACR_X"}},
    {"018", {"RbtDodgeViperACR_X", "RbtMiniCooperRoadster", "RbtDodgeDart"}},
    {"019", {"RbtDodgeChargerSRT", "RbtDodgeViperACR_X", "RbtMiniCooperRoadster"}},
    {"021", {"RbtDodgeViperACR_X", "RbtDodgeChargerSRT", "RbtDodgeDart"}},
    {"022", {"RbtBMWM3", "RbtFordMustangGT500", "RbtChevroletCamaroGS"}},
    {"023", {"RbtChevroletCamaroGS", "RbtBMWM3", "RbtMercedesBenzSL65AMG"}},
    {"025", {"RbtFordMustangGT500", "RbtPorsche911GT3RS", "RbtChevroletCamaroGS"}},
    {"026", {"RbtMercedesBenzSL65AMG", "RbtFordMustangGT500", "RbtBMWM3"}},
    {"027", {"RbtBMWM3", "RbtPorsche911GT3RS", "RbtMercedesBenzSL65AMG"}},
    {"029", {"RbtChevroletCorvetteC7", "RbtLamborghiniCountach", "RbtMercedesBenzSL65AMG"}},
    {"030", {"RbtMercedesBenzSL65AMG", "RbtChevroletCorvetteC7", "RbtChevroletCamaroGS"}},
    {"032", {"RbtLamborghiniCountach", "RbtChevroletCorvetteC7", "RbtChevroletCamaroGS"}},
    {"033", {"RbtMercedesBenzSL65AMG", "RbtLamborghiniCountach", "RbtChevroletCorvetteC7"}},
    {"034", {"RbtLamborghiniCountach", "RbtMercedesBenzSL65AMG", "RbtChevroletCamaroGS"}},
    {"036", {"RbtDodgeViperACR_X", "RbtPorsche911GT3RS", "RbtLamborghiniCountach"}},
    {"038", {"RbtPorsche911GT3RS", "RbtDodgeViperACR_X", "RbtLamborghiniCountach"}},
    {"039", {"RbtLamborghiniCountach", "RbtPorsche911GT3RS", "RbtDodgeViperACR_X"}},
    {"041", {"RbtDodgeViperACR_X", "RbtLamborghiniCountach", "RbtPorsche911GT3RS"}},
    {"042", {"RbtPorsche911GT3RS", "RbtLamborghiniCountach", "RbtDodgeViperACR_X"}},
    {"043", {"RbtFerrari458Italia", "RbtMcLarenMp412cSpider", "RbtAudiR8"}},
    {"045", {"RbtMcLarenMp412cSpider", "RbtFerrari458Italia", "RbtAudiR8"}},
    {"046", {"RbtAudiR8", "RbtMcLarenMp412cSpider", "RbtFerrari458Italia"}},
    {"048", {"RbtFerrari458Italia", "RbtAudiR8", "RbtMcLarenMp412cSpider"}},
    {"049", {"RbtMcLarenMp412cSpider", "RbtAudiR8", "RbtFerrari458Italia"}},
    {"051", {"RbtKoenigseggCCX", "RbtLamborghiniSestoElemento", "RbtBugattiVeyron"}},
    {"053", {"RbtLamborghiniSestoElemento", "RbtKoenigseggCCX", "RbtBugattiVeyron"}},
    {"054", {"RbtBugattiVeyron", "RbtLamborghiniSestoElemento", "RbtKoenigseggCCX"}},
    {"055", {"RbtBugattiVeyron", "RbtKoenigseggCCX", "RbtLamborghiniSestoElemento"}},
    {"056", {"RbtKoenigseggCCX", "RbtBugattiVeyron", "RbtLamborghiniSestoElemento"}},
    {"058", {"RbtPaganiZondaR", "RbtKoenigseggCCX", "RbtBugattiVeyron"}},
    {"060", {"RbtBugattiVeyron", "RbtPaganiZondaR", "RbtKoenigseggCCX"}},
    {"061", {"RbtPaganiZondaR", "RbtBugattiVeyron", "RbtKoenigseggCCX"}},
    {"062", {"RbtKoenigseggCCX", "RbtBugattiVeyron", "RbtPaganiZondaR"}},
    {"063", {"RbtKoenigseggCCX", "RbtPaganiZondaR", "RbtBugattiVeyron"}},
};

// Power stages of the three entries; two events start their weakest robot first.
const char* const kEtapasNormales[3] = {"tres", "dos", "uno"};
// Taken by events 25 and 27. Stages go by position: the first robot listed gets "uno", the second
// "tres" and the third "dos".
const char* const kEtapasAlternas[3] = {"uno", "tres", "dos"};

// Payments of one class. nombre is matched against the two characters in an event code, and its
// first letter also picks the event image and the checkpoint times.
struct PagosClase {
    enum_TipoClaseVehiculo clase;
    const char* nombre;
    int primero, segundo, tercero, base;
};

// The first row has to stay D1: construir_eventos takes index 0 for the payments and image of the
// opening event.
const PagosClase kPagosPorClase[] = {
    {enum_TipoClaseVehiculo::D1, "D1", 625, 375, 250, 100},
    {enum_TipoClaseVehiculo::D2, "D2", 850, 490, 360, 100},
    {enum_TipoClaseVehiculo::C1, "C1", 1250, 750, 500, 350},
    {enum_TipoClaseVehiculo::C2, "C2", 1580, 920, 740, 350},
    {enum_TipoClaseVehiculo::B1, "B1", 2090, 1250, 900, 450},
    {enum_TipoClaseVehiculo::B2, "B2", 2410, 1650, 1100, 450},
    {enum_TipoClaseVehiculo::A1, "A1", 2980, 2100, 1650, 675},
    {enum_TipoClaseVehiculo::A2, "A2", 3450, 2830, 1945, 675},
};

// Performance-bonus share per event: the last event number of each step and its value.
struct TramoDesempenio {
    // Inclusive: event 18 still belongs to the first step and event 19 starts the second.
    int hasta;
    double valor;
};
// Must ascend by event number, because the first step that reaches the number wins. Event 43 skips
// 18, 34 and 42 and takes 3.5 from the step ending at 46.
const TramoDesempenio kTramosDesempenio[] = {
    {18, 1}, {34, 2}, {42, 3}, {46, 3.5}, {53, 4}, {60, 4.5}, {63, 5},
};

// cod is what the event rows refer to in their circuito field, and it also completes the path of
// the circuit's map image.
struct FilaCircuito {
    const char* cod;
    const char* nombre;
    const char* distancia;
};
// An event row naming a code that is not listed here would still build, but a search for its
// circuit would answer with the placeholder. "X001" is also tested by name in segmentos.
const FilaCircuito kCircuitos[] = {
    {"X001", "Nekuima Racing Research", "8.5 Km"},
    {"X002", "Falcon International Speedway", "1.2 Km"},
    {"X003", "Canaima raceway", "6.7 Km"},
    {"X004", "Ventuari Speedway", "3.4 Km"},
    {"X005", "Cuyuni Fastway", "2.7 Km"},
    {"X006", "Caura International", "9.2 Km"},
    {"X007", "Caroni International", "3.5 Km"},
};
// clang-format on

constexpr const char* kPrimerEvento = "E-B1_001a1";

// Class named by an event code: "E-D1_002" and "ES-C1_003" name D1 and C1.
const PagosClase& clase_del_codigo(std::string_view codigo) {
    // The class is the two characters after the first hyphen. In "ES-C1_003" the hyphen is at 2,
    // so substr(3, 2) gives "C1". Without a hyphen npos + 1 wraps to 0 and the first two
    // characters are tried instead.
    const auto guion = codigo.find('-');
    const std::string_view nombre = codigo.substr(guion + 1, 2);
    for (const PagosClase& p : kPagosPorClase) {
        if (nombre == p.nombre) {
            return p;
        }
    }
    // A mistyped class stops the building of the whole table instead of leaving an event with no
    // payments.
    throw std::logic_error("event code without a class: " + std::string(codigo));
}

// Experience needed (and running order): one per event, repeated at events 20, 25 and 29.
int experiencia_requerida(int numero) {
    // Each threshold reached takes one off, so the event there repeats the value before it. Event
    // 19 gives 18 and event 20 gives 19 - 1 = 18; events 24 and 25 both give 22, 28 and 29 both
    // give 25, and event 63 ends at 62 - 3 = 59.
    int valor = numero - 1;
    for (int repetido : {20, 25, 29}) {
        if (numero >= repetido) {
            --valor;
        }
    }
    return valor;
}

// Returns the value of the first step whose last event is not below the number: event 35 passes 18
// and 34 and stops at 42, which gives 3.
double valor_desempenio(int numero) {
    for (const TramoDesempenio& t : kTramosDesempenio) {
        if (numero <= t.hasta) {
            return t.valor;
        }
    }
    // A number beyond the last step keeps that step's value, so an event 64 would get 5 without a
    // new entry.
    return kTramosDesempenio[std::size(kTramosDesempenio) - 1].valor;
}

// Builds the timed segments of a checkpoint event from its circuit and class letter. Circuit
// "X001" has six equal segments, any other has four of differing length. In the event table the
// only other circuit with checkpoints is "X005".
std::vector<cls_DatosCarrerasPorSegementos> segmentos(std::string_view circuito, char letra_clase) {
    std::vector<float> tiempos;
    if (circuito == "X001") {
        // Higher classes get less time: D has 6 x 18 = 108 in total, C 72, B 66 and any remaining
        // letter, which in the class table is A, 60.
        const float t = letra_clase == 'D' ? 18 : letra_clase == 'C' ? 12 : letra_clase == 'B' ? 11 : 10;
        tiempos.assign(6, t);
    } else if (letra_clase == 'D' || letra_clase == 'C') {
        tiempos = {25, 25, 25, 15};
    } else if (letra_clase == 'B') {
        tiempos = {14, 21, 19, 10};
    } else {
        // Class A by elimination, 59 in total against 64 for B and 90 for D and C.
        tiempos = {13, 21, 18, 7};
    }
    std::vector<cls_DatosCarrerasPorSegementos> lista;
    for (std::size_t i = 0; i < tiempos.size(); ++i) {
        cls_DatosCarrerasPorSegementos s;
        // The text id and the number both count from 1, while the index counts from 0.
        s.prd_id = fijo(std::to_string(i + 1));
        s.prd_correlativo = static_cast<std::int32_t>(i + 1);
        s.prd_tiempo = tiempos[i];
        lista.push_back(s);
    }
    return lista;
}

// The pointer leads into the constant table, so it stays valid for the whole run. nullptr means
// that no row has this id; for a race the caller turns that into an error.
const FilaRobotsEvento* robots_del_evento(std::string_view id) {
    for (const FilaRobotsEvento& f : kRobotsPorEvento) {
        if (id == f.id) {
            return &f;
        }
    }
    return nullptr;
}

// Expands each base row into a full event, in table order. Number, code and class block give the
// derived fields, and the "ES-" prefix decides whether the event gets segments or robots. A code
// without a known class, a race without robots or an unknown robot throws std::logic_error, and
// then no partial table is returned.
std::vector<FilaEvento> construir_eventos() {
    std::vector<FilaEvento> filas;
    // Carries the code of the previous row. The opening event gets "-" because nothing comes
    // before it, event 2 then requires "E-B1_001a1", and so on down the table. Inserting or moving
    // a row therefore also changes what the row after it requires.
    std::string anterior = "-";
    for (const FilaEventoBase& b : kEventos) {
        const int numero = std::stoi(b.id);
        const std::string codigo = b.cod;
        // Compares the whole code: event 36 is "E-B1_001", a prefix of the opening event's code,
        // and must keep its own class B1 payments.
        const bool es_primero = codigo == kPrimerEvento;
        // rfind with position 0 tests just the start of the code, so "ES-" further along would not
        // count.
        const bool es_segmentos = codigo.rfind("ES-", 0) == 0;
        const PagosClase& clase = clase_del_codigo(codigo);
        // The opening event admits a B1 car (it lends one) but pays and shows like class D.
        const PagosClase& pagos = es_primero ? kPagosPorClase[0] : clase;

        FilaEvento fila;
        // Refers into fila, so it may be used only until fila is moved into the list at the end of
        // the pass.
        cls_Evento& e = fila.evento;
        e.prd_id = fijo(b.id);
        e.prd_cod = fijo(codigo);
        e.prd_cod_temporada = fijo(kTemporada);
        // The running order and the required experience are the same number, so events 19 and 20,
        // for example, share both.
        e.prd_orden = experiencia_requerida(numero);
        e.prd_TipoClaseVehiculo_req = clase.clase;
        e.prd_experiencia_req = e.prd_orden;
        e.prd_CodEventoAnteriorRequerido = fijo(anterior);
        e.prd_PosicionMinimaReqAnterior = b.posicion_minima;
        e.prd_nombre = fijo(b.nombre);
        // One image serves each pair of class letter and circuit: event 2 gives
        // "Images/Eventos/img_OpcionEvento_Clase_D_X003". The letter comes from pagos, so the
        // opening event shows D although it requires B1.
        e.prd_img_imagen_evento =
            fijo(std::string("Images/Eventos/img_OpcionEvento_Clase_") + pagos.nombre[0] + "_" + b.circuito);
        e.prd_cod_circuito = fijo(b.circuito);
        // Event 30 is the single exception to two laps; checkpoint events carry two as well.
        e.prd_vueltas = numero == 30 ? 3 : 2;
        e.prd_velocidad_viento = fijo(b.viento);
        e.prd_temperatura = fijo("22° C");
        e.prd_momento_del_dia = fijo("Morning");
        e.prd_TiempoBarraContador = b.cuenta_regresiva;
        e.prd_pago_1er_lugar = pagos.primero;
        e.prd_pago_2er_lugar = pagos.segundo;
        e.prd_pago_3er_lugar = pagos.tercero;
        e.prd_ValorCalculoParaDesempenio = valor_desempenio(numero);
        e.prd_pago_base = pagos.base;
        // Either the lent car's code or the marker for the player's own car, so the field is
        // filled for every event.
        e.prd_CarroUsr = fijo(b.carro_prestado);
        if (es_segmentos) {
            e.prd_tipo = cls_Evento::enum_TipoEvento::SEGMENTOS;
            // fila.robots stays empty on this path, which is how the event search knows that there
            // are no colours to draw.
            e.prd_Segmentos = segmentos(b.circuito, clase.nombre[0]);
        } else {
            e.prd_tipo = cls_Evento::enum_TipoEvento::CARRERAS;
            const FilaRobotsEvento* robots = robots_del_evento(b.id);
            // Stops the build, since the loop below reads three robots through this pointer.
            if (robots == nullptr) {
                throw std::logic_error(std::string("race event without robots: ") + b.id);
            }
            const bool alterno = numero == 25 || numero == 27;
            for (int i = 0; i < 3; ++i) {
                // The paint family is looked up by robot name, and an empty answer means that the
                // name is unknown. Checking here exposes a misspelt robot while the table is
                // built, not when its race is queried.
                const std::string_view familia = familia_pintura_robot(robots->robots[i]);
                if (familia.empty()) {
                    throw std::logic_error(std::string("unknown robot ") + robots->robots[i]);
                }
                // Builds the entry up to its colour: robot name, ";", the stage for this position,
                // then ",tres,xxx;". The first robot of event 2 gets its name plus
                // ";tres,tres,xxx;", and that of event 25 its name plus ";uno,tres,xxx;". Family
                // and colour digit follow the last semicolon.
                std::string entrada = robots->robots[i];
                entrada += ';';
                entrada += alterno ? kEtapasAlternas[i] : kEtapasNormales[i];
                entrada += ",tres,xxx;";
                // The reference is used within this pass only, before the next robot is added to
                // the list.
                EntradaRobot& robot = fila.robots.emplace_back();
                robot.sin_color = std::move(entrada);
                robot.familia = familia;
                // One text for the ten entries, only its last digit changed: the start builds
                // 1350 of them.
                std::string con_digito = robot.sin_color + robot.familia + '0';
                // The placeholder '0' at the end is overwritten on each pass, so index 0 holds the
                // text ending in 0 and index 9 the one ending in 9. The index is the digit itself,
                // with no offset.
                for (std::size_t digito = 0; digito < robot.con_digito.size(); ++digito) {
                    con_digito.back() = static_cast<char>('0' + digito);
                    robot.con_digito[digito] = fijo(con_digito);
                }
            }
        }
        // Updated only after the row has been filled, or the event would require itself.
        anterior = codigo;
        filas.push_back(std::move(fila));
    }
    return filas;
}

}  // namespace

// Builds the same form as the prepared entries, but anew on each call and with the number written
// in full: 12 appends "12", which the one-character replacement in the table could not express.
cls_GeneralDataModel::SharedText EntradaRobot::con_color_fuera_de_tabla(int digito) const {
    return sin_color + familia + std::to_string(digito);
}

// Built on the first call and then shared, so references into it stay valid for the rest of the
// run. If building throws, the static stays uninitialised and the next call tries again, throwing
// the same error for the same tables.
const std::vector<FilaEvento>& filas_eventos() {
    static const std::vector<FilaEvento> filas = construir_eventos();
    return filas;
}

// Holds a single season, so a search by any code other than kTemporada ends in the placeholder
// row.
const std::vector<cls_Temporada>& filas_temporadas() {
    static const std::vector<cls_Temporada> filas = {
        {fijo(kTemporada), 0, fijo("Clase D · Niveles: 1-2"), {}, 5},
    };
    return filas;
}

const std::vector<cls_Circuito>& filas_circuitos() {
    // The lambda is called at once, which lets a loop fill the vector while the static itself
    // stays const.
    static const std::vector<cls_Circuito> filas = [] {
        std::vector<cls_Circuito> v;
        for (const FilaCircuito& f : kCircuitos) {
            // The values follow the member order of cls_Circuito, so reordering its members would
            // shift them. The map image path is the fixed prefix plus the code, as in
            // "Images/Pistas/img_MapaPista_X001".
            v.push_back({fijo(f.cod),
                         fijo(f.nombre),
                         fijo(f.distancia),
                         fijo(std::string("Images/Pistas/img_MapaPista_") + f.cod),
                         {},
                         2});
        }
        return v;
    }();
    return filas;
}

}  // namespace catalogue_tables
