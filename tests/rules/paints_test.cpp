/*
 * Checks the paint and rim catalogues, the searches over them and the random choice of a paint. A
 * search by ID gives exactly one row, a placeholder when the code is unknown, while a search of
 * paints by car code gives that car's six paints or nothing. The fixture supplies the random
 * source, which the last test seeds so that its draws can be repeated.
 */
#include <gtest/gtest.h>

#include <set>

#include "rules_fixture.h"

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

TEST_F(ReglasTest, PaintRows) {
    struct Caso {
        const char* cod;
        const char* carro;
        const char* nombre;
        const char* imagen;
        const char* cuerpo;
        const char* vidrio;
    };
    const Caso casos[] = {
        {"A.A1", "AudiR8Etron-V", "Color 01", "Images/Personalizacion/Galactic_Boton_Color_Opcion_01_01",
         "Material/Carros/Audi R8 E-tron", "Material/Carros/Audi R8 E-tron-VIDRIO"},
        {"A.H3", "DodgeDart-V", "Color 03", "Images/Personalizacion/Dodge Dart/Boton_Color_Opcion_02",
         "Material/Carros/Dodge Dart/Dodge Dart-02", "Material/Carros/Dodge Dart/Dodge Dart-VIDRIO"},
        {"A.B1", "BmwM3-V", "Color 01", "Images/Personalizacion/BMW_M3/Boton_Color_Opcion_BASE",
         "Material/Carros/BMW_M3/BMW M3-BASE", "Material/Carros/BMW_M3/BMW M3-VIDRIO"},
        {"A.V2", "AudiR8-V", "Color 02", "Images/Personalizacion/AudiR8/Boton_Color_Opcion_01",
         "Material/Carros/Audi_R8/Audi R8 Coupe-1", "Material/Carros/Audi_R8/Audi R8 Coupe-VIDRIO"},
        {"A.V6", "AudiR8-V", "Color 06", "Images/Personalizacion/AudiR8/Boton_Color_Opcion_05",
         "Material/Carros/Audi_R8/Audi R8 Coupe-5", "Material/Carros/Audi_R8/Audi R8 Coupe-VIDRIO"},
        {"A.U6", "Porsche911GT3RS-V", "Color 06",
         "Images/Personalizacion/Porsche911GT3RS/Boton_Color_Opcion_05",
         "Material/Carros/Porsche911GT3RS/Porsche 997 GT2-05",
         "Material/Carros/Porsche911GT3RS/Porsche 997 GT2-VIDRIO"},
        {"A.C4", "BugattiVeyron-V", "Color 04", "Images/Personalizacion/BugattiVeyron/Boton_Color_Opcion_03",
         "Material/Carros/BugattiVeyron/Bugati Veyron-03",
         "Material/Carros/BugattiVeyron/Bugati Veyron-VIDRIO"},
        {"A.L5", "FordMustangGT500-V", "Color 05",
         "Images/Personalizacion/FordMustangGT500/Boton_Color_Opcion_04",
         "Material/Carros/FordMustangGT500/Ford Shelby Mustang GT500-04",
         "Material/Carros/FordMustangGT500/Ford Shelby Mustang GT500-VIDRIO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cod);
        const auto l = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(c.cod, Cmd::ID);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].prd_cod_carro, c.carro);
        EXPECT_EQ(l[0].prd_Nombre, c.nombre);
        EXPECT_EQ(l[0].prd_ImgPathResource, c.imagen);
        EXPECT_EQ(l[0].prd_MaterialPathResource_Body, c.cuerpo);
        EXPECT_EQ(l[0].prd_MaterialPathResource_Vidrio, c.vidrio);
        // Paint costs the same for every model sampled, unlike rims, which are priced one by one.
        EXPECT_EQ(l[0].prd_Precio, 1200);
    }
}

// Ties the two catalogues together: the paints found by car code must be those in the car's own
// colour table, in the same order.
TEST_F(ReglasTest, EveryCarOffersItsSixPaintsInSlotOrder) {
    std::set<std::string> codigos;
    for (const auto& carro : cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS)) {
        const auto pinturas = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(carro.prd_cod, Cmd::ID_BASE);
        ASSERT_EQ(pinturas.size(), 6u) << carro.prd_cod;
        for (int slot = 1; slot <= 6; ++slot) {
            // Slots are numbered from 1 and the result list from 0, hence the shift by one.
            EXPECT_EQ(pinturas[slot - 1].prd_cod, carro.prd_colores.at(slot));
            codigos.insert(pinturas[slot - 1].prd_cod);
        }
    }
    // The set drops repeats, so 126 means that many different codes. At six for each car, that is
    // 21 cars with no paint shared between them.
    EXPECT_EQ(codigos.size(), 126u);
    // An unknown car gives an empty list here, not the placeholder row that a search by ID
    // returns, and the car code is matched with case.
    EXPECT_TRUE(cls_LogicaNegocio::mtd_Obtener_ColoresCarro("NoSuchCar-V", Cmd::ID_BASE).empty());
    EXPECT_TRUE(cls_LogicaNegocio::mtd_Obtener_ColoresCarro("dodgedart-v", Cmd::ID_BASE).empty());
}

TEST_F(ReglasTest, PaintListIsOrderedByFamily) {
    const auto todas = cls_LogicaNegocio::mtd_Obtener_ColoresCarro("", Cmd::TODOS);
    // One row more than the 126 paints reached through the cars' slots, so the full list is not
    // just the sum of what the cars offer.
    ASSERT_EQ(todas.size(), 127u);
    EXPECT_EQ(todas.front().prd_cod, "A.A1");
    for (std::size_t i = 1; i < todas.size(); ++i) {
        // Strictly less, so the check also rules out duplicate codes. The letter sorts before the
        // digit, which keeps the paints of one family together.
        EXPECT_LT(todas[i - 1].prd_cod, todas[i].prd_cod);
    }
    EXPECT_EQ(todas.back().prd_cod, "A.V6");
}

// Rim codes, image names and texture names share one number, so row i must end in i + 1. Only the
// name and price vary; fitting costs 350 for each.
TEST_F(ReglasTest, RimRows) {
    struct Caso {
        const char* cod;
        const char* nombre;
        int precio;
    };
    const Caso casos[] = {{"A1", "Infinity-X1A", 1300}, {"A2", "Rus-B20", 1350},
                          {"A3", "MaxiStar-C", 1350},   {"A4", "IndyR4", 1420},
                          {"A5", "Caribean-M1", 1480},  {"A6", "Avila", 1500}};
    for (int i = 0; i < 6; ++i) {
        const Caso& c = casos[i];
        const auto l = cls_LogicaNegocio::mtd_Obtener_RinesCarro(c.cod, Cmd::ID);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].prd_Nombre, c.nombre);
        EXPECT_EQ(l[0].prd_Precio, c.precio);
        EXPECT_EQ(l[0].prd_Instalacion, 350);
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(l[0].prd_ImgPathResource, "Images/Personalizacion/Galactic_Boton_Rin_Opcion_0" + n);
        EXPECT_EQ(l[0].prd_MaterialPathResource_Rims, "Material/Rines/textura_RuedasRines_00" + n);
    }
    EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_RinesCarro("", Cmd::TODOS).size(), 6u);
}

// A failed search by ID still returns one row, with code "-", name "N/A" and price 0, so the size
// alone does not tell a caller whether the code was found. Spaces and case count: " A1" and "a1"
// both miss.
TEST_F(ReglasTest, PlaceholdersOfPaintRimAndKitSearches) {
    const std::string na = "Images/Personalizacion/Galactic_Boton_Opcion_NA";
    for (const char* codigo : {"A7", "a1", " A1", ""}) {
        const auto r = cls_LogicaNegocio::mtd_Obtener_RinesCarro(codigo, Cmd::ID);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].prd_cod, "-");
        EXPECT_EQ(r[0].prd_Nombre, "N/A");
        EXPECT_EQ(r[0].prd_ImgPathResource, na);
        EXPECT_EQ(r[0].prd_Precio, 0);
        EXPECT_EQ(r[0].prd_Instalacion, 0);
        EXPECT_EQ(r[0].prd_MaterialPathResource_Rims, "");
    }
    for (const char* codigo : {"A.A7", "a.h3", "A.H3 ", "-"}) {
        const auto c = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(codigo, Cmd::ID);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].prd_cod, "-");
        EXPECT_EQ(c[0].prd_Nombre, "N/A");
        EXPECT_EQ(c[0].prd_ImgPathResource, na);
        EXPECT_EQ(c[0].prd_Precio, 0);
        EXPECT_EQ(c[0].prd_cod_carro, "");
        EXPECT_EQ(c[0].prd_MaterialPathResource_Body, "");
    }
    // Kit codes have no rows of their own, so they give the placeholder. "NoSuchCar-V" is there to
    // show that the -V ending is not enough: the car must exist.
    for (const char* codigo : {"-", "BmwM3-C", "X-C-1", "NoSuchCar-V", "bmwm3-v"}) {
        const auto k = cls_LogicaNegocio::mtd_Obtener_KitCarroceria(codigo, Cmd::ID);
        ASSERT_EQ(k.size(), 1u) << codigo;
        EXPECT_EQ(k[0].prd_cod, "-") << codigo;
        EXPECT_EQ(k[0].prd_nombre, "N/A");
        EXPECT_EQ(k[0].prd_ImgPathResource, na);
        EXPECT_EQ(k[0].prd_Precio, 0);
        EXPECT_FALSE(k[0].prd_activo);
        EXPECT_TRUE(k[0].prd_PotenciaAceleracion_Disponibles.empty());
    }
    // A car's own code is the exception and answers with that car's row. The body kit purchase
    // relies on this to install the car afresh.
    const auto propio = cls_LogicaNegocio::mtd_Obtener_KitCarroceria("BmwM3-V", Cmd::ID);
    ASSERT_EQ(propio.size(), 1u);
    EXPECT_EQ(propio[0].prd_id, "006");
}

TEST_F(ReglasTest, ColourDigitAtTheEndsAndInsideTheDrawRange) {
    using platform::Random;
    struct Caso {
        float sorteo;
        int digito;
    };
    const Caso casos[] = {
        {Random::scale_step(0.1f, 0.6f, 0), 1},
        {Random::scale_step(0.1f, 0.6f, Random::kFloatSteps), 6},
        {Random::scale_step(0.1f, 0.6f, Random::kFloatSteps - 1), 5},
        {0.1999999f, 1},
        {0.2f, 2},
        {0.35f, 3},
        {0.5999999f, 5},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(cls_LogicaNegocio::colour_digit(c.sorteo), c.digito) << c.sorteo;
    }
}

// The same seed must give the same paints, which holds only if every draw comes from the fixture's
// source. The result is the given family prefix with one digit from 1 to 6 added.
TEST_F(ReglasTest, RandomPaintUsesTheSeededSource) {
    servicios_.random().seed(99);
    std::set<std::string> vistos;
    std::string serie;
    for (int i = 0; i < 2000; ++i) {
        const std::string codigo = cls_LogicaNegocio::mtd_Obtener_ValorColorAleatorio("A.J");
        ASSERT_EQ(codigo.size(), 4u);
        ASSERT_EQ(codigo.substr(0, 3), "A.J");
        ASSERT_GE(codigo[3], '1');
        ASSERT_LE(codigo[3], '6');
        vistos.insert(codigo);
        // The first 20 digits are kept for comparison with the second run; the other draws are
        // there to let each common digit turn up.
        if (i < 20) {
            serie += codigo[3];
        }
    }
    // A.J6 is accepted above but not required, as it needs the top step of the range and 2000
    // draws cannot be expected to hit it.
    for (const char* esperado : {"A.J1", "A.J2", "A.J3", "A.J4", "A.J5"}) {
        EXPECT_TRUE(vistos.contains(esperado)) << esperado;
    }
    servicios_.random().seed(99);
    std::string repetida;
    for (int i = 0; i < 20; ++i) {
        repetida += cls_LogicaNegocio::mtd_Obtener_ValorColorAleatorio("A.J")[3];
    }
    EXPECT_EQ(repetida, serie);
}
