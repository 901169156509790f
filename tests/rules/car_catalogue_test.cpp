/*
 * Checks the car catalogue against a hand-written table and then through its queries. A
 * parameterised test takes one expected row at a time, looks the car up by code, compares its
 * fields and goes back from the number to the code. The remaining tests cover exact matching,
 * display order, the independence of returned lists and the market, which leaves out cars already
 * owned. Ownership is read from the static current profile, so the market test replaces that
 * profile before it asks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "rules_fixture.h"

using cls_GeneralDataModel::cls_Carro;
using cls_GeneralDataModel::enum_TipoClaseVehiculo;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

namespace {

// One expected car. It has two keys: id is the three-digit number searched with ID_BASE, and cod
// is the code searched with ID. Values that the tested cars share are not stored here but written
// out in the test itself.
struct CarroEsperado {
    const char* id;
    const char* cod;
    const char* nombre;
    enum_TipoClaseVehiculo clase;
    int experiencia;
    int precio;
    // In the rows below, the second price of a group is 1.5 times the first and the third 2.5
    // times, and acceleration starts at the second power price. For the first car that gives 3668,
    // 5502, 9170 and then 5502, 8253, 13755. A new row can be checked the same way.
    int partes[6];  // power 1..3, acceleration 1..3
    float camara_altura, camara_distancia;
    float show_potencia, show_aceleracion, show_top;
    // The first part of the colour codes; the slot number is added to it, so "A.E" and slot 3 give
    // "A.E3".
    const char* familia;
    const char* prefab;
    const char* foto;
};

// clang-format off
const CarroEsperado kCarros[] = {
    {"001", "ChevroletCobaltSS-V", "Chevrolet Cobalt SS", enum_TipoClaseVehiculo::D1, 0, 65500,
     {3668, 5502, 9170, 5502, 8253, 13755}, 1.29f, 5.31f, 1, 2, 3, "A.E",
     "PrefabCarros/car_usr_Chevrolet_Cobalt_SS_A1", "CarrosParaFotos/modelofoto_chevrolet_cobalt_ss"},
    {"003", "DodgeDart-V", "Dodge Dart", enum_TipoClaseVehiculo::D1, 7, 71000,
     {4872, 7308, 12180, 7308, 10962, 18270}, 1.08f, 5.17f, 3, 1, 3.5f, "A.H",
     "PrefabCarros/car_usr_Dodge_Dart_A1", "CarrosParaFotos/ModeloFoto_Dodge_Dart"},
    {"005", "MiniCooperRoadster-V", "Mini Cooper Roadster", enum_TipoClaseVehiculo::D2, 11, 130000,
     {7600, 11400, 19000, 11400, 17100, 28500}, 1.08f, 4.75f, 2, 3, 3.5f, "A.S",
     "PrefabCarros/car_usr_Mini_Cooper_Roadster_A1", "CarrosParaFotos/ModeloFoto_Mini_Cooper_Roadster"},
    {"007", "FordMustangGT500-V", "Ford Mustang GT500", enum_TipoClaseVehiculo::C1, 20, 420000,
     {12000, 18000, 30000, 18000, 27000, 45000}, 1.2f, 5.57f, 4.5f, 3, 4.5f, "A.L",
     "PrefabCarros/car_usr_Ford_Mustang_gt500_A1", "CarrosParaFotos/ModeloFoto_Ford_Mustang_gt500"},
    {"010", "MercedesBenzSL65amg-V", "Mercedes Benz SL65 AMG", enum_TipoClaseVehiculo::C2, 25, 530000,
     {15400, 23100, 38500, 23100, 34650, 57750}, 1.3f, 5.46f, 5.5f, 4.5f, 5.5f, "A.R",
     "PrefabCarros/car_usr_Mercedes-Benz_SL65_amg_A1", "CarrosParaFotos/ModeloFoto_Mercedes-Benz_SL65_amg"},
    {"012", "AudiR8-V", "Audi R8", enum_TipoClaseVehiculo::B1, 32, 630000,
     {23760, 35640, 59400, 35640, 53460, 89100}, 0.97f, 5.48f, 5.5f, 5, 5, "A.V",
     "PrefabCarros/car_usr_Audi_R8_A1", "CarrosParaFotos/ModeloFoto_Audi_R8"},
    {"015", "Ferrari468Italia-V", "Ferrari 458 Italia", enum_TipoClaseVehiculo::B2, 39, 1280000,
     {23640, 35460, 59100, 35460, 53190, 88650}, 1.08f, 5.43f, 5.5f, 6, 6, "A.J",
     "PrefabCarros/car_usr_Ferrari_458_Italia_A1", "CarrosParaFotos/ModeloFoto_Ferrari_458_Italia"},
    {"018", "LamborghiniAventador-V", "Lamborghini Aventador", enum_TipoClaseVehiculo::A1, 46, 2200000,
     {23760, 35640, 59400, 35640, 53460, 89100}, 0.98f, 5.17f, 6, 5, 6.8f, "A.N",
     "PrefabCarros/car_usr_Lamborghini_Aventador_A1", "CarrosParaFotos/ModeloFoto_Lamborghini_Aventador"},
    {"020", "PaganiZondaR-V", "Pagani Zonda R", enum_TipoClaseVehiculo::A2, 46, 2920000,
     {32880, 49320, 82200, 49320, 73980, 123300}, 1.13f, 5.27f, 7.5f, 7, 8, "A.T",
     "PrefabCarros/car_usr_Pagani_Zonda_R_A1", "CarrosParaFotos/ModeloFoto_Pagani_Zonda_R"},
    {"021", "BugattiVeyron-V", "Bugatti Veyron", enum_TipoClaseVehiculo::A2, 53, 3300000,
     {34800, 52200, 87000, 52200, 78300, 130500}, 1.08f, 5.47f, 8.5f, 8, 9, "A.C",
     "PrefabCarros/car_usr_Bugatti_Veyron_A1", "CarrosParaFotos/ModeloFoto_Bugatti_Veyron"},
};
// clang-format on

class CarCatalogue : public ReglasTest, public ::testing::WithParamInterface<CarroEsperado> {};

}  // namespace

TEST_P(CarCatalogue, RowHoldsItsValuesAndTheCommonOnes) {
    const CarroEsperado& e = GetParam();
    const auto lista = cls_LogicaNegocio::mtd_ObtenerCarros(e.cod, Cmd::ID);
    // Has to stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(lista.size(), 1u);
    const cls_Carro& c = lista.front();
    EXPECT_EQ(c.prd_id, e.id);
    EXPECT_EQ(c.prd_nombre, e.nombre);
    EXPECT_EQ(c.prd_TipoClaseVehiculo, e.clase);
    EXPECT_EQ(c.prd_experiencia_req, e.experiencia);
    EXPECT_EQ(c.prd_Precio, e.precio);
    // Gathers six separate fields in the order of the expected array, power first and then
    // acceleration. The two orders must stay the same, as the comparison goes by index alone.
    const int partes[6] = {c.prd_Precio_Potencia_01,    c.prd_Precio_Potencia_02,
                           c.prd_Precio_Potencia_03,    c.prd_Precio_Aceleracion_01,
                           c.prd_Precio_Aceleracion_02, c.prd_Precio_Aceleracion_03};
    EXPECT_TRUE(std::equal(std::begin(partes), std::end(partes), std::begin(e.partes)));
    EXPECT_FLOAT_EQ(c.prd_CameraControl_height, e.camara_altura);
    EXPECT_FLOAT_EQ(c.prd_CameraControl_distance, e.camara_distancia);
    EXPECT_FLOAT_EQ(c.prd_show_potencia, e.show_potencia);
    EXPECT_FLOAT_EQ(c.prd_show_aceleracion, e.show_aceleracion);
    EXPECT_FLOAT_EQ(c.prd_show_TopSpeed, e.show_top);
    EXPECT_EQ(c.prd_PrefabPathResource_Carroceria, e.prefab);
    EXPECT_EQ(c.prd_PathCarrosFotos, e.foto);
    // Slots are keyed from 1, and at() throws if one is missing. Colours differ by car, while rims
    // use the same codes "A1" to "A6" and the body kit slots hold "-".
    for (int slot = 1; slot <= 6; ++slot) {
        EXPECT_EQ(c.prd_colores.at(slot), std::string(e.familia) + std::to_string(slot));
        EXPECT_EQ(c.prd_rines.at(slot), "A" + std::to_string(slot));
        EXPECT_EQ(c.prd_kitcar.at(slot), "-");
    }
    // The loop proves that slots 1 to 6 exist; the size rules out a seventh.
    EXPECT_EQ(c.prd_colores.size(), 6u);
    EXPECT_TRUE(c.prd_activo);
    EXPECT_FALSE(c.prd_EsKitCarroceria);
    // From here on the expected values are constants, the same for the cars in the table. A car
    // that needs a different one would need a new field in the row.
    EXPECT_EQ(c.prd_Precio_BodyKit_Install, 4500);
    EXPECT_EQ(c.prd_Precio_BodyKit_Buy, 0);
    EXPECT_EQ(c.prd_nivel_req, 0);
    EXPECT_EQ(c.prd_ValorAceleracionMaxima, 0);
    EXPECT_EQ(c.prd_ImgPathResource, "Images/Personalizacion/Galactic_Boton_KitCar_01");
    EXPECT_EQ(c.prd_PotenciaAceleracion_Disponibles.size(), 12u);

    // Searches by number and expects the code back, so both keys must lead to the same car.
    const auto por_numero = cls_LogicaNegocio::mtd_ObtenerCarros(e.id, Cmd::ID_BASE);
    ASSERT_EQ(por_numero.size(), 1u);
    EXPECT_EQ(por_numero.front().prd_cod, e.cod);
}

// Names the tests by number, such as car_001. GoogleTest accepts letters, digits and underscores
// in these names and wants them unique, so the codes would not do: they contain a hyphen.
INSTANTIATE_TEST_SUITE_P(TellingRows, CarCatalogue, ::testing::ValuesIn(kCarros),
                         [](const auto& info) { return std::string("car_") + info.param.id; });

TEST_F(ReglasTest, CarSearchByCodeIsExactAndCaseSensitive) {
    struct Caso {
        const char* codigo;
        Cmd comando;
        std::size_t filas;
    };
    const Caso casos[] = {
        {"DodgeDart-V", Cmd::ID, 1},
        {"dodgedart-v", Cmd::ID, 0},
        {" DodgeDart-V", Cmd::ID, 0},
        {"NoSuchCar-V", Cmd::ID, 0},
        {"", Cmd::ID, 0},
        {"003", Cmd::ID_BASE, 1},
        {"3", Cmd::ID_BASE, 0},
        {"DodgeDart-V", Cmd::ID_BASE, 0},
        {"", Cmd::TODOS, 21},
        {"ignored-code", Cmd::TODOS, 21},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(cls_LogicaNegocio::mtd_ObtenerCarros(c.codigo, c.comando).size(), c.filas)
            << "code \"" << c.codigo << "\" command " << static_cast<int>(c.comando);
    }
}

TEST_F(ReglasTest, AllCarsComeInDisplayOrderWithDistinctCodesAndNumbers) {
    const auto todos = cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS);
    ASSERT_EQ(todos.size(), 21u);
    // Sets drop duplicates, so a final size of 21 proves that no two cars share a code or a colour
    // family.
    std::set<std::string> codigos, familias;
    for (std::size_t i = 0; i < todos.size(); ++i) {
        // Pads to three digits: index 8 gives "009" and index 9 gives "010". This holds up to car
        // 99.
        const std::string numero = (i + 1 < 10 ? "00" : "0") + std::to_string(i + 1);
        EXPECT_EQ(todos[i].prd_id, numero) << "position " << i;
        codigos.insert(todos[i].prd_cod);
        // The family is the first three characters of a colour code, so "A.E1" becomes "A.E". A
        // longer family name would need another cut.
        familias.insert(todos[i].prd_colores.at(1).substr(0, 3));
        EXPECT_EQ(todos[i].prd_cod.substr(todos[i].prd_cod.size() - 2), "-V");
    }
    EXPECT_EQ(codigos.size(), 21u);
    EXPECT_EQ(familias.size(), 21u);
    EXPECT_FALSE(familias.contains("A.A"));
    for (std::size_t i = 1; i < todos.size(); ++i) {
        // Strictly rising, so two cars with an equal sequence value would fail, as their order
        // would then be undecided.
        EXPECT_LT(todos[i - 1].prd_secuencia_show, todos[i].prd_secuencia_show) << "position " << i;
    }
    // The sequence is a floating-point value and not a plain index: car 012 has 11.1 and car 018
    // has 17.1.
    EXPECT_DOUBLE_EQ(todos[11].prd_secuencia_show, 11.1);
    EXPECT_DOUBLE_EQ(todos[17].prd_secuencia_show, 17.1);
}

TEST_F(ReglasTest, EveryQueryReturnsItsOwnList) {
    auto primera = cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS);
    // Changes a plain field and empties a nested container. The second matters more, since a list
    // shared between copies would lose its entries for later queries too.
    primera.front().prd_Precio = 1;
    primera.front().prd_PotenciaAceleracion_Disponibles.clear();
    const auto segunda = cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS);
    EXPECT_EQ(segunda.front().prd_Precio, 65500);
    EXPECT_EQ(segunda.front().prd_PotenciaAceleracion_Disponibles.size(), 12u);
}

TEST_F(ReglasTest, MarketOffersOnlyCarsNotOwned) {
    // A reference to the static profile, so cars added through poseer are seen by the market query
    // at once.
    auto& perfil = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    perfil = perfil_nuevo();
    auto poseer = [&](const std::string& codigo) {
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos v;
        v.prd_cod_carro = codigo;
        perfil.prd_VehiculosObtenidos->push_back(v);
    };
    // Baseline: the new profile owns none of the cars, so the market offers the full 21.
    EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_CarrosParaVender("", Cmd::TODOS).size(), 21u);

    poseer("ChevroletCobaltSS-V");
    poseer("DodgeDart-V");
    poseer(" VolkswagenScirocco-V");  // not the same code: no trimming here
    const auto mercado = cls_LogicaNegocio::mtd_Obtener_CarrosParaVender("", Cmd::TODOS);
    // Three codes were added but two match, which leaves 21 - 2 = 19. With 001 and 003 gone, the
    // list starts with 002 and 004 and keeps its order.
    ASSERT_EQ(mercado.size(), 19u);
    EXPECT_EQ(mercado[0].prd_id, "002");
    EXPECT_EQ(mercado[1].prd_id, "004");

    // Ownership also filters a search for one code: a car not owned is found, and an owned one
    // gives an empty list though it is in the catalogue.
    EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_CarrosParaVender("BmwM3-V", Cmd::ID).size(), 1u);
    EXPECT_TRUE(cls_LogicaNegocio::mtd_Obtener_CarrosParaVender("DodgeDart-V", Cmd::ID).empty());

    // Adds the 21 codes on top of the three entries already there, so two cars are now owned
    // twice. Duplicates must not disturb the filter.
    for (const auto& c : cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS)) {
        poseer(c.prd_cod);
    }
    EXPECT_TRUE(cls_LogicaNegocio::mtd_Obtener_CarrosParaVender("", Cmd::TODOS).empty());
}
