/*
 * Checks that the materials named by the catalogue rows are registered with the palette's colours,
 * and that the palette parser refuses bad input with a message that names the culprit. The fixture
 * tests go from a car to its colour or rim rows and from there to the registered material. The
 * parser tests need no engine and feed text straight to the functions.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "cars_fixture.h"
#include "content/materials/car_materials.h"
#include "content/materials/car_palette.h"

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

namespace {

// Exact comparison of all four components. No tolerance is needed where a registered colour should
// be a plain copy of the palette's.
bool same(const glm::vec4& a, const glm::vec4& b) {
    return glm::all(glm::equal(a, b));
}

// Each car's six paints are registered with its family's palette colours, six different ones,
// and with glass that is see-through.
TEST_F(CarsTest, EveryPaintCodeHasItsPaletteColourAndGlass) {
    const content::CarPalette palette = content::load_car_palette();
    const platform::Resources& r = motor_.resources();
    for (const auto& car : cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS)) {
        std::vector<glm::vec4> colours;
        // The slot is the paint's number from 1 to 6, and the code is the key of its colour row.
        for (const auto& [slot, code] : car.prd_colores) {
            const auto row = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(code, Cmd::ID).front();
            // A row whose code is "-" does not count as a match for the paint.
            ASSERT_NE(row.prd_cod, "-") << code;
            ASSERT_TRUE(r.has_material(row.prd_MaterialPathResource_Body))
                << row.prd_MaterialPathResource_Body;
            const platform::Material& body = r.material(row.prd_MaterialPathResource_Body);
            // The family is the paint code without its last character, so a code A.H3 belongs to
            // family A.H.
            const auto& family = palette.paint_families.at(code.substr(0, code.size() - 1));
            // Slots count from 1 and the family's colours from 0: slot 3 is compared with index 2.
            EXPECT_TRUE(same(body.colour, family[static_cast<std::size_t>(slot - 1)])) << code;
            EXPECT_EQ(body.kind, platform::MaterialKind::opaque) << code;
            colours.push_back(body.colour);
            const platform::Material& glass = r.material(row.prd_MaterialPathResource_Vidrio);
            EXPECT_EQ(glass.kind, platform::MaterialKind::glass) << code;
            EXPECT_LT(glass.colour.a, 1.0f) << code;
        }
        ASSERT_EQ(colours.size(), 6u) << car.prd_cod;
        // Compares each pair once, 15 pairs for six paints.
        for (std::size_t i = 0; i < colours.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(same(colours[i], colours[j]))
                    << car.prd_cod << " paints " << j + 1 << " and " << i + 1;
            }
        }
    }
    EXPECT_TRUE(r.has_material("Material/Carros/Audi R8 E-tron"));
    EXPECT_TRUE(r.has_material("Material/Carros/Audi_R8/Audi R8 Coupe-1")) << "A.V2 uses -1, not -01";
}

TEST_F(CarsTest, RimsShadowAndTyreMarksAreRegistered) {
    const platform::Resources& r = motor_.resources();
    std::vector<glm::vec4> rims;
    for (const char* code : {"A1", "A2", "A3", "A4", "A5", "A6"}) {
        const auto row = cls_LogicaNegocio::mtd_Obtener_RinesCarro(code, Cmd::ID).front();
        ASSERT_TRUE(r.has_material(row.prd_MaterialPathResource_Rims)) << code;
        rims.push_back(r.material(row.prd_MaterialPathResource_Rims).colour);
    }
    for (std::size_t i = 0; i < rims.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(same(rims[i], rims[j])) << "rims " << j + 1 << " and " << i + 1 << " look alike";
        }
    }
    const platform::Material& shadow = r.material("Material/ProyectorSombraVehiculos");
    EXPECT_GT(shadow.colour.a, 0.0f);
    EXPECT_LT(shadow.colour.r + shadow.colour.g + shadow.colour.b, 0.3f) << "a shadow is dark";

    // Start-up fills the game's tyre-mark table; every path it names is a mark material here.
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    ASSERT_EQ(cls_LogicaNegocio::g_TipoMarcaNeumatico.size(), 4u);
    std::set<std::string> paths;
    for (const auto& [kind, path] : cls_LogicaNegocio::g_TipoMarcaNeumatico) {
        ASSERT_TRUE(r.has_material(path)) << path;
        EXPECT_EQ(r.material(path).kind, platform::MaterialKind::mark) << path;
        paths.insert(path);
    }
    // Equality of the two sets works both ways: the table names no material outside the list, and
    // no listed mark material is left without a kind of tyre mark.
    EXPECT_EQ(paths, (std::set<std::string>(content::tyre_mark_materials().begin(),
                                            content::tyre_mark_materials().end())));
}

TEST(CarPaletteTest, HexColours) {
    // Two digits per channel with alpha last: 80 is 128 and 40 is 64, each divided by 255.
    const glm::vec4 c = content::parse_hex_colour("#FF800040");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_NEAR(c.a, 64.0f / 255.0f, 1e-6);
    // Six digits mean full opacity, and upper and lower case may be mixed.
    EXPECT_FLOAT_EQ(content::parse_hex_colour("#0a0B0c").a, 1.0f);
    // In turn: no leading hash, four digits, a letter that is not hexadecimal, and nine digits.
    for (const char* bad : {"FF8000", "#FF80", "#GG8000", "#FF8000401"}) {
        EXPECT_THROW(content::parse_hex_colour(bad), std::invalid_argument) << bad;
    }
}

// One bad palette: the name shown for the test, the text to parse, and a piece of text the error
// message must contain.
struct CasoPaleta {
    const char* nombre;
    const char* json;
    const char* falta;
};

class PaletaMala : public ::testing::TestWithParam<CasoPaleta> {};

TEST_P(PaletaMala, IsRefusedByName) {
    try {
        content::parse_car_palette(GetParam().json, "p.json");
        // Reached only if the parser accepts the text. FAIL records the failure and returns; it
        // does not throw, so the catch below cannot swallow it.
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().falta), std::string::npos) << e.what();
    }
}

// Paints are counted from 1 in the messages. In TwoAlike the second and fourth are both #111111,
// hence "2 and 4"; in NotHex the sixth is a word, hence "paint 6". The names become part of the
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Errores, PaletaMala,
    ::testing::Values(
        CasoPaleta{"FivePaints",
                   R"({"paint_families":{"A.B":["#000000","#111111","#222222","#333333","#444444"]}})",
                   "A.B"},
        CasoPaleta{
            "TwoAlike",
            R"({"paint_families":{"A.C":["#000000","#111111","#222222","#111111","#444444","#555555"]}})",
            "2 and 4"},
        CasoPaleta{"NotHex",
                   R"({"paint_families":{"A.D":["#000000","#111111","#222222","#333333","#444444","blue"]}})",
                   "paint 6"},
        CasoPaleta{"NoFamilies", R"({"rims":{}})", "paint_families"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A palette that lacks a family the catalogue uses cannot be registered.
TEST(CarPaletteTest, MissingFamilyIsNamedAtRegistration) {
    content::CarPalette palette = content::load_car_palette();
    // Starts from the shipped palette and takes out one family, so nothing else can be the reason
    // for the refusal.
    palette.paint_families.erase("A.H");
    platform::Resources r;
    try {
        content::register_car_materials(r, palette);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        // The message has to name the family, so that whoever edits the palette knows which entry
        // is absent.
        EXPECT_NE(std::string(e.what()).find("A.H"), std::string::npos) << e.what();
    }
}

}  // namespace
