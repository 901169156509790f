/*
 * Checks the car tuning rules: the curve for a pair of power and acceleration stages, the top
 * speed, the bar percentages and the stage words. The data comes from the car list of
 * mtd_ObtenerCarros, where a car has twelve tuning rows, three curve keys for each of four power
 * stages, and a row holds a time and a value per acceleration stage. Some tests pin exact figures
 * for chosen cars; others walk the whole list and check only how the figures relate to one
 * another.
 */
#include <gtest/gtest.h>

#include "rules_fixture.h"

using cls_GeneralDataModel::cls_CodGrafPotenciaAceleracion;
using cls_GeneralDataModel::cls_PotenciaAceleracion;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

namespace {

// The position is the stage number, and the loops below rely on this order to match words with
// rows and columns.
const char* const kEtapas[4] = {"cero", "uno", "dos", "tres"};

// at(0) throws when no car has the code, so a mistyped code fails the test instead of reading
// beyond an empty result.
std::vector<cls_PotenciaAceleracion> afinacion(const std::string& codigo) {
    return cls_LogicaNegocio::mtd_ObtenerCarros(codigo, Cmd::ID).at(0).prd_PotenciaAceleracion_Disponibles;
}

// Holds only the parts of a curve that change with car and stage; x1, x2 and z2 are the same for
// all rows and are checked as constants. In each pair, 1 is the time and 2 the value. A negative
// z1 means that it is not compared.
struct CurvaEsperada {
    const char* carro;
    const char* potencia;
    const char* aceleracion;
    float y1, y2, z1;
};

// Telling rows of the tuning table, with the two irregularities.
const CurvaEsperada kCurvas[] = {
    {"ChevroletCobaltSS-V", "cero", "cero", 0.7512197f, 0.88f, 3.186439f},
    {"ChevroletCobaltSS-V", "cero", "tres", 3.133681f, 1.1f, 3.186439f},
    {"ChevroletCobaltSS-V", "uno", "dos", 2.644093f, 1.05f, 3.783118f},
    {"ChevroletCobaltSS-V", "uno", "tres", 2.776092f, 1.1f, 3.63805f},
    {"ChevroletCobaltSS-V", "tres", "uno", 2.503269f, 1.0f, 4.569589f},
    {"DodgeCharger-V", "cero", "tres", 4.189875f, 1.1f, 3.62651f},
    {"DodgeCharger-V", "uno", "tres", 5.212915f, 1.1f, 4.307845f},
    {"DodgeCharger-V", "dos", "cero", 1.997126f, 0.88f, 4.763167f},
    {"BugattiVeyron-V", "cero", "uno", 4.977224f, 1.0f, 7.066735f},
    {"BugattiVeyron-V", "dos", "cero", 2.502726f, 0.88f, 9.741732f},
    {"BugattiVeyron-V", "tres", "tres", 10.36288f, 1.1f, 10.46409f},
    {"McLarenMp412cSpider-V", "tres", "tres", 8.989527f, 1.1f, -1},
};

}  // namespace

TEST_F(ReglasTest, CurveKeysOfTellingRows) {
    for (const CurvaEsperada& e : kCurvas) {
        SCOPED_TRACE(std::string(e.carro) + " " + e.potencia + "/" + e.aceleracion);
        // The power word picks the three rows and the acceleration word the column. For the
        // Bugatti at "dos"/"cero", y1 and y2 come from row 2*3+1 = 7, column cero: 2.502726 and
        // 0.88.
        const auto k =
            cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion(afinacion(e.carro), e.potencia, e.aceleracion);
        EXPECT_FLOAT_EQ(k.x1, 0.0f);
        EXPECT_FLOAT_EQ(k.x2, 0.869695f);
        EXPECT_FLOAT_EQ(k.y1, e.y1);
        EXPECT_FLOAT_EQ(k.y2, e.y2);
        // Skips the comparison for the McLaren row, whose z1 is given as -1.
        if (e.z1 >= 0) {
            EXPECT_FLOAT_EQ(k.z1, e.z1);
        }
        EXPECT_FLOAT_EQ(k.z2, 0.1575068f);
    }
}

// Words must match exactly: a capital letter or a leading space makes them unknown. An unknown
// acceleration word gives zeros, whereas an unknown power word throws.
TEST_F(ReglasTest, UnknownAccelerationWordGivesTheEmptyCurve) {
    for (const char* palabra : {"", "Tres", "cuatro", " tres"}) {
        const auto k =
            cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion(afinacion("BmwM3-V"), "dos", palabra);
        EXPECT_EQ(k.x1 + k.x2 + k.y1 + k.y2 + k.z1 + k.z2, 0.0f) << '"' << palabra << '"';
    }
}

TEST_F(ReglasTest, UnknownPowerWordIsRefusedByName) {
    EXPECT_THROW(cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion(afinacion("BmwM3-V"), "cuatro", "uno"),
                 std::invalid_argument);
    // The top speed lookup refuses an unknown car with the same exception type as an unknown
    // stage.
    EXPECT_THROW(cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_Kms("NoSuchCar-V", "uno"),
                 std::invalid_argument);
    EXPECT_THROW(cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_Kms("BmwM3-V", "cuatro"),
                 std::invalid_argument);
}

TEST_F(ReglasTest, TopSpeedPerPowerStage) {
    struct Caso {
        const char* carro;
        int kms[4];
    };
    // The four speeds follow kEtapas, so the BMW's 260 belongs to "tres".
    const Caso casos[] = {
        {"ChevroletCobaltSS-V", {160, 190, 210, 230}},   {"BmwM3-V", {190, 210, 230, 260}},
        {"MercedesBenzSL65amg-V", {250, 280, 310, 350}}, {"AudiR8-V", {300, 320, 350, 370}},
        {"Porsche911GT3RS-V", {250, 280, 310, 340}},     {"KoenigseggCCX-V", {300, 340, 380, 420}},
        {"PaganiZondaR-V", {300, 320, 350, 380}},        {"BugattiVeyron-V", {290, 340, 400, 430}},
    };
    for (const Caso& c : casos) {
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_Kms(c.carro, kEtapas[s]), c.kms[s])
                << c.carro << " " << kEtapas[s];
        }
    }
}

// The shape every car's list keeps: order, constants, bounds, and positions that move later
// with a higher acceleration stage, a higher power stage and a faster class.
TEST_F(ReglasTest, EveryTuningListKeepsTheCurveShape) {
    using Tiempo = float cls_PotenciaAceleracion::*;
    // Pointers to members let the index a choose the column, in the order of kEtapas; times and
    // values must stay in step.
    const Tiempo tiempos[4] = {&cls_PotenciaAceleracion::prd_time_cero,
                               &cls_PotenciaAceleracion::prd_time_uno, &cls_PotenciaAceleracion::prd_time_dos,
                               &cls_PotenciaAceleracion::prd_time_tres};
    const Tiempo valores[4] = {
        &cls_PotenciaAceleracion::prd_value_cero, &cls_PotenciaAceleracion::prd_value_uno,
        &cls_PotenciaAceleracion::prd_value_dos, &cls_PotenciaAceleracion::prd_value_tres};
    // The value at the curve's peak depends on the acceleration stage alone, not on the car or the
    // power stage.
    const float pico[4] = {0.88f, 1.0f, 1.05f, 1.1f};
    for (const auto& carro : cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS)) {
        SCOPED_TRACE(carro.prd_cod);
        const auto& l = carro.prd_PotenciaAceleracion_Disponibles;
        // Four power stages by three keys. It is an ASSERT because the indexing below would run
        // past a shorter list.
        ASSERT_EQ(l.size(), 12u);
        for (int p = 0; p < 4; ++p) {
            for (int k = 0; k < 3; ++k) {
                // Rows are grouped by power stage, then by key: power 2 with key 1 is row 7.
                const auto& r = l[p * 3 + k];
                EXPECT_EQ(r.prd_cod_power, kEtapas[p]);
                EXPECT_EQ(r.prd_id_key, std::to_string(k));
                // The top speed is repeated on all three rows of a power stage.
                EXPECT_EQ(r.prd_kms, l[p * 3].prd_kms);
                for (int a = 0; a < 4; ++a) {
                    const float t = r.*tiempos[a];
                    const float v = r.*valores[a];
                    if (k == 0) {
                        EXPECT_EQ(t, 0.0f);
                        EXPECT_EQ(v, 0.869695f);
                    } else if (k == 1) {
                        EXPECT_EQ(v, pico[a]);
                        // The lower bound is the Cobalt's peak time at "cero"/"cero", as in
                        // kCurvas.
                        EXPECT_GE(t, 0.7512197f);
                        EXPECT_LE(t, 10.63592f);
                    } else {
                        EXPECT_EQ(v, 0.1575068f);
                        EXPECT_GE(t, 3.094215f);
                        EXPECT_LE(t, 10.74799f);
                    }
                }
                if (k == 1) {
                    // Only the peak has to move with acceleration. The end of the curve may stay
                    // put: the Cobalt at power "cero" has z1 3.186439 for both "cero" and "tres".
                    for (int a = 1; a < 4; ++a) {
                        EXPECT_GT(r.*tiempos[a], r.*tiempos[a - 1]) << "power " << p << " acceleration " << a;
                    }
                }
            }
            if (p > 0) {
                // The speeds are stored as text and converted so that they compare as numbers;
                // equal speeds at neighbouring stages fail too.
                EXPECT_GT(std::stoi(l[p * 3].prd_kms), std::stoi(l[(p - 1) * 3].prd_kms));
            }
        }
        // The checks above still cover these cars. The ones below would refuse a table like the
        // Cobalt's, whose peak at acceleration "tres" drops from 3.133681 at power "cero" to
        // 2.776092 at "uno".
        if (carro.prd_id == "001" || carro.prd_id == "004" || carro.prd_id == "021") {
            continue;  // their rows are fixed as given, irregularities included
        }
        for (int p = 1; p < 4; ++p) {
            for (int a = 0; a < 4; ++a) {
                EXPECT_GT(l[p * 3 + 1].*tiempos[a], l[(p - 1) * 3 + 1].*tiempos[a]) << "key 1, power " << p;
            }
            // For the last key, the rise with power is required only in the "cero" column.
            EXPECT_GT(l[p * 3 + 2].prd_time_cero, l[(p - 1) * 3 + 2].prd_time_cero) << "key 2, power " << p;
        }
        for (int p = 0; p < 4; ++p) {
            // At full acceleration the peak has to come before the last key, or the curve would
            // run backwards in time.
            EXPECT_LT(l[p * 3 + 1].prd_time_tres, l[p * 3 + 2].prd_time_tres)
                << "peak before the fall, power " << p;
        }
    }
}

TEST_F(ReglasTest, HigherClassesPeakLaterAtTheSameStages) {
    // Mean key-1 position at full acceleration, per class, in class order D1..A2.
    const auto todos = cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS);
    // Keyed by the class number, so the later loop visits classes in rising order. Each entry
    // holds a sum and a count, both starting at zero on first use.
    std::map<int, std::pair<float, int>> por_clase;
    for (const auto& c : todos) {
        auto& [suma, n] = por_clase[static_cast<int>(c.prd_TipoClaseVehiculo)];
        // Row 1 is power "cero", key 1.
        suma += c.prd_PotenciaAceleracion_Disponibles[1].prd_time_tres;
        ++n;
    }
    float anterior = 0;
    for (const auto& [clase, acumulado] : por_clase) {
        const float media = acumulado.first / static_cast<float>(acumulado.second);
        // Only the class means must rise; a single car may peak earlier than one of a lower class.
        EXPECT_GT(media, anterior) << "class " << clase;
        anterior = media;
    }
}

TEST_F(ReglasTest, BarPercentages) {
    struct Caso {
        const char* carro;
        const char* etapa;
        float potencia, aceleracion;
    };
    // The Cobalt gains 25 points of power and 20 of acceleration per stage. Unknown or empty words
    // count as "cero" here and do not throw. The Bugatti's fractions come to about 73.9 and 72.7.
    const Caso casos[] = {
        {"ChevroletCobaltSS-V", "cero", 25, 40},
        {"ChevroletCobaltSS-V", "uno", 50, 60},
        {"ChevroletCobaltSS-V", "dos", 75, 80},
        {"ChevroletCobaltSS-V", "tres", 100, 100},
        {"ChevroletCobaltSS-V", "cuatro", 25, 40},
        {"ChevroletCobaltSS-V", "", 25, 40},
        {"BugattiVeyron-V", "cero", 850.0f / 11.5f, 800.0f / 11.0f},
        {"BugattiVeyron-V", "tres", 100, 100},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.carro) + " " + c.etapa);
        const float p =
            cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajePotencia(c.carro, c.etapa);
        const float a =
            cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajeAceleracion(c.carro, c.etapa);
        EXPECT_FLOAT_EQ(p, c.potencia);
        EXPECT_FLOAT_EQ(a, c.aceleracion);
        // The top speed bar is the mean of the other two: 25 and 40 give 32.5.
        EXPECT_FLOAT_EQ(cls_LogicaNegocio::mtd_Obtener_TopSpeed_Porcentual(a, p),
                        (c.potencia + c.aceleracion) / 2);
    }
}

// An absent or unknown word counts as stage 0, so a caller cannot tell it from a real "cero".
TEST_F(ReglasTest, StageNumbers) {
    EXPECT_EQ(cls_LogicaNegocio::stage_number(std::nullopt), 0);
    EXPECT_EQ(cls_LogicaNegocio::stage_number("cero"), 0);
    EXPECT_EQ(cls_LogicaNegocio::stage_number("uno"), 1);
    EXPECT_EQ(cls_LogicaNegocio::stage_number("dos"), 2);
    EXPECT_EQ(cls_LogicaNegocio::stage_number("tres"), 3);
    EXPECT_EQ(cls_LogicaNegocio::stage_number("Tres"), 0);
}
