/*
 * Tests the workshop, where parts are bought for two tracks, power and acceleration, with three
 * parts each that must be bought in order. A main button chooses the track, an option button opens
 * a part, and install followed by accept pays for it. A purchase changes three things in the
 * profile: the money, the car's level on that track and the list of purchase records. The bars are
 * then updated from the new levels.
 */
#include <gtest/gtest.h>

#include "frontend/workshop/cls_Menu_ConfigurarCarro.h"
#include "garage_fixture.h"

namespace {

using Workshop = cls_Menu_ConfigurarCarro;

class GarageWorkshop : public GarageTest {
  protected:
    void SetUp() override {
        GarageTest::SetUp();
        give_car("ChevroletCobaltSS-V", Class::D1);
    }
    // Builds a record from a part code: "A01" gives type A and value P1, "C02" gives type C and
    // value A2. It adds only the record and leaves the car's level alone, so cases that use it
    // prove that the screen judges parts by the records.
    static void bought(const char* part) {
        const std::string code = part;
        profile().prd_UpgCusComprados->push_back(
            {"ChevroletCobaltSS-V", code.substr(0, 1), code, code[0] == 'A' ? "P" + code.substr(2) : "A" + code.substr(2)});
    }
    // Opens part n of the track chosen last, so a main menu button must be pressed first.
    static void open_option(Workshop& w, int n) {
        if (n == 1) {
            w.mtd_Boton_SubMenu_Opcion01();
        } else if (n == 2) {
            w.mtd_Boton_SubMenu_Opcion02();
        } else {
            w.mtd_Boton_SubMenu_Opcion03();
        }
    }
};

// title is checked for every outcome, while price_text counts only when the outcome is price.
struct PartCase {
    const char* name;
    bool power;
    int option;
    std::vector<const char*> bought;
    // What the player meets: the previous-part window, the price, or the installed label.
    enum { previous, price, installed } outcome;
    const char* price_text;
    const char* title;
};

class GarageWorkshopParts : public GarageWorkshop, public ::testing::WithParamInterface<PartCase> {};

TEST_P(GarageWorkshopParts, PrerequisitesPricesAndInstalledParts) {
    const PartCase& c = GetParam();
    for (const char* part : c.bought) {
        bought(part);
    }
    Workshop& w = open<Workshop>();
    // The same option buttons serve both tracks, so the track has to be chosen before the part.
    c.power ? w.mtd_Boton_MenuPrincipal_Potencia() : w.mtd_Boton_MenuPrincipal_Aceleracion();
    EXPECT_TRUE(shown(w.submenu));
    open_option(w, c.option);
    EXPECT_EQ(shown(w.g_pnl_DebesComprarItemAnterior), c.outcome == PartCase::previous);
    EXPECT_EQ(shown(w.g_pnl_ConfigShow), c.outcome != PartCase::previous);
    // The title is set even when the part is refused because an earlier one is missing.
    EXPECT_EQ(text(w.part_title), c.title);
    if (c.outcome == PartCase::price) {
        EXPECT_EQ(text(w.part_price_label), c.price_text);
        EXPECT_TRUE(w.g_btn_BotonCompra->owner().active_self());
        EXPECT_FALSE(shown(w.g_lbl_ItemInstalado));
    }
    if (c.outcome == PartCase::installed) {
        EXPECT_EQ(text(w.part_price_label), "");
        // An installed part has its buy button both hidden and disabled, and the empty price label
        // keeps no text from a part viewed before.
        EXPECT_FALSE(w.g_btn_BotonCompra->owner().active_self());
        EXPECT_FALSE(w.g_btn_BotonCompra->interactable);
        EXPECT_TRUE(shown(w.g_lbl_ItemInstalado));
        EXPECT_EQ(w.part_picture->picture, "Images/Fondos/img_fondo_barras_01");
    }
}

// A part needs the one before it on the same track. Valves with only A01 bought are refused
// because A02 is missing, and A01 does not open the differential, which needs C01.
INSTANTIATE_TEST_SUITE_P(
    Cases, GarageWorkshopParts,
    ::testing::Values(
        PartCase{"ExhaustOnANewCar", true, 1, {}, PartCase::price, "$ 3,668.00", "Exhaust pipe"},
        PartCase{"ClutchOnANewCar", false, 1, {}, PartCase::price, "$ 5,502.00", "Clutch"},
        PartCase{"AirFilterBeforeExhaust", true, 2, {}, PartCase::previous, "", "Air filter"},
        PartCase{"ValvesBeforeAirFilter", true, 3, {"A01"}, PartCase::previous, "", "Valves"},
        PartCase{"GearboxBeforeDifferential", false, 3, {"C01"}, PartCase::previous, "", "Gearbox"},
        PartCase{"PowerPartsDoNotOpenAcceleration", false, 2, {"A01"}, PartCase::previous, "", "Differential"},
        PartCase{"AirFilterAfterExhaust", true, 2, {"A01"}, PartCase::price, "$ 5,502.00", "Air filter"},
        PartCase{"GearboxAfterDifferential", false, 3, {"C01", "C02"}, PartCase::price, "$ 13,755.00", "Gearbox"},
        PartCase{"ExhaustBought", true, 1, {"A01"}, PartCase::installed, "", "Exhaust pipe"}),
    [](const auto& info) { return std::string(info.param.name); });

// A second press on the open track closes the menu, while the other track's button opens it again
// with its own pictures.
TEST_F(GarageWorkshop, PowerButtonTwiceClosesTheSubMenu) {
    Workshop& w = open<Workshop>();
    w.mtd_Boton_MenuPrincipal_Potencia();
    EXPECT_TRUE(shown(w.submenu));
    EXPECT_EQ(text(w.submenu_title), "Power");
    w.mtd_Boton_MenuPrincipal_Potencia();
    EXPECT_FALSE(shown(w.submenu));
    w.mtd_Boton_MenuPrincipal_Aceleracion();
    EXPECT_TRUE(shown(w.submenu));
    EXPECT_EQ(w.option_image_3->picture, "Images/Mejoras/img_mejoras_CajaDeCambio");
}

TEST_F(GarageWorkshop, TooLittleMoneyRefusesExactMoneyBuysAndLeavesNothing) {
    // One below the exhaust price of 3668, to test the limit from both sides.
    profile().prd_bolivares = 3667;
    Workshop& w = open<Workshop>();
    w.mtd_Boton_MenuPrincipal_Potencia();
    w.mtd_Boton_SubMenu_Opcion01();
    w.mtd_Instalar();
    EXPECT_TRUE(shown(w.g_pnl_SinDineroSuficiente));
    EXPECT_FALSE(shown(w.g_pnl_ComprarSiNo));
    w.mtd_Cerrar_VentanaSinDineroSuficiente();
    profile().prd_bolivares = 3668;
    // The part stays chosen after the refusal window is closed, so install can be repeated without
    // opening the option again.
    w.mtd_Instalar();
    EXPECT_TRUE(shown(w.g_pnl_ComprarSiNo));
    w.mtd_Aceptar_Comprar();
    EXPECT_EQ(text(w.money), "$ 0.00");
    EXPECT_FALSE(shown(w.g_pnl_ComprarSiNo));
    EXPECT_FALSE(shown(w.g_pnl_ConfigShow));
    const auto after = saved();
    EXPECT_EQ(after.prd_bolivares, 0);
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_conf_potencia, "uno");
    ASSERT_EQ(after.prd_UpgCusComprados->size(), 1u);
    const auto& record = after.prd_UpgCusComprados->at(0);
    EXPECT_EQ(record.prd_cod_carro, "ChevroletCobaltSS-V");
    EXPECT_EQ(record.prd_cod_Tipo_UpgradeCustomize, "A");
    EXPECT_EQ(record.prd_cod_Productos_UpgradeCustomize, "A01");
    EXPECT_EQ(record.prd_valor_upgrade, "P1");
    // Power "uno" (50 %) and acceleration "cero" (40 %): top speed 45 %.
    EXPECT_FLOAT_EQ(w.track_bar->size(), 0.5f);
    // Top speed is the mean of the two tracks: (50 + 40) / 2 = 45.
    EXPECT_FLOAT_EQ(w.top_speed_bar->size(), 0.45f);
    EXPECT_EQ(text(w.top_speed_value), "45.00%");
    // Bought once: the detail shows it installed and a second confirm charges nothing.
    w.mtd_Boton_SubMenu_Opcion01();
    EXPECT_TRUE(shown(w.g_lbl_ItemInstalado));
    // Gives enough money for another exhaust, so the refusal can only come from the part being
    // installed already.
    profile().prd_bolivares = 10000;
    w.mtd_Aceptar_Comprar();
    EXPECT_EQ(profile().prd_bolivares, 10000);
}

TEST_F(GarageWorkshop, ThreePowerPartsFillThePowerBar) {
    profile().prd_bolivares = 100000;
    Workshop& w = open<Workshop>();
    w.mtd_Boton_MenuPrincipal_Potencia();
    // Runs in part order because each purchase unlocks the next. The level climbs from "cero" to
    // "tres" and the cost adds up to 3668 + 5502 + 9170 = 18340.
    for (int n = 1; n <= 3; ++n) {
        open_option(w, n);
        w.mtd_Instalar();
        w.mtd_Aceptar_Comprar();
    }
    EXPECT_EQ(profile().prd_VehiculosObtenidos->at(0).prd_conf_potencia, "tres");
    EXPECT_EQ(profile().prd_VehiculosObtenidos->at(0).prd_conf_aceleracion, "cero");
    EXPECT_EQ(profile().prd_bolivares, 100000 - 3668 - 5502 - 9170);
    EXPECT_FLOAT_EQ(w.track_bar->size(), 1.0f);
    EXPECT_EQ(text(w.track_value), "100.00%");
    // One bar serves both tracks. Acceleration is still at "cero", which shows as 40%, so the bar
    // drops although nothing was sold.
    w.mtd_Boton_MenuPrincipal_Aceleracion();
    EXPECT_FLOAT_EQ(w.track_bar->size(), 0.4f) << "the bar follows the open track";
}

TEST_F(GarageWorkshop, ButtonsLeadToTheirScreens) {
    Workshop& w = open<Workshop>();
    EXPECT_EQ(text(w.car_name), "Chevrolet Cobalt SS");
    EXPECT_EQ(cars_in_scene(), 1);
    w.mtd_Boton_KitCar();
    EXPECT_EQ(engine_.pending_scene(), "screen_KitCarrroceriaCarro");
    // The screen is still open because no frame has run, so each further button simply replaces
    // the pending scene.
    w.mtd_Boton_Customize();
    EXPECT_EQ(engine_.pending_scene(), "screen_PersonalizarCarro");
    w.mtd_BotonBack();
    EXPECT_EQ(engine_.pending_scene(), "screen_VistaCarro");
    EXPECT_TRUE(shown(w.loading));
}

}  // namespace
