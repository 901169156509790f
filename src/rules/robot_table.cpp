// The computer-driven car models. Each races with the tuning of its own car model (the McLaren
// with its own) and wears that model's paint family.
#include <string>

#include "rules/catalogue_tables.h"

namespace catalogue_tables {

namespace {

using cls_GeneralDataModel::cls_CarroRobot;

// One robot model in short form, which construir expands into a catalogue row. The pointers refer
// to string literals, so they stay valid for the whole run.
struct FilaRobot {
    const char* cod;
    const char* nombre;
    const char* categoria;
    const char* prefab;
    // Has to be a family of the paint table: "A.H" is the Dodge Dart there, with the paints "A.H1"
    // to "A.H6".
    const char* familia_pintura;
    const char* carro_afinacion;  // number of the car whose tuning it copies; nullptr: its own
};

// clang-format off
const FilaRobot kFilas[] = {
    {"RbtChevroletCobaltSS", "Chevrolet Cobalt SS", "A", "CarrosRobots/car_rbt_Chevrolet_Cobalt_SS", "A.E", "001"},
    {"RbtVolkswagenScirocco", "Volkswagen Scirocco", "A", "CarrosRobots/car_rbt_Volkswagen_Scirocco", "A.K", "002"},
    {"RbtDodgeDart", "Dodge Dart", "A", "CarrosRobots/car_rbt_Dodge_Dart", "A.H", "003"},
    {"RbtDodgeChargerSRT", "Dodge Charger SRT", "A", "CarrosRobots/car_rbt_Dodge_Charger", "A.G", "004"},
    {"RbtMiniCooperRoadster", "Mini Cooper Roadster", "A", "CarrosRobots/car_rbt_Mini_Cooper_Roadster", "A.S", "005"},
    {"RbtBMWM3", "BMW M3", "A", "CarrosRobots/car_rbt_BMW_M3", "A.B", "006"},
    {"RbtFordMustangGT500", "Ford Mustang GT500", "A", "CarrosRobots/car_rbt_Ford_Mustang_gt500", "A.L", "007"},
    {"RbtChevroletCamaroGS", "Chevrolet Camaro GS", "A", "CarrosRobots/car_rbt_Chevrolet_Camaro_GS", "A.D", "008"},
    {"RbtChevroletCorvetteC7", "Chevrolet Corvette C7", "A", "CarrosRobots/car_rbt_Chevrolet_Corvette_C7", "A.F", "009"},
    {"RbtMercedesBenzSL65AMG", "Mercedes Benz SL65 AMG", "A", "CarrosRobots/car_rbt_Mercedes-Benz_SL65_amg", "A.R", "010"},
    {"RbtLamborghiniCountach", "Lamborghini Countach", "B", "CarrosRobots/car_rbt_Lamborghini_Countach", "A.O", "011"},
    {"RbtPorsche911GT3RS", "Porsche 911 GT3 RS", "A", "CarrosRobots/car_rbt_Porsche_911_GT3_RS", "A.U", "013"},
    {"RbtDodgeViperACR_X", "Dodge Viper ACR-X", "A", "CarrosRobots/car_rbt_Dodge_Viper", "A.I", "014"},
    {"RbtAudiR8", "Audi R8", "B", "CarrosRobots/car_rbt_Audi_R8", "A.V", "012"},
    {"RbtFerrari458Italia", "Ferrari 458 Italia", "A", "CarrosRobots/car_rbt_Ferrari_458_Italia", "A.J", "015"},
    {"RbtMcLarenMp412cSpider", "McLaren Mp4 12c Spider", "A", "CarrosRobots/car_rbt_McLaren_Mp4_12c_Spider", "A.Q", nullptr},
    {"RbtLamborghiniSestoElemento", "Lamborghini Sesto Elemento", "A", "CarrosRobots/car_rbt_Lamborghini_Sesto_Elemento", "A.P", "017"},
    {"RbtKoenigseggCCX", "Koenigsegg CCX", "A", "CarrosRobots/car_rbt_Koenigsegg_CCX", "A.M", "019"},
    {"RbtBugattiVeyron", "Bugatti Veyron", "A", "CarrosRobots/car_rbt_Bugatti_Veyron", "A.C", "021"},
    {"RbtPaganiZondaR", "Pagani Zonda R", "A", "CarrosRobots/car_rbt_Pagani_Zonda_R", "A.T", "020"},
};
// clang-format on

cls_CarroRobot construir(const FilaRobot& f) {
    // Fields not set here keep the record's defaults, among them the four prd_valor_ ratings that
    // construir_rw fills in.
    cls_CarroRobot r;
    r.prd_cod = fijo(f.cod);
    r.prd_nombre = fijo(f.nombre);
    r.prd_cod_categoria = fijo(f.categoria);
    // No experience and level 1 are also what a new profile starts with.
    r.prd_experiencia_req = 0;
    r.prd_nivel_req = 1;
    r.prd_PrefabPathResource_Carroceria = fijo(f.prefab);
    // The null test has to come before the call, because a string or string_view must not be built
    // from a null pointer. "RbtAudiR8" takes the tuning of car "012"; the McLaren entry holds
    // nullptr and takes the robot's own records.
    r.prd_PotenciaAceleracion_Disponibles =
        f.carro_afinacion != nullptr ? afinacion_carro(f.carro_afinacion) : afinacion_robot_mclaren();
    // The map keys are slot numbers counted from 1, not from 0, and match the six paints of a
    // family and the six rims.
    for (int slot = 1; slot <= 6; ++slot) {
        r.prd_colores.insert_or_assign(slot, fijo(codigo_de_ranura(f.familia_pintura, slot)));
        // Rims are not tied to a car: their codes "A1" to "A6" are common to these robots, so the
        // prefix is fixed, unlike the paint family above.
        r.prd_rines.insert_or_assign(slot, fijo(codigo_de_ranura("A", slot)));
    }
    return r;
}

// The two models no event names: no tuning, one paint and one rim slot, and their own ratings.
cls_CarroRobot construir_rw(const char* cod, const char* nombre, const char* prefab) {
    // The tuning list is not filled. On an empty list, mtd_Obtener_PotenciaAceleracion throws for
    // any acceleration stage it knows, since it finds no key record.
    cls_CarroRobot r;
    r.prd_cod = fijo(cod);
    r.prd_nombre = fijo(nombre);
    r.prd_cod_categoria = fijo("A");
    r.prd_experiencia_req = 0;
    r.prd_nivel_req = 1;
    r.prd_valor_maximavelocidad = 0.6f;
    r.prd_valor_potencia = 0.5f;
    r.prd_valor_manejabilidad = 0.7f;
    r.prd_valor_aceleracion = 0.7f;
    r.prd_PrefabPathResource_Carroceria = fijo(prefab);
    r.prd_colores.insert_or_assign(1, fijo(codigo_de_ranura("A", 1)));
    r.prd_rines.insert_or_assign(1, fijo(codigo_de_ranura("A", 1)));
    return r;
}

}  // namespace

// Holds 22 rows, built at the first call: the 20 of kFilas in their order, then the two extra
// models at indexes 20 and 21. mtd_ObtenerCarrosRobots indexes this vector with the result of
// fila_robot_por_codigo, so the order must not change once it is built.
const std::vector<cls_CarroRobot>& filas_robots() {
    static const std::vector<cls_CarroRobot> filas = [] {
        std::vector<cls_CarroRobot> v;
        for (const FilaRobot& f : kFilas) {
            v.push_back(construir(f));
        }
        v.push_back(construir_rw("RW02", "KavakSky S1", "PrefabCarros/CarrosRobots/carro_rbt_Kavaksky"));
        v.push_back(construir_rw("RW03", "MeruSpeed XLT", "PrefabCarros/CarrosRobots/carro_rbt_Meruspeed"));
        return v;
    }();
    return filas;
}

// Scans the short table, so it works without building the full rows. The comparison is exact,
// including case: "RbtDodgeDart" gives "A.H". The view returned points at a literal and does not
// dangle.
std::string_view familia_pintura_robot(std::string_view codigo_robot) {
    for (const FilaRobot& f : kFilas) {
        if (codigo_robot == f.cod) {
            return f.familia_pintura;
        }
    }
    // "RW02" and "RW03" also end here, as they are not in kFilas. Callers have to test for empty
    // before adding a colour digit, or the code would be the digit alone.
    return {};
}

}  // namespace catalogue_tables
