/*
 * Checks the catalogue of robot cars against the catalogue of player cars. Most of the rows tested
 * must carry the paints, rims and tuning of a given player car, which misma_afinacion compares
 * entry by entry; the McLaren has tuning of its own, and two special rows have none. The searches
 * are covered as well: all rows in their order, or one row by its exact code.
 */
#include <gtest/gtest.h>

#include "rules_fixture.h"

using cls_GeneralDataModel::cls_CarroRobot;
using cls_GeneralDataModel::cls_PotenciaAceleracion;
using cls_GeneralDataModel::SlotTable;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

namespace {

// Two tunings are equal only if they have the same length, the same order and identical values.
// The floats are compared exactly, which suits tables that should be the same data and not results
// of a calculation.
bool misma_afinacion(const std::vector<cls_PotenciaAceleracion>& a,
                     const std::vector<cls_PotenciaAceleracion>& b) {
    // This comes first because the loop indexes both lists by the length of the first and would
    // read past the end of a shorter second one.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (x.prd_kms != y.prd_kms || x.prd_id_key != y.prd_id_key || x.prd_cod_power != y.prd_cod_power ||
            x.prd_time_cero != y.prd_time_cero || x.prd_value_cero != y.prd_value_cero ||
            x.prd_time_uno != y.prd_time_uno || x.prd_value_uno != y.prd_value_uno ||
            x.prd_time_dos != y.prd_time_dos || x.prd_value_dos != y.prd_value_dos ||
            x.prd_time_tres != y.prd_time_tres || x.prd_value_tres != y.prd_value_tres) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Guards against a robot drifting away from the car it is modelled on when only one of the two
// catalogues is edited.
TEST_F(ReglasTest, RobotRowsCarryTheirModelsTemplatePaintAndTuning) {
    struct Caso {
        const char* cod;
        const char* nombre;
        const char* categoria;
        const char* prefab;
        const char* carro;  // the car whose tuning and paints it shares
    };
    // The pairs are written out because one code cannot be derived from the other:
    // RbtFerrari458Italia goes with Ferrari468Italia-V, and RbtDodgeChargerSRT with
    // DodgeCharger-V.
    const Caso casos[] = {
        {"RbtChevroletCobaltSS", "Chevrolet Cobalt SS", "A", "CarrosRobots/car_rbt_Chevrolet_Cobalt_SS",
         "ChevroletCobaltSS-V"},
        {"RbtDodgeDart", "Dodge Dart", "A", "CarrosRobots/car_rbt_Dodge_Dart", "DodgeDart-V"},
        {"RbtDodgeChargerSRT", "Dodge Charger SRT", "A", "CarrosRobots/car_rbt_Dodge_Charger",
         "DodgeCharger-V"},
        {"RbtMercedesBenzSL65AMG", "Mercedes Benz SL65 AMG", "A",
         "CarrosRobots/car_rbt_Mercedes-Benz_SL65_amg", "MercedesBenzSL65amg-V"},
        {"RbtLamborghiniCountach", "Lamborghini Countach", "B", "CarrosRobots/car_rbt_Lamborghini_Countach",
         "LamborghiniCountach-V"},
        {"RbtPorsche911GT3RS", "Porsche 911 GT3 RS", "A", "CarrosRobots/car_rbt_Porsche_911_GT3_RS",
         "Porsche911GT3RS-V"},
        {"RbtDodgeViperACR_X", "Dodge Viper ACR-X", "A", "CarrosRobots/car_rbt_Dodge_Viper",
         "DodgeViperACRX-V"},
        {"RbtAudiR8", "Audi R8", "B", "CarrosRobots/car_rbt_Audi_R8", "AudiR8-V"},
        {"RbtFerrari458Italia", "Ferrari 458 Italia", "A", "CarrosRobots/car_rbt_Ferrari_458_Italia",
         "Ferrari468Italia-V"},
        {"RbtPaganiZondaR", "Pagani Zonda R", "A", "CarrosRobots/car_rbt_Pagani_Zonda_R", "PaganiZondaR-V"},
        {"RbtBugattiVeyron", "Bugatti Veyron", "A", "CarrosRobots/car_rbt_Bugatti_Veyron", "BugattiVeyron-V"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cod);
        const auto l = cls_LogicaNegocio::mtd_ObtenerCarrosRobots(c.cod, Cmd::ID);
        ASSERT_EQ(l.size(), 1u);
        const cls_CarroRobot& r = l[0];
        // The row is copied out of the result, so it does not depend on how long the returned list
        // lives. An unknown code would make at(0) throw and end the test.
        const auto carro = cls_LogicaNegocio::mtd_ObtenerCarros(c.carro, Cmd::ID).at(0);
        EXPECT_EQ(r.prd_nombre, c.nombre);
        EXPECT_EQ(r.prd_cod_categoria, c.categoria);
        EXPECT_EQ(r.prd_PrefabPathResource_Carroceria, c.prefab);
        EXPECT_EQ(r.prd_experiencia_req, 0);
        EXPECT_EQ(r.prd_nivel_req, 1);
        // Zero for all of these models, whereas the special rows in the search test carry 0.5.
        EXPECT_EQ(r.prd_valor_potencia, 0.0f);
        EXPECT_EQ(r.prd_colores, carro.prd_colores);
        EXPECT_EQ(r.prd_rines, carro.prd_rines);
        EXPECT_TRUE(misma_afinacion(r.prd_PotenciaAceleracion_Disponibles,
                                    carro.prd_PotenciaAceleracion_Disponibles));
    }
}

// The McLaren is the exception to shared tuning, so it must not be added to the table above. The
// robot reads 8.523043 where the car reads 8.989527 with both words at "tres".
TEST_F(ReglasTest, McLarenRobotHasItsOwnKeyPositions) {
    const auto robot = cls_LogicaNegocio::mtd_ObtenerCarrosRobots("RbtMcLarenMp412cSpider", Cmd::ID).at(0);
    const auto carro = cls_LogicaNegocio::mtd_ObtenerCarros("McLarenMp412cSpider-V", Cmd::ID).at(0);
    EXPECT_FALSE(misma_afinacion(robot.prd_PotenciaAceleracion_Disponibles,
                                 carro.prd_PotenciaAceleracion_Disponibles));
    const auto r = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion(
        robot.prd_PotenciaAceleracion_Disponibles, "tres", "tres");
    const auto c = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion(
        carro.prd_PotenciaAceleracion_Disponibles, "tres", "tres");
    EXPECT_FLOAT_EQ(r.y1, 8.523043f);
    EXPECT_FLOAT_EQ(r.y2, 1.1f);
    EXPECT_FLOAT_EQ(r.z1, 9.006046f);
    EXPECT_FLOAT_EQ(c.y1, 8.989527f);
    // Different words for power and acceleration show that each is looked up separately; a mix-up
    // would go unnoticed with "tres" for both.
    const auto cero = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion(
        robot.prd_PotenciaAceleracion_Disponibles, "cero", "uno");
    EXPECT_FLOAT_EQ(cero.y1, 4.004732f);
    EXPECT_FLOAT_EQ(cero.z1, 7.307926f);
    // Same top speeds as the car.
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(robot.prd_PotenciaAceleracion_Disponibles[i].prd_kms,
                  carro.prd_PotenciaAceleracion_Disponibles[i].prd_kms);
    }
}

// Fixes the size and order of the robot list at both its start and index 19, so a row inserted in
// between is noticed.
TEST_F(ReglasTest, RobotSearches) {
    const auto todos = cls_LogicaNegocio::mtd_ObtenerCarrosRobots("", Cmd::TODOS);
    ASSERT_EQ(todos.size(), 22u);
    EXPECT_EQ(todos.front().prd_cod, "RbtChevroletCobaltSS");
    EXPECT_EQ(todos[19].prd_cod, "RbtPaganiZondaR");
    // A miss gives an empty list here, unlike paints and rims, so callers must check the size
    // before taking the first row. Player car codes, other case and a leading space all miss.
    for (const char* codigo :
         {"RbtLamborghiniAventador", "rbtdodgedart", " RbtDodgeDart", "DodgeDart-V", ""}) {
        EXPECT_TRUE(cls_LogicaNegocio::mtd_ObtenerCarrosRobots(codigo, Cmd::ID).empty()) << codigo;
    }
    // These two rows have no tuning entries and just one slot for paint and one for rims. Code
    // that picks a stage or a slot cannot take it for granted that a robot has them; their
    // performance is given by four fixed values instead.
    for (const char* codigo : {"RW02", "RW03"}) {
        const auto l = cls_LogicaNegocio::mtd_ObtenerCarrosRobots(codigo, Cmd::ID);
        ASSERT_EQ(l.size(), 1u);
        const auto& r = l[0];
        EXPECT_TRUE(r.prd_PotenciaAceleracion_Disponibles.empty());
        EXPECT_EQ(r.prd_colores, (SlotTable{{1, "A1"}}));
        EXPECT_EQ(r.prd_rines, (SlotTable{{1, "A1"}}));
        EXPECT_FLOAT_EQ(r.prd_valor_maximavelocidad, 0.6f);
        EXPECT_FLOAT_EQ(r.prd_valor_potencia, 0.5f);
        EXPECT_FLOAT_EQ(r.prd_valor_manejabilidad, 0.7f);
        EXPECT_FLOAT_EQ(r.prd_valor_aceleracion, 0.7f);
    }
    EXPECT_EQ(
        cls_LogicaNegocio::mtd_ObtenerCarrosRobots("RW02", Cmd::ID)[0].prd_PrefabPathResource_Carroceria,
        "PrefabCarros/CarrosRobots/carro_rbt_Kavaksky");
    EXPECT_EQ(cls_LogicaNegocio::mtd_ObtenerCarrosRobots("RW03", Cmd::ID)[0].prd_nombre, "MeruSpeed XLT");
}
