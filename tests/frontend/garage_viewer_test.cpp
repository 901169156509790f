/*
 * Tests the showroom where the player picks a car for an event, has it serviced, sells it or moves
 * on to other screens. On opening, the screen filters the profile's cars by the event's class,
 * which is D1 unless a test sets another, or shows the car the event lends. Browsing writes the
 * chosen car into the profile, and racing, service and sale then act on it. Event, game kind and
 * parent scene are shared state, so tests set them before the step that reads them.
 */
#include <gtest/gtest.h>

#include "frontend/car_viewer/cls_Menu_VerCarro.h"
#include "garage_fixture.h"

namespace {

using Viewer = cls_Menu_VerCarro;
using Raced = cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras;

class GarageViewer : public GarageTest {
  protected:
    // Three D1 cars and one D2 car, in that profile order.
    void garage_of_four() {
        give_car("ChevroletCobaltSS-V", Class::D1);
        give_car("DodgeCharger-V", Class::D2);
        give_car("VolkswagenScirocco-V", Class::D1);
        give_car("DodgeDart-V", Class::D1);
    }
    // Reads the selection in the profile, not the model on screen. The two differ in a lent car
    // event, where the player's own selection is kept. Without a selection it gives an empty
    // string.
    std::string shown_car() const { return profile().prd_CodCarroSeleccionado.value_or(""); }
};

TEST_F(GarageViewer, OwnCarEventShowsTheEligibleCarsOfItsClassOnly) {
    garage_of_four();
    profile().prd_CodCarroSeleccionado = "DodgeCharger-V";  // of another class: the first eligible car replaces it
    Viewer& v = open<Viewer>();
    ASSERT_EQ(v.g_lst_CarrosUser.size(), 3u);
    // Profile order is kept with the D2 car left out, so index 1 is the Scirocco, the third car
    // given.
    EXPECT_EQ(v.g_lst_CarrosUser[1].prd_cod_carro, "VolkswagenScirocco-V");
    EXPECT_EQ(shown_car(), "ChevroletCobaltSS-V");
    EXPECT_EQ(text(v.g_txt_SelectedCar), "Chevrolet Cobalt SS");
    EXPECT_EQ(text(v.g_txtSelectedEvent), "Test event");
    EXPECT_EQ(text(v.g_txtBolivares), "$ 80,000.00");
    // Service costs a hundredth of the car's price: 65,500 / 100 = 655.
    EXPECT_EQ(text(v.g_lblCostoMantenimiento), "$ 655.00");
    EXPECT_EQ(cars_in_scene(), 1);
}

// DER steps to the next car; in the test any other command steps to the previous one.
struct BrowseCase {
    const char* start;
    const char* command;
    const char* expected;
};

class GarageViewerBrowse : public GarageViewer, public ::testing::WithParamInterface<BrowseCase> {};

// The eligible cars form a ring of Cobalt, Scirocco and Dart. The D2 Charger stands second in the
// garage, so stepping from the Cobalt to the Scirocco also proves that it is skipped.
TEST_P(GarageViewerBrowse, WrapsAroundTheEligibleCars) {
    garage_of_four();
    profile().prd_CodCarroSeleccionado = GetParam().start;
    Viewer& v = open<Viewer>();
    if (std::string(GetParam().command) == "DER") {
        v.mtd_Boton_DerSiguienteCarro();
    } else {
        v.mtd_Boton_IzqSiguienteCarro();
    }
    EXPECT_EQ(shown_car(), GetParam().expected);
    // The screen keeps its own record of the last car shown, which must agree with the selection
    // in the profile.
    EXPECT_EQ(v.g_str_UltCarroShow, GetParam().expected);
    engine_.run_frame();
    EXPECT_EQ(cars_in_scene(), 1) << "the previous showroom car is gone";
}

INSTANTIATE_TEST_SUITE_P(Cases, GarageViewerBrowse,
                         ::testing::Values(BrowseCase{"ChevroletCobaltSS-V", "IZQ", "DodgeDart-V"},
                                           BrowseCase{"DodgeDart-V", "DER", "ChevroletCobaltSS-V"},
                                           BrowseCase{"ChevroletCobaltSS-V", "DER", "VolkswagenScirocco-V"},
                                           BrowseCase{"VolkswagenScirocco-V", "IZQ", "ChevroletCobaltSS-V"}));

TEST_F(GarageViewer, OneEligibleCarDoesNotBrowse) {
    give_car("ChevroletCobaltSS-V", Class::D1);
    // Gives the garage a second car, so a browse that ignored the class would change the
    // selection.
    give_car("DodgeCharger-V", Class::D2);
    Viewer& v = open<Viewer>();
    v.mtd_Boton_DerSiguienteCarro();
    v.mtd_Boton_IzqSiguienteCarro();
    EXPECT_EQ(shown_car(), "ChevroletCobaltSS-V");
}

TEST_F(GarageViewer, BrowsingWaitsForTheCoverToFade) {
    garage_of_four();
    Viewer& v = open<Viewer>();
    EXPECT_TRUE(v.g_CambaEfectoTransicion->owner().active_self());
    EXPECT_FALSE(v.g_btnDerCargarCarro->interactable);
    engine_.run_for(0.4);
    EXPECT_FALSE(v.g_btnDerCargarCarro->interactable);
    engine_.run_for(1.7);
    EXPECT_TRUE(v.g_btnDerCargarCarro->interactable);
    EXPECT_FALSE(v.g_CambaEfectoTransicion->owner().active_self());
    // The alpha is back at full although the cover is now inactive, so the next transition starts
    // opaque.
    EXPECT_FLOAT_EQ(v.g_CambaEfectoTransicion->alpha, 1.0f);
    v.mtd_Boton_DerSiguienteCarro();
    engine_.run_frame();
    EXPECT_TRUE(v.g_CambaEfectoTransicion->owner().active_self()) << "a browse plays the transition again";
}

TEST_F(GarageViewer, NoCarOfTheEventsClassShowsTheMessage) {
    give_car("DodgeCharger-V", Class::D2);
    // Replaces the default event before the screen opens, since the cars are filtered at that
    // point.
    own_car_event(Class::C1);
    Viewer& v = open<Viewer>();
    EXPECT_TRUE(shown(v.g_pnl_Ventana_NoTienesCarrosValidos));
    EXPECT_EQ(text(v.g_lbl_MsgNoTienesCarrosValidos), "This event is only for \"C1\" class cars. You must buy one!");
    // With no valid car the race call must do nothing at all: no scene is requested and the
    // service window stays closed.
    v.mtd_CargarCarrera();
    EXPECT_TRUE(engine_.pending_scene().empty()) << "nothing to race";
    EXPECT_FALSE(shown(v.g_pnl_FaltaMantenimiento));
}

// One condition value with all that follows from it: whether the car may race, the bar's colour
// and the rounded label.
struct ConditionCase {
    float state;
    bool raceable;
    glm::vec4 colour;  // 0..255
    const char* label;
};

class GarageViewerCondition : public GarageViewer, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(GarageViewerCondition, ColoursTheBarAndGuardsTheRace) {
    give_car("ChevroletCobaltSS-V", Class::D1, Raced::SI_PARTICIPADO_NO_WIN, GetParam().state);
    Viewer& v = open<Viewer>();
    EXPECT_EQ(v.mtd_ValidarMantenimientoVehiculo(), GetParam().raceable);
    // The bar stores its colour as 0..1 and the cases give 0..255, so it is scaled up here and
    // compared with a small tolerance.
    const glm::vec4 colour = v.g_img_BarraEstadoMantenimiento->colour * 255.0f;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(colour[i], GetParam().colour[i], 0.01f) << "channel " << i;
    }
    EXPECT_EQ(text(v.g_txtScrollBarValor_EstadoMantenimiento), GetParam().label);
    // The bar takes the exact state and only the label is rounded: 0.125 fills 0.125 of the bar
    // but reads 12%.
    EXPECT_FLOAT_EQ(v.g_scrollbarEstadoMantenimiento->size(), GetParam().state);
    v.mtd_CargarCarrera();
    EXPECT_EQ(shown(v.g_pnl_FaltaMantenimiento), !GetParam().raceable);
    EXPECT_EQ(engine_.pending_scene(), GetParam().raceable ? "X003" : "");
}

// A state of 0.2 is already too low to race, while 0.21 is enough. In the last case the
// subtractions end slightly above 0.2f in single precision, and the car must still be refused and
// shown in red, so the limit has to tolerate that rounding.
INSTANTIATE_TEST_SUITE_P(
    Cases, GarageViewerCondition,
    ::testing::Values(ConditionCase{0.21f, true, {255, 237, 0, 150}, "21%"},
                      ConditionCase{0.2f, false, {255, 0, 0, 150}, "20%"},
                      ConditionCase{0.41f, true, {0, 255, 244, 150}, "41%"},
                      ConditionCase{1.0f, true, {0, 255, 244, 150}, "100%"},
                      // Halves go to the even neighbour.
                      ConditionCase{0.125f, false, {255, 0, 0, 150}, "12%"},
                      ConditionCase{0.375f, true, {255, 237, 0, 150}, "38%"},
                      // Four races without service: 1 - 4 x 0.2 in single precision.
                      ConditionCase{1.0f - 0.2f - 0.2f - 0.2f - 0.2f, false, {255, 0, 0, 150}, "20%"}));

TEST_F(GarageViewer, ServiceChargesAHundredthOfThePriceRestoresTheCarAndRaces) {
    give_car("ChevroletCobaltSS-V", Class::D1, Raced::SI_PARTICIPADO_NO_WIN, 0.2f);
    Viewer& v = open<Viewer>();
    // The race is tried first because the refusal is what leads to the service offer. After the
    // service, closing the success window goes on to the race without another press.
    v.mtd_CargarCarrera();
    ASSERT_TRUE(shown(v.g_pnl_FaltaMantenimiento));
    v.open_service_offer();
    EXPECT_TRUE(shown(v.g_pnl_Ventana_Mantenimiento));
    EXPECT_EQ(text(v.g_lblCostoMantenimiento), "$ 655.00");
    v.mtd_Boton_AplicarMantenimiento();
    EXPECT_TRUE(shown(v.g_pnl_Ventana_MantenimientoSucces));
    EXPECT_EQ(text(v.g_txtBolivares), "$ 79,345.00");
    EXPECT_EQ(text(v.g_txtScrollBarValor_EstadoMantenimiento), "100%");
    // The service is stored at once, before the screen is left: 80000 - 655 = 79345.
    EXPECT_EQ(saved().prd_VehiculosObtenidos->at(0).prd_estado_mantenimiento, 1.0f);
    EXPECT_EQ(saved().prd_bolivares, 79345);
    v.mtd_Boton_CerrarVentana_MantenimientoSucces();
    EXPECT_EQ(engine_.pending_scene(), "X003");
}

// The lent car is shown with full bars whatever the player owns. Actions that would change or
// replace an own car are refused, but the body kit screen still opens.
TEST_F(GarageViewer, LentCarEventShowsTheLentCarFullyTunedAndRefusesOwnCarActions) {
    give_car("ChevroletCobaltSS-V", Class::D1);
    lent_car_event("AudiR8-V");
    Viewer& v = open<Viewer>();
    EXPECT_EQ(text(v.g_txt_SelectedCar), "Audi R8");
    EXPECT_EQ(text(v.g_txtScrollBarValor_Power), "100.00%");
    EXPECT_EQ(text(v.g_txtScrollBarValor_TopSpeed), "100.00%");
    EXPECT_EQ(text(v.g_txtScrollBarValor_EstadoMantenimiento), "100%");
    EXPECT_EQ(text(v.g_lblCostoMantenimiento), "$ 6,300.00");
    EXPECT_EQ(shown_car(), "ChevroletCobaltSS-V") << "the profile's selected car stays";
    using Op = void (Viewer::*)();
    // The window is closed again after each action, so every handler has to open it by itself.
    for (Op op : {&Viewer::mtd_Boton_DerSiguienteCarro, &Viewer::mtd_Boton_IzqSiguienteCarro, &Viewer::mtd_Boton_Upgrade,
                  &Viewer::mtd_Boton_Customize, &Viewer::mtd_Boton_MercadoCarros}) {
        (v.*op)();
        EXPECT_TRUE(shown(v.g_pnl_Ventana_OpcionNoValida));
        EXPECT_TRUE(engine_.pending_scene().empty());
        v.mtd_Ocultar_VentanaOpcionNoDisponible();
        EXPECT_FALSE(shown(v.g_pnl_Ventana_OpcionNoValida));
    }
    v.mtd_Boton_KitCar();
    EXPECT_EQ(engine_.pending_scene(), "screen_KitCarrroceriaCarro");
}

struct SaleCase {
    const char* name;
    bool lent;
    int cars;
    Raced raced;
    int window;  // 0 offer, 1 last car, 2 lent car, 3 never raced
};

class GarageViewerSale : public GarageViewer, public ::testing::WithParamInterface<SaleCase> {};

// Several reasons against a sale can hold at once, and the order is lent car, last car, never
// raced. LentCarBeforeLastCar meets all three and must show only window 2.
TEST_P(GarageViewerSale, OpensExactlyOneWindow) {
    const SaleCase& c = GetParam();
    // The first car is the one on sale, so the race status under test goes to it.
    give_car("ChevroletCobaltSS-V", Class::D1, c.raced);
    if (c.cars > 1) {
        give_car("DodgeDart-V", Class::D1);
    }
    if (c.lent) {
        lent_car_event("AudiR8-V");
    }
    Viewer& v = open<Viewer>();
    v.mtd_Boton_Actions();
    v.mtd_Mostrar_VenderCarro();
    EXPECT_TRUE(shown(v.g_pnl_VentanaBase_VenderCarro));
    EXPECT_FALSE(shown(v.g_objPanelActionsMenu));
    // The order matches the window numbers in SaleCase, so the loop index can be compared with
    // c.window.
    const platform::ObjectHandle windows[] = {v.g_pnl_Ventana_QuiereVenderCarro, v.g_pnl_Ventana_NoVenderCarro,
                                              v.g_pnl_Ventana_NoVenderCarro02, v.g_pnl_Ventana_NoVenderCarro03};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown(windows[i]), i == c.window) << "window " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GarageViewerSale,
    ::testing::Values(SaleCase{"Offer", false, 2, Raced::SI_PARTICIPADO_NO_WIN, 0},
                      SaleCase{"LastCar", false, 1, Raced::SI_PARTICIPADO_SI_WIN, 1},
                      SaleCase{"LentCarBeforeLastCar", true, 1, Raced::NO_PARTICIPADO, 2},
                      SaleCase{"LentCar", true, 2, Raced::SI_PARTICIPADO_SI_WIN, 2},
                      SaleCase{"LastCarBeforeNeverRaced", false, 1, Raced::NO_PARTICIPADO, 1},
                      SaleCase{"NeverRaced", false, 2, Raced::NO_PARTICIPADO, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GarageViewer, SellingPaysTheResalePriceMovesToTheNextCarAndLeaves) {
    Car& cobalt = give_car("ChevroletCobaltSS-V", Class::D1, Raced::SI_PARTICIPADO_SI_WIN);
    cobalt.prd_conf_potencia = "dos";
    give_car("DodgeCharger-V", Class::D2);  // of another class: still the next car of the garage
    // A purchase record of the car being sold. The sale must remove it, or it would remain for a
    // car no longer owned.
    profile().prd_UpgCusComprados->push_back({"ChevroletCobaltSS-V", "A", "A01", "P1"});
    Viewer& v = open<Viewer>();
    v.mtd_Mostrar_VenderCarro();
    // Price plus both parts of power level "dos", raised by 5%: 74670 * 105 / 100 is 78403.5, cut
    // to 78403 by integer division. A tenth of that is 7840, so the total is 86243 and the balance
    // 80000 + 86243 = 166243.
    const int base = (65500 + 3668 + 5502) * 105 / 100;
    EXPECT_EQ(text(v.g_txt_ValorBaseCarro), "$ 78,403.00");
    ASSERT_EQ(base, 78403);
    EXPECT_EQ(text(v.g_txt_ValorGananciaCarro), "$ 7,840.00");
    EXPECT_EQ(text(v.g_txt_ValorPorcentajeGananciaCarro), "10%");
    EXPECT_EQ(text(v.g_txt_TotalMontoVenta), "$ 86,243.00");
    v.mtd_VenderCarroActual();
    EXPECT_EQ(shown_car(), "DodgeCharger-V");
    EXPECT_EQ(text(v.g_txtBolivares), "$ 166,243.00");
    EXPECT_EQ(engine_.pending_scene(), "screen_Eventos");
    const auto after = saved();
    ASSERT_EQ(after.prd_VehiculosObtenidos->size(), 1u);
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_cod_carro, "DodgeCharger-V");
    EXPECT_EQ(after.prd_CodCarroSeleccionado, "DodgeCharger-V");
    EXPECT_EQ(after.prd_bolivares, 166243);
    EXPECT_TRUE(after.prd_UpgCusComprados->empty());
}

TEST_F(GarageViewer, LeavingSavesTheBrowsedCarAndFollowsTheGameKind) {
    give_car("ChevroletCobaltSS-V", Class::D1);
    give_car("DodgeDart-V", Class::D1);
    // The game kind decides where back leads: a free race returns to its own screen and not to the
    // events.
    cls_ControlGeneral::prd_TipoJuegoSeleccionado = cls_ControlGeneral::enum_TipoJuegoSeleccionado::FREERACE;
    Viewer& v = open<Viewer>();
    v.mtd_Boton_DerSiguienteCarro();
    v.mtd_BotonBack();
    EXPECT_EQ(engine_.pending_scene(), "screen_FreeRace");
    EXPECT_TRUE(shown(v.g_objLoading));
    // The car reached by browsing is saved on leaving, with no separate confirmation.
    EXPECT_EQ(saved().prd_CodCarroSeleccionado, "DodgeDart-V");
    v.mtd_Boton_MercadoCarros();
    EXPECT_EQ(engine_.pending_scene(), "screen_MercadoCarro");
    // The market uses this value for its back button, so the viewer must set it before going
    // there.
    EXPECT_EQ(cls_ControlGeneral::g_str_ScreenMercadoCarro_PantallaPadre, "screen_VistaCarro");
}

}  // namespace
