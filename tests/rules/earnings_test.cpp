/*
 * Checks what a finished race pays in money and experience, and what it writes to the profile. The
 * tests put a race result into static members of cls_ControlGeneral, call the calculation, and
 * then compare the texts, the profile in memory and the copy saved on disk. The calculation adds
 * to the current profile, so expected totals are taken relative to the state before the call. The
 * surprise bonus is random: tests check its bounds or seed the generator to repeat it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules_fixture.h"
#include "persistence/cls_Persistencia.h"
#include "platform/ui/text_label.h"

using cls_GeneralDataModel::cls_Jugador_EventosJugados;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
using CG = cls_ControlGeneral;

namespace {

// Gives each test a fresh profile. The profile is a static that outlives the fixture, so without
// this, money and records would pass from one test to the next; the base setup runs first.
class Ganancias : public ReglasTest {
  protected:
    void SetUp() override {
        ReglasTest::SetUp();
        cls_LogicaNegocio::g_obj_InfoUsuarioActual = perfil_nuevo();
    }

    // Runs no race; it leaves the values that the calculation reads afterwards. An unknown event
    // code throws at at(0), so a typing error in a table stops the test. The time is optional
    // because an absent text and an empty one are separate cases.
    static void correr(const std::string& evento, bool gano, int posicion,
                       std::optional<std::string> tiempo) {
        CG::g_str_CodEventoActual = evento;
        CG::g_objEventoActual = cls_LogicaNegocio::mtd_Obtener_Eventos(evento, Cmd::ID).at(0);
        CG::g_bol_GanoCarreraAnterior = gano;
        CG::g_int_PosicionAnterior = posicion;
        CG::g_str_TiempoRestante = std::move(tiempo);
        CG::g_str_MejorVuelta = "00:41:07";
    }

    // Stores an earlier result for the event. Its place 2 and lap "00:50:00" differ from the 1 and
    // "00:41:07" of a win set by correr, so a test can tell whether the record was rewritten.
    // Seconds and text are given separately and need not agree.
    static void registrar(const std::string& evento, int segundos, const std::string& tiempo) {
        cls_Jugador_EventosJugados r;
        r.prd_cod_temporada = "T001";
        r.prd_cod_evento = evento;
        r.prd_posicion = 2;
        r.prd_mejor_vuelta = "00:50:00";
        r.prd_mejor_tiempo = tiempo;
        r.prd_mayor_valor_tiempo_numerico = segundos;
        r.prd_EventoSuperado = true;
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_EventosJugados->push_back(r);
    }

    // Turns a money text back into a number. "$ 1,650.00" has 10 characters, so 5 are taken from
    // index 2, "1,650", and without the comma that is 1650. The text must have exactly this prefix
    // and two decimals.
    static std::int32_t numero(const std::string& dinero) {
        std::string digitos;
        for (char c : dinero.substr(2, dinero.size() - 5)) {  // "$ " ... ".00"
            if (c != ',') {
                digitos += c;
            }
        }
        return std::stoi(digitos);
    }

    // Reads with a new persistence object from the test folder, so the result is what was saved
    // and not the profile in memory. value() throws if nothing has been saved.
    cls_GeneralDataModel::cls_Jugador_InfoUsuario guardado() const {
        return cls_Persistencia(carpeta_).mtd_Obtener_InfoUsuario().value();
    }
};

}  // namespace

TEST_F(Ganancias, EarningsByOutcome) {
    struct Caso {
        const char* nombre;
        const char* evento;
        bool gano;
        int posicion;
        std::optional<std::string> tiempo;
        const char* lugar;
        int premio, base, desempenio;
    };
    // Performance pay is a factor times the seconds left: the first row gives 8 * 40 = 320. The
    // third gives 11.5 * 59 = 678.5, cut to 678. A win in fourth place has no prize but still
    // earns base and performance pay, while a loss earns the base alone.
    const Caso casos[] = {
        {"first place", "E-D1_002", true, 1, "00:40", "First place", 625, 100, (1 + 5 + 2) * 40},
        {"second place", "E-C2_009", true, 2, "01:05", "Second place", 920, 350, (2 + 5 + 2) * 65},
        {"third place, half-step factor", "E-A1_006", true, 3, "0:59", "Third place", 1650, 675,
         static_cast<int>((4.5 + 5 + 2) * 59)},
        {"won without time left", "E-B2_011", true, 1, "", "First place", 2410, 450, 0},
        {"won with absent time", "E-B2_011", true, 1, std::nullopt, "First place", 2410, 450, 0},
        {"won in an unknown place", "E-D1_002", true, 4, "00:10", "Lost", 0, 100, 80},
        {"lost", "E-A2_014", false, 0, "00:30", "Lost", 0, 675, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
        // The profile is kept from row to row, so money and race count are compared with their
        // values just before the call.
        const int antes = p.prd_bolivares;
        const int carreras = p.prd_CarrerasJugadas;
        correr(c.evento, c.gano, c.posicion, c.tiempo);
        platform::TextLabel lugar, premio, base, desempenio, bono, total;
        cls_LogicaNegocio::mtd_Calcular_GananciasCarreras(lugar, premio, base, desempenio, bono, total);
        EXPECT_EQ(lugar.text(), c.lugar);
        EXPECT_EQ(numero(premio.text()), c.premio);
        EXPECT_EQ(numero(base.text()), c.base);
        EXPECT_EQ(numero(desempenio.text()), c.desempenio);
        // The bonus is drawn at random, so a win can be checked against its limits alone. The
        // value read here then goes into the expected total, which makes that check exact.
        const int b = numero(bono.text());
        if (c.gano) {
            EXPECT_GE(b, 100);
            EXPECT_LE(b, 900);
        } else {
            EXPECT_EQ(b, 0);
        }
        const int t = c.base + c.desempenio + c.premio + b;
        EXPECT_EQ(numero(total.text()), t);
        EXPECT_EQ(p.prd_bolivares, antes + t);
        EXPECT_EQ(cls_LogicaNegocio::g_intUltima_TotalMonedasGanadas, t);
        EXPECT_EQ(p.prd_CarrerasJugadas, carreras + 1);
        EXPECT_EQ(guardado().prd_bolivares, p.prd_bolivares);
    }
}

TEST_F(Ganancias, MoneyTextsUseTheCultureFormat) {
    // A lost race draws no bonus, so the texts are fixed and the total equals the base.
    correr("E-A2_014", false, 0, std::nullopt);
    const auto t = cls_LogicaNegocio::mtd_Calcular_GananciasCarreras();
    EXPECT_EQ(t.txt_pValor_RecompensaBase, "$ 675.00");
    EXPECT_EQ(t.txt_pValor_PagoSegunLugar, "$ 0.00");
    EXPECT_EQ(t.txt_pTotalGanancias, "$ 675.00");
}

TEST_F(Ganancias, EarningsSaturateAtTheTopOfTheMoneyRange) {
    // Leaves room for 50 more. This win brings at least 100 + 625 + 8 * 120 = 1685 before the
    // bonus, so a plain addition would overflow the 32-bit value.
    cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_bolivares = std::numeric_limits<std::int32_t>::max() - 50;
    correr("E-D1_002", true, 1, "02:00");
    cls_LogicaNegocio::mtd_Calcular_GananciasCarreras();
    EXPECT_EQ(cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_bolivares,
              std::numeric_limits<std::int32_t>::max());
}

TEST_F(Ganancias, SurpriseBonusDrawIsSeededAndBounded) {
    using platform::Random;
    struct Caso {
        float sorteo;
        int bono;
    };
    // The bonus is the draw times 1000 with the fraction cut off: 0.8999999 gives 899 and not 900.
    // Step 0 and step kFloatSteps produce the two ends of the range, and those must give 100 and
    // 900 in spite of float rounding.
    const Caso casos[] = {
        {Random::scale_step(0.1f, 0.9f, 0), 100},
        {Random::scale_step(0.1f, 0.9f, Random::kFloatSteps), 900},
        {0.5f, 500},
        {0.8999999f, 899},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(cls_LogicaNegocio::surprise_bonus(c.sorteo), c.bono) << c.sorteo;
    }
    auto bonos = [&] {
        std::vector<std::string> v;
        for (int i = 0; i < 50; ++i) {
            correr("E-D1_002", true, 1, "00:00");
            v.push_back(cls_LogicaNegocio::mtd_Calcular_GananciasCarreras().txt_pValor_BonoSorpresa);
        }
        return v;
    };
    servicios_.random().seed(3);
    const auto a = bonos();
    // The generator is set back to the same seed before the second series; otherwise it would go
    // on from where the first one stopped.
    servicios_.random().seed(3);
    EXPECT_EQ(bonos(), a);
    // Guards against a constant bonus, which would pass the repeat check above just as well.
    EXPECT_NE(std::count(a.begin(), a.end(), a.front()), 50);
}

TEST_F(Ganancias, ExperienceAndEventRecord) {
    struct Caso {
        const char* nombre;
        int guardado;  // -1: no stored record
        bool gano;
        const char* tiempo;
        int xp;
        const char* texto;
        int queda;  // stored seconds afterwards; -1: still no record
    };
    // Over a stored time above zero, a faster win is marked "(New)", but the point needs a gain of
    // at least half that time. From 40 s, 59 is 19 more and earns none, while 60 is 20 more and
    // earns one. A loss shows the stored text, or "00:00" without a record, and creates none.
    const Caso casos[] = {
        {"first win", -1, true, "00:40", 1, "00:40 (New)", 40},
        {"first win without time left", -1, true, "", 1, " ", 0},
        {"win over a record of zero", 0, true, "00:05", 1, "00:05 (New)", 5},
        {"slower win", 40, true, "00:30", 0, "00:30 ", 40},
        {"equal win", 40, true, "00:40", 0, "00:40 ", 40},
        {"faster by less than half", 40, true, "00:59", 0, "00:59 (New)", 59},
        {"faster by half", 40, true, "01:00", 1, "01:00 (New)", 60},
        {"stored negative", -5, true, "00:10", 0, "00:10 (New)", -5},
        {"lost with record", 40, false, "00:50", 0, "00:40", 40},
        {"lost without record", -1, false, "00:50", 0, "00:00", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
        // Rows must not see each other's records, so the profile is replaced and the experience
        // set to a known 10.
        p = perfil_nuevo();
        p.prd_experiencia = 10;
        if (c.guardado != -1) {
            registrar("E-D1_004", c.guardado, "00:40");
        }
        correr("E-D1_004", c.gano, c.gano ? 1 : 0, c.tiempo);
        platform::TextLabel xp, tiempo;
        cls_LogicaNegocio::mtd_Calcular_ExperienciaCarreras(xp, tiempo);
        EXPECT_EQ(xp.text(), std::to_string(c.xp) + " XP");
        EXPECT_EQ(tiempo.text(), c.texto);
        EXPECT_EQ(p.prd_experiencia, 10 + c.xp);
        const auto r = cls_LogicaNegocio::mtd_Obtener_EventoJugado("T001", "E-D1_004");
        if (c.queda == -1) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        // A second entry for the same event would mean that the record was appended instead of
        // updated in place.
        EXPECT_EQ(p.prd_EventosJugados->size(), 1u);
        EXPECT_EQ(r->prd_mayor_valor_tiempo_numerico, c.queda);
        // A first win counts as rewritten too, since its stored value goes from the marker -1 to 0
        // or more.
        const bool reescrito = c.queda != c.guardado;
        if (reescrito) {
            EXPECT_EQ(r->prd_mejor_tiempo, c.tiempo);
            EXPECT_EQ(r->prd_mejor_vuelta, "00:41:07");
            EXPECT_EQ(r->prd_posicion, 1);
            EXPECT_TRUE(r->prd_EventoSuperado);
            EXPECT_EQ(guardado().prd_EventosJugados, p.prd_EventosJugados);
            // The point of a faster win is saved with the record it comes with.
            EXPECT_EQ(guardado().prd_experiencia, p.prd_experiencia);
        } else {
            // The lap given by registrar is still there, so the whole record was left alone and
            // not just its seconds.
            EXPECT_EQ(r->prd_mejor_vuelta, "00:50:00");
        }
    }
}

TEST_F(Ganancias, RaceTimeTexts) {
    struct Caso {
        std::optional<std::string> texto;
        std::int64_t segundos;
    };
    // Minutes and seconds need no leading zero: "1:05" is 65, and "10:59" is 10 * 60 + 59 = 659.
    // An absent or empty text counts as no time left and is not an error.
    const Caso casos[] = {{std::nullopt, 0}, {"", 0},        {"00:40", 40},
                          {"1:05", 65},      {"02:00", 120}, {"10:59", 659}};
    for (const Caso& c : casos) {
        EXPECT_EQ(cls_LogicaNegocio::seconds_left(c.texto), c.segundos)
            << c.texto.value_or("(absent)");
    }
    // Malformed texts must throw and not count as zero: no colon, letters, an empty side, a second
    // colon, and a minute value too large to accept.
    for (const char* malo : {"40", "a:b", "1:", ":5", "1:2:3", "99999999999:00"}) {
        EXPECT_THROW(cls_LogicaNegocio::seconds_left(std::string(malo)), std::invalid_argument)
            << malo;
    }
}
