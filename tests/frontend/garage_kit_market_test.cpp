/*
 * Runs the body kit screen and the car market screen on the engine of the shared garage fixture.
 * Tests put the player's cars into the profile first, open a screen, call its button handlers
 * directly and then read labels, windows, the pending scene and the profile. The market works from
 * static state: the list of cars for sale, the current position in it and the last car shown.
 * Purchases are checked in the saved profile as well as in the live one.
 */
#include <gtest/gtest.h>

#include "frontend/body_kit/cls_Menu_KitCarroceriaCarro.h"
#include "frontend/market/cls_Menu_MercadoCarro.h"
#include "garage_fixture.h"

namespace {

using Kits = cls_Menu_KitCarroceriaCarro;
using Market = cls_Menu_MercadoCarro;

class GarageKits : public GarageTest {};

// All six options lead to the same "N/A" detail at a price of zero. The balance of 80000 and the
// car are compared only after the loop, so a charge made by one of the options would show there.
TEST_F(GarageKits, EverySlotIsThePlaceholderAndNothingCanBeBought) {
    give_car("BmwM3-V", Class::C1);
    Kits& k = open<Kits>();
    EXPECT_EQ(text(k.car_name), "BMW M3");
    EXPECT_TRUE(shown(k.no_kits_note));
    EXPECT_EQ(cars_in_scene(), 1);
    const platform::ComponentRef<platform::Button> options[] = {k.g_btnOpcion01, k.g_btnOpcion02, k.g_btnOpcion03,
                                                               k.g_btnOpcion04, k.g_btnOpcion05, k.g_btnOpcion06};
    for (const auto& option : options) {
        EXPECT_EQ(option->owner().get<platform::Image>()->picture, "Images/Personalizacion/Galactic_Boton_Opcion_NA");
    }
    for (int n = 1; n <= 6; ++n) {
        k.option_button(n);
        EXPECT_EQ(text(k.detail_title), "N/A");
        EXPECT_EQ(text(k.g_lbl_Precio), "$ 0.00");
        EXPECT_EQ(caption(k.g_btn_Instalar), "Install");
        EXPECT_FALSE(k.g_btn_Instalar->owner().active_self());
        // The install button is hidden, so a player could not get here. Calling both handlers
        // anyway proves that they refuse the placeholder themselves and do not rely on the hidden
        // button.
        k.mtd_InstallBuy();
        k.mtd_Aceptar_Comprar();
        EXPECT_FALSE(shown(k.g_pnl_ComprarSiNo));
    }
    EXPECT_EQ(profile().prd_bolivares, 80000);
    EXPECT_EQ(profile().prd_VehiculosObtenidos->at(0).prd_cod_carro, "BmwM3-V");
    EXPECT_EQ(cars_in_scene(), 1) << "no preview for the placeholder";
}

TEST_F(GarageKits, PressingTheSameOptionTwiceRunsItOnce) {
    give_car("BmwM3-V", Class::C1);
    Kits& k = open<Kits>();
    // Lets the transition played on opening run out first. Otherwise the cover found active after
    // the option press could still be the one from opening.
    engine_.run_for(3.0);
    k.option_button(3);
    EXPECT_EQ(k.g_str_Opcion, "OPT03");
    engine_.run_frame();
    EXPECT_TRUE(k.transition_cover->owner().active_self());
    engine_.run_for(3.0);
    // The panel is closed before the second press, because an open panel would look the same
    // whether or not that press had run.
    k.mtd_Boton_Cerrar_PnlConfigShow();
    k.option_button(3);
    EXPECT_FALSE(shown(k.g_pnl_ConfigShow)) << "the same option again does nothing";
    engine_.run_frame();
    EXPECT_FALSE(k.transition_cover->owner().active_self());
    k.mtd_Boton_Upgrade();
    EXPECT_EQ(engine_.pending_scene(), "screen_ConfigurarCarro");
}

// Owns two cars before any market screen opens. The market offers only cars not owned, so these
// two are missing from its list and a purchase takes the garage from 2 cars to 3.
class GarageMarket : public GarageTest {
  protected:
    void SetUp() override {
        GarageTest::SetUp();
        give_car("ChevroletCobaltSS-V", Class::D1);
        give_car("DodgeDart-V", Class::D1);
    }
};

TEST_F(GarageMarket, OffersTheCarsNotOwnedWithStockFigures) {
    Market& m = open<Market>();
    // The wrap cases below depend on this number: with 19 cars the last index is 18.
    ASSERT_EQ(Market::g_CarrosParaVender.size(), 19u);
    EXPECT_EQ(text(m.g_txt_SelectedCar), "Volkswagen Scirocco");
    EXPECT_EQ(text(m.g_txt_PrecioVehiculo), "$ 65,500.00");
    EXPECT_EQ(text(m.g_txt_CategoriaVehiculo), "Class D1");
    EXPECT_EQ(m.g_txt_CategoriaVehiculo->colour, glm::vec4(0, 1, 1, 1));
    EXPECT_EQ(text(m.g_txtScrollBarValor_Power), "25.00%");
    EXPECT_EQ(text(m.g_txtScrollBarValor_Acceleration), "40.00%");
    EXPECT_FALSE(shown(m.g_pnlNoDisponible));
    m.mtd_Boton_DerSiguienteCarro();
    EXPECT_EQ(text(m.g_txt_SelectedCar), "Dodge Charger SRT");
    // A car beyond the player's experience can still be browsed to. It is shown with its
    // requirement and is refused only on buying.
    EXPECT_TRUE(shown(m.g_pnlNoDisponible)) << "needs 11 experience";
    EXPECT_EQ(text(m.required_experience), "Needs 11 XP");
    // The models are counted after a frame, when the one of the previous car must be gone.
    engine_.run_frame();
    EXPECT_EQ(cars_in_scene(), 1);
}

// start is the number of steps to the right from index 0, where the market opens, and expected is
// the index after one more step in the chosen direction.
struct WrapCase {
    int start;
    bool right;
    int expected;
};

class GarageMarketBrowse : public GarageMarket, public ::testing::WithParamInterface<WrapCase> {};

// For {18, true, 0}, 18 presses reach index 18, the last of the 19 cars, and the next press
// returns to 0. For {0, false, 18}, no press comes first and one step left goes to the end.
TEST_P(GarageMarketBrowse, WrapsAtBothEnds) {
    Market& m = open<Market>();
    for (int i = 0; i < GetParam().start; ++i) {
        m.mtd_Boton_DerSiguienteCarro();
    }
    GetParam().right ? m.mtd_Boton_DerSiguienteCarro() : m.mtd_Boton_IzqSiguienteCarro();
    EXPECT_EQ(Market::g_IntPosicionCarroActual, GetParam().expected);
    // Position and car are separate static values, so both are compared; a step that moved only
    // the index would fail here.
    EXPECT_EQ(Market::g_objUltCarroShow.prd_cod, Market::g_CarrosParaVender.at(GetParam().expected).prd_cod);
}

INSTANTIATE_TEST_SUITE_P(Cases, GarageMarketBrowse,
                         ::testing::Values(WrapCase{0, false, 18}, WrapCase{18, true, 0}, WrapCase{5, true, 6},
                                           WrapCase{5, false, 4}));

// Both amounts are distances from the exact requirement, so 0 means just enough and -1 means one
// short.
struct CheckCase {
    const char* name;
    int experience_over;  // the player's experience minus the car's requirement
    int money_over;       // the player's money minus the price
    int window;           // 0 confirm, 1 experience, 2 money
};

class GarageMarketChecks : public GarageMarket, public ::testing::WithParamInterface<CheckCase> {};

// When both are lacking, as in ShortOfBoth with 10 experience and 91999 money, only the experience
// window opens.
TEST_P(GarageMarketChecks, ExperienceComesBeforeMoney) {
    const CheckCase& c = GetParam();
    Market& m = open<Market>();
    m.mtd_Boton_DerSiguienteCarro();  // Dodge Charger SRT: 11 experience, 92000
    // Set after the screen is open, so the check has to read the profile at the moment of buying.
    profile().prd_experiencia = 11 + c.experience_over;
    profile().prd_bolivares = 92000 + c.money_over;
    m.mtd_Boton_Comprar();
    EXPECT_EQ(shown(m.g_pnl_ComprarSiNo), c.window == 0);
    EXPECT_EQ(shown(m.g_pnl_NoDisponibleParaComprar), c.window == 1);
    EXPECT_EQ(shown(m.g_pnl_SinDineroSuficiente), c.window == 2);
    // Accept is called in every case, even when no confirmation window is open. The garage may
    // grow to 3 cars only if that window was shown.
    m.mtd_Boton_AceptarCompra();
    EXPECT_EQ(profile().prd_VehiculosObtenidos->size(), c.window == 0 ? 3u : 2u);
}

// The last argument names each case after its name field, so those names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, GarageMarketChecks,
                         ::testing::Values(CheckCase{"EnoughOfBoth", 0, 0, 0}, CheckCase{"OnePointShort", -1, 0, 1},
                                           CheckCase{"ShortOfBoth", -1, -1, 1}, CheckCase{"OneShort", 0, -1, 2},
                                           CheckCase{"Plenty", 30, 5000000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The money equals the price of the first car offered, so the purchase passes at the exact amount
// and leaves 0.
TEST_F(GarageMarket, ABoughtCarIsStockRaceableNeverRacedAndSelected) {
    profile().prd_bolivares = 65500;
    Market& m = open<Market>();
    m.mtd_Boton_Comprar();
    m.mtd_Boton_AceptarCompra();
    EXPECT_EQ(engine_.pending_scene(), "screen_VistaCarro");
    const auto after = saved();
    EXPECT_EQ(after.prd_bolivares, 0);
    EXPECT_EQ(after.prd_CodCarroSeleccionado, "VolkswagenScirocco-V");
    // A bought car is appended, so it is the last one in the list.
    const Car& car = after.prd_VehiculosObtenidos->back();
    EXPECT_EQ(car.prd_cod_carro, "VolkswagenScirocco-V");
    EXPECT_EQ(car.prd_TipoClaseVehiculo, Class::D1);
    EXPECT_EQ(car.prd_estado_mantenimiento, 1.0f);
    EXPECT_EQ(car.prd_conf_potencia, "cero");
    EXPECT_EQ(car.prd_conf_aceleracion, "cero");
    EXPECT_EQ(car.prd_cod_color_actual, "A.K1");
    EXPECT_EQ(car.prd_cod_rin_actual, "A1");
    EXPECT_EQ(*car.prd_rines_comprados, std::vector<std::string>{"A1"});
    // This status matters later: the viewer does not offer a car for sale while it has not been
    // raced.
    EXPECT_EQ(car.prd_ParticipacionCarreras, Raced::NO_PARTICIPADO);
    EXPECT_FALSE(car.prd_id.has_value());
}

TEST_F(GarageMarket, NothingForSaleGoesStraightBackToTheViewer) {
    // Adds the whole catalogue except the two cars from SetUp, which would otherwise be owned
    // twice. Nothing is left to sell, so opening the market already asks for the viewer scene.
    for (const auto& car : cls_LogicaNegocio::mtd_ObtenerCarros("", cls_LogicaNegocio::enum_CmdBusqueda::TODOS)) {
        if (car.prd_cod != "ChevroletCobaltSS-V" && car.prd_cod != "DodgeDart-V") {
            give_car(car.prd_cod, car.prd_TipoClaseVehiculo);
        }
    }
    Market& m = open<Market>();
    EXPECT_EQ(engine_.pending_scene(), "screen_VistaCarro");
    EXPECT_TRUE(shown(m.g_objLoading));
}

TEST_F(GarageMarket, BackReturnsToTheParent) {
    cls_ControlGeneral::g_str_ScreenMercadoCarro_PantallaPadre = "screen_VistaCarro";
    Market& m = open<Market>();
    m.mtd_BotonBack();
    EXPECT_EQ(engine_.pending_scene(), "screen_VistaCarro");
    // No frame runs after the back button, so the screen is still there and this request replaces
    // the pending one.
    m.mtd_Boton_Eventos();
    EXPECT_EQ(engine_.pending_scene(), "screen_Eventos");
}

}  // namespace
