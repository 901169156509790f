/*
 * Checks the screen that paints a car and changes its rims. It works in one of two modes, and
 * option(n) means the nth paint or the nth rim depending on the mode. Choosing an option only
 * changes materials on the model in the scene; the profile changes after install and then accept.
 * Undo goes back to the look stored in the profile. The tests therefore compare the model's
 * materials, the live profile and the saved profile separately.
 */
#include <gtest/gtest.h>

#include "frontend/paint/cls_Menu_PersonalizarCarro.h"
#include "garage_fixture.h"

namespace {

using Paint = cls_Menu_PersonalizarCarro;

class GaragePaint : public GarageTest {
  protected:
    void SetUp() override {
        GarageTest::SetUp();
        give_car("DodgeDart-V", Class::D1);
    }
    // Resolves the static handle on every call, so it follows the model that is in the scene now.
    // The path must name an existing child, because the result of find is dereferenced.
    platform::SceneObject& car(const char* path) {
        platform::SceneObject* o = engine_.resolve(Paint::g_obj_CarroSeleccionado);
        EXPECT_NE(o, nullptr);
        return *o->find(path);
    }
    std::string material(const char* path) { return car(path).get<platform::MeshRenderer>()->material; }
    // The full purchase in the order the screen needs: choose, install, confirm. The option is
    // read in the current mode, so a rim needs the rims menu opened first.
    void buy(Paint& p, int option) {
        p.option(option);
        p.mtd_InstallBuy();
        p.mtd_Aceptar_Comprar();
    }
};

struct OptionCase {
    const char* name;
    bool rims;
    int option;
    std::vector<const char*> rims_bought;  // besides the car's first rim
    const char* price;
    const char* caption;  // "" when the buy button is hidden
};

class GaragePaintOptions : public GaragePaint, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(GaragePaintOptions, PricesAndCaptions) {
    const OptionCase& c = GetParam();
    // Added before the screen opens. The list already holds the car's first rim, so {"A3"} means
    // that A1 and A3 are owned.
    for (const char* rim : c.rims_bought) {
        profile().prd_VehiculosObtenidos->at(0).prd_rines_comprados->push_back(rim);
    }
    Paint& p = open<Paint>();
    if (c.rims) {
        p.mtd_Boton_MenuPrincipal_Rines();
    }
    p.option(c.option);
    EXPECT_TRUE(shown(p.g_pnl_ConfigShow));
    EXPECT_EQ(text(p.g_lbl_Precio), c.price);
    // An empty caption in a case stands for a hidden button, whose text is then not compared.
    const bool buyable = std::string(c.caption).size() > 0;
    EXPECT_EQ(p.g_btn_Instalar->owner().active_self(), buyable);
    if (buyable) {
        EXPECT_EQ(caption(p.g_btn_Instalar), c.caption);
    }
}

// Option 1 is the look the car already has in both modes, so it is free and has no button. Rim
// option 3 costs 1,350 when new but 350 once owned, and the caption changes from Buy to Install.
INSTANTIATE_TEST_SUITE_P(
    Cases, GaragePaintOptions,
    ::testing::Values(OptionCase{"CurrentPaintIsFree", false, 1, {}, "$ 0.00", ""},
                      OptionCase{"OtherPaint", false, 2, {}, "$ 1,200.00", "Paint"},
                      OptionCase{"CurrentRimIsFree", true, 1, {}, "$ 0.00", ""},
                      OptionCase{"NewRimAtItsPrice", true, 3, {}, "$ 1,350.00", "Buy"},
                      OptionCase{"DearestRim", true, 6, {}, "$ 1,500.00", "Buy"},
                      OptionCase{"RimBoughtBeforeAtItsFitting", true, 3, {"A3"}, "$ 350.00", "Install"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GaragePaint, SwatchesAndRimPicturesComeFromTheCatalogue) {
    Paint& p = open<Paint>();
    EXPECT_EQ(text(p.car_name), "Dodge Dart");
    EXPECT_FALSE(shown(p.submenu)) << "the start leaves paint mode chosen and the menu closed";
    // Paint pictures count from the base: option 1 is BASE and option 3 is 02. Rim pictures use
    // the option number itself, so option 6 is 06.
    EXPECT_EQ(p.option_image_1->picture, "Images/Personalizacion/Dodge Dart/Boton_Color_Opcion_BASE");
    EXPECT_EQ(p.option_image_3->picture, "Images/Personalizacion/Dodge Dart/Boton_Color_Opcion_02");
    // Paint mode is already chosen, yet this press opens the menu because it was closed. Pressing
    // the button of the other mode keeps it open, and only a second press on the same button
    // closes it.
    p.mtd_Boton_MenuPrincipal_Pintura();
    EXPECT_TRUE(shown(p.submenu));
    p.mtd_Boton_MenuPrincipal_Rines();
    EXPECT_TRUE(shown(p.submenu));
    EXPECT_EQ(p.option_image_6->picture, "Images/Personalizacion/Galactic_Boton_Rin_Opcion_06");
    p.mtd_Boton_MenuPrincipal_Rines();
    EXPECT_FALSE(shown(p.submenu));
}

TEST_F(GaragePaint, PreviewsLiveAndUndoRestoresTheSavedLook) {
    Paint& p = open<Paint>();
    EXPECT_EQ(material("body"), "Material/Carros/Dodge Dart/Dodge Dart-BASE");
    p.option(2);
    // A second preview replaces the first, so the body shows option 4, which is material 03.
    p.option(4);
    EXPECT_EQ(material("body"), "Material/Carros/Dodge Dart/Dodge Dart-03");
    p.mtd_Boton_MenuPrincipal_Rines();
    p.option(5);
    EXPECT_EQ(material("body/rim_1"), "Material/Rines/textura_RuedasRines_005");
    EXPECT_EQ(material("body/rim_4"), "Material/Rines/textura_RuedasRines_005");
    EXPECT_EQ(profile().prd_VehiculosObtenidos->at(0).prd_cod_color_actual, "A.H1") << "a preview is not a purchase";
    // Waits out earlier transitions so that the cover seen after undo can only come from undo.
    engine_.run_for(3.0);
    // Undo is pressed in rims mode but must restore the paint too.
    p.mtd_Boton_MenuPrincipal_Undo();
    EXPECT_EQ(material("body"), "Material/Carros/Dodge Dart/Dodge Dart-BASE");
    EXPECT_EQ(material("body/rim_1"), "Material/Rines/textura_RuedasRines_001");
    engine_.run_frame();
    EXPECT_TRUE(p.transition_cover->owner().active_self()) << "undo replays the transition";
    EXPECT_EQ(cars_in_scene(), 1);
}

// Paints are not collected as rims are: 80000 - 1200 = 78800, and going back to the first paint
// costs another 1200, which leaves 77600. Only the paint on the car now is free.
TEST_F(GaragePaint, RepaintingIsPaidEachTimeAndSaved) {
    Paint& p = open<Paint>();
    buy(p, 2);
    EXPECT_EQ(profile().prd_bolivares, 78800);
    EXPECT_EQ(text(p.money), "$ 78,800.00");
    EXPECT_FALSE(shown(p.g_pnl_ConfigShow));
    EXPECT_EQ(saved().prd_VehiculosObtenidos->at(0).prd_cod_color_actual, "A.H2");
    p.option(2);
    EXPECT_EQ(text(p.g_lbl_Precio), "$ 0.00") << "now the current paint";
    buy(p, 1);
    EXPECT_EQ(saved().prd_bolivares, 77600) << "going back to the first paint is paid again";
    EXPECT_EQ(saved().prd_VehiculosObtenidos->at(0).prd_cod_color_actual, "A.H1");
}

TEST_F(GaragePaint, ARimIsBoughtOnceThenRefittedForItsFitting) {
    Paint& p = open<Paint>();
    p.mtd_Boton_MenuPrincipal_Rines();
    buy(p, 3);
    EXPECT_EQ(profile().prd_bolivares, 80000 - 1350);
    // Fits another rim so that rim 3 is owned but no longer on the car; while fitted it would be
    // free and could not be installed.
    buy(p, 2);
    EXPECT_EQ(profile().prd_bolivares, 80000 - 1350 - 1350);
    p.option(3);
    EXPECT_EQ(caption(p.g_btn_Instalar), "Install");
    buy(p, 3);
    const auto after = saved();
    EXPECT_EQ(after.prd_bolivares, 80000 - 1350 - 1350 - 350);
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_cod_rin_actual, "A3");
    // The list keeps the order of purchase after the first rim, and refitting A3 does not add it
    // again.
    EXPECT_EQ(*after.prd_VehiculosObtenidos->at(0).prd_rines_comprados, (std::vector<std::string>{"A1", "A3", "A2"}));
}

TEST_F(GaragePaint, TooLittleMoneyShowsTheWindowAndChangesNothingExactMoneyLeavesZero) {
    // One below the paint price of 1200, so the smallest possible shortfall is refused.
    profile().prd_bolivares = 1199;
    Paint& p = open<Paint>();
    p.option(2);
    p.mtd_InstallBuy();
    EXPECT_TRUE(shown(p.g_pnl_SinDineroSuficiente));
    // Accept without an open confirmation must leave money and paint as they were.
    p.mtd_Aceptar_Comprar();
    EXPECT_EQ(profile().prd_bolivares, 1199);
    EXPECT_EQ(profile().prd_VehiculosObtenidos->at(0).prd_cod_color_actual, "A.H1");
    profile().prd_bolivares = 1200;
    buy(p, 2);
    EXPECT_EQ(saved().prd_bolivares, 0);
}

TEST_F(GaragePaint, TheCurrentPaintCannotBeBoughtAgain) {
    Paint& p = open<Paint>();
    p.option(1);
    p.mtd_InstallBuy();
    EXPECT_FALSE(shown(p.g_pnl_ComprarSiNo));
    // Even a direct accept charges nothing, because the chosen paint is the one already on the
    // car.
    p.mtd_Aceptar_Comprar();
    EXPECT_EQ(profile().prd_bolivares, 80000);
}

}  // namespace
