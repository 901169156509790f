// The garage screens end to end: a headless Game on its own data folder, driven by scripts through
// the layouts' buttons, with the save file read back after each step and after a restart.
#include <gtest/gtest.h>

#include <sstream>

#include "content/screens/career_automation.h"
#include "headless_game.h"
#include "persistence/cls_Persistencia.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

namespace fs = std::filesystem;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

class GarageFlow : public test_app::HeadlessGameTest {
  protected:
    GarageFlow() : HeadlessGameTest("circuito-garage-flow-") {}
    void SetUp() override {
        HeadlessGameTest::SetUp();
        game_->start_up();
    }
    static void make_current(const std::string& event) {
        cls_ControlGeneral::g_objEventoActual = cls_LogicaNegocio::mtd_Obtener_Eventos(event, Cmd::ID).at(0);
        cls_ControlGeneral::g_str_CodEventoActual = event;
        cls_ControlGeneral::prd_TipoJuegoSeleccionado = cls_ControlGeneral::enum_TipoJuegoSeleccionado::EVENTOS;
    }
    // Runs the lines; the failing line is in the message.
    void script(const std::string& lines) {
        std::istringstream in(lines);
        std::ostringstream out;
        const auto result = game_->driver().run_script(in, out);
        ASSERT_TRUE(result.ok) << out.str();
    }
    cls_GeneralDataModel::cls_Jugador_InfoUsuario saved() const {
        cls_Persistencia store(dir_);
        return store.mtd_Obtener_InfoUsuario().value();
    }
    // The game's own way to change the player's money: the profile in memory, saved at once.
    static void set_money(std::int64_t amount) {
        cls_LogicaNegocio::mtd_UsuarioActual().prd_bolivares = amount;
        cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    }
};

TEST_F(GarageFlow, LentCarRefusalsThenAnOwnCarFromMarketToWorkshopPaintAndSaleSurvivingARestart) {
    // A lent car: workshop, paint, market and sale all refused with their windows.
    make_current("E-B1_001a1");
    script(R"(load screen_VistaCarro
seconds 2.5
expect-field g_txt_SelectedCar "Ferrari 458 Italia"
press-op mtd_Boton_Actions
press-op mtd_Boton_Upgrade
expect-field-active g_pnl_Ventana_OpcionNoValida true
press-op mtd_Ocultar_VentanaOpcionNoDisponible
press-op mtd_Boton_Actions
press-op mtd_Boton_Customize
expect-field-active g_pnl_Ventana_OpcionNoValida true
press-op mtd_Ocultar_VentanaOpcionNoDisponible
press-op mtd_Boton_Actions
press-op mtd_Boton_MercadoCarros
expect-field-active g_pnl_Ventana_OpcionNoValida true
press-op mtd_Ocultar_VentanaOpcionNoDisponible
press-op mtd_Boton_Actions
press-op mtd_Mostrar_VenderCarro
expect-field-active g_pnl_Ventana_NoVenderCarro02 true
press-op mtd_Ocultar_VentanaNoVenderCarro02
expect-field-active g_pnl_VentanaBase_VenderCarro false
)");
    EXPECT_TRUE(saved().prd_VehiculosObtenidos->empty());

    // An own-car event with no car: the message, then the market; the purchase is refused for
    // experience first, then bought.
    make_current("E-D1_002");
    script(R"(load screen_VistaCarro
seconds 2.5
expect-field-active g_pnl_Ventana_NoTienesCarrosValidos true
expect-field g_lbl_MsgNoTienesCarrosValidos "This event is only for \"D1\" class cars. You must buy one!"
press-op mtd_Boton_MercadoCarros
wait-until scene screen_MercadoCarro timeout 5
seconds 2.5
expect-field g_txt_SelectedCar "Chevrolet Cobalt SS"
press-op mtd_Boton_IzqSiguienteCarro
seconds 2.5
expect-field g_txt_SelectedCar "Bugatti Veyron"
press-op mtd_Boton_Comprar
expect-field-active g_pnl_NoDisponibleParaComprar true
press-op mtd_Boton_CerrarVentanaNoDisponibleParaComprar
press-op mtd_Boton_DerSiguienteCarro
seconds 2.5
press-op mtd_Boton_Comprar
expect-field-active g_pnl_ComprarSiNo true
press-op mtd_Boton_AceptarCompra
wait-until scene screen_VistaCarro timeout 5
seconds 2.5
expect-field g_txt_SelectedCar "Chevrolet Cobalt SS"
expect-field g_txtBolivares "$ 14,500.00"
)");
    auto after = saved();
    ASSERT_EQ(after.prd_VehiculosObtenidos->size(), 1u);
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_cod_carro, "ChevroletCobaltSS-V");
    EXPECT_EQ(after.prd_bolivares, 14500);
    EXPECT_EQ(after.prd_CodCarroSeleccionado, "ChevroletCobaltSS-V");

    // A worn car is refused for racing; the service is paid and the race loads.
    cls_LogicaNegocio::mtd_UsuarioActual().prd_VehiculosObtenidos->at(0).prd_estado_mantenimiento = 0.2f;
    script(R"(load screen_VistaCarro
seconds 2.5
expect-field g_txtScrollBarValor_EstadoMantenimiento "20%"
press-op mtd_CargarCarrera
expect-field-active g_pnl_FaltaMantenimiento true
press-op open_service_offer
expect-field g_lblCostoMantenimiento "$ 655.00"
press-op mtd_Boton_AplicarMantenimiento
expect-field-active g_pnl_Ventana_MantenimientoSucces true
expect-field g_txtBolivares "$ 13,845.00"
press-op mtd_Boton_CerrarVentana_MantenimientoSucces
wait-until scene X003 timeout 5
)");
    after = saved();
    EXPECT_EQ(after.prd_bolivares, 13845);
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_estado_mantenimiento, 1.0f);

    // The race, driven by the computer: it wears the car and marks it as raced, which a sale needs.
    content::autoplay_every_race(game_->engine());
    script(R"(wait-until global race_over true timeout 900
frames 5
press-op mtd_MENU_Next
wait-until scene screen_FinalCarrera timeout 5
seconds 2
expect-global races_played 1
expect-global car_condition 80
press-op mtd_Boton_Next
expect-field-active g_pnlVerVideoComercialSiNo true
press-op mtd_Boton_Cancelar
wait-until scene screen_EstadoMantenimiento timeout 3
)");
    after = saved();
    EXPECT_EQ(after.prd_CarrerasJugadas, 1);
    EXPECT_FLOAT_EQ(after.prd_VehiculosObtenidos->at(0).prd_estado_mantenimiento, 0.8f);
    const auto raced = after.prd_VehiculosObtenidos->at(0).prd_ParticipacionCarreras;
    EXPECT_NE(raced, cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras::NO_PARTICIPADO);
    EXPECT_GE(after.prd_bolivares, 13845) << "a race never costs money";
    // What the race paid depends on the computer's drive; the garage steps start from a known sum.
    set_money(3000);

    // The workshop without the money for the first part: refused, nothing charged or fitted.
    script(R"(load screen_ConfigurarCarro
seconds 2.5
press-op mtd_Boton_MenuPrincipal_Potencia
press-op mtd_Boton_SubMenu_Opcion01
expect-field part_price "$ 3,668.00"
press-op mtd_Instalar
expect-field-active g_pnl_SinDineroSuficiente true
expect-field-active g_pnl_ComprarSiNo false
press-op mtd_Cerrar_VentanaSinDineroSuficiente
expect-field-active g_pnl_SinDineroSuficiente false
expect-field money "$ 3,000.00"
)");
    after = saved();
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_conf_potencia, "cero");
    EXPECT_EQ(after.prd_bolivares, 3000);
    set_money(13845);

    // The workshop: the second part before the first is refused; the first is bought.
    script(R"(load screen_ConfigurarCarro
seconds 2.5
press-op mtd_Boton_MenuPrincipal_Potencia
press-op mtd_Boton_SubMenu_Opcion02
expect-field-active g_pnl_DebesComprarItemAnterior true
press-op mtd_Cerrar_DebesComprarItemAnterior
press-op mtd_Boton_SubMenu_Opcion01
expect-field part_price "$ 3,668.00"
press-op mtd_Instalar
press-op mtd_Aceptar_Comprar
expect-field money "$ 10,177.00"
expect-field track_value "50.00%"
)");
    after = saved();
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_conf_potencia, "uno");
    EXPECT_EQ(after.prd_bolivares, 10177);

    // Paint and rims: a new paint and new rims, paid and saved.
    script(R"(load screen_PersonalizarCarro
seconds 2.5
press-op mtd_Boton_MenuPrincipal_Pintura
press-op mtd_Boton_Opcion_04
expect-field g_lbl_Precio "$ 1,200.00"
press-op mtd_InstallBuy
press-op mtd_Aceptar_Comprar
press-op mtd_Boton_MenuPrincipal_Rines
press-op mtd_Boton_Opcion_06
expect-field g_lbl_Precio "$ 1,500.00"
press-op mtd_InstallBuy
press-op mtd_Aceptar_Comprar
expect-field money "$ 7,477.00"
)");
    after = saved();
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_cod_color_actual, "A.E4");
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_cod_rin_actual, "A6");

    // Body kits: nothing on offer; the screen says so.
    script(R"(load screen_KitCarrroceriaCarro
seconds 2.5
expect-field-active no_kits_note true
press-op mtd_Boton_Opcion_01
expect-field detail_title "N/A"
expect-field g_lbl_Precio "$ 0.00"
)");

    // The only car cannot be sold.
    script(R"(load screen_VistaCarro
seconds 2.5
press-op mtd_Boton_Actions
press-op mtd_Mostrar_VenderCarro
expect-field-active g_pnl_Ventana_NoVenderCarro true
press-op mtd_Ocultar_VentanaNoVenderCarro
)");

    // After a restart the garage is as it was left.
    game_.reset();
    game_ = test_app::headless_game(dir_);
    game_->start_up();
    const auto& car = cls_LogicaNegocio::mtd_UsuarioActual().prd_VehiculosObtenidos->at(0);
    EXPECT_EQ(car.prd_cod_color_actual, "A.E4");
    EXPECT_EQ(car.prd_conf_potencia, "uno");
    EXPECT_EQ(cls_LogicaNegocio::mtd_UsuarioActual().prd_bolivares, 7477);

    // A second car: the money left is short of its price, so the market refuses; with the money,
    // it is bought and shown in the garage.
    make_current("E-D1_002");
    script(R"(load screen_MercadoCarro
seconds 2.5
expect-field g_txt_SelectedCar "Volkswagen Scirocco"
expect-field g_txt_PrecioVehiculo "$ 65,500.00"
press-op mtd_Boton_Comprar
expect-field-active g_pnl_SinDineroSuficiente true
expect-field-active g_pnl_ComprarSiNo false
press-op mtd_Boton_CerrarVentanaSinDineroSuficiente
expect-field-active g_pnl_SinDineroSuficiente false
)");
    after = saved();
    EXPECT_EQ(after.prd_VehiculosObtenidos->size(), 1u);
    EXPECT_EQ(after.prd_bolivares, 7477);
    set_money(70000);
    script(R"(press-op mtd_Boton_Comprar
expect-field-active g_pnl_ComprarSiNo true
press-op mtd_Boton_AceptarCompra
wait-until scene screen_VistaCarro timeout 5
seconds 2.5
expect-field g_txt_SelectedCar "Volkswagen Scirocco"
expect-field g_txtBolivares "$ 4,500.00"
)");
    after = saved();
    ASSERT_EQ(after.prd_VehiculosObtenidos->size(), 2u);
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(1).prd_cod_carro, "VolkswagenScirocco-V");
    EXPECT_EQ(after.prd_bolivares, 4500);
    EXPECT_EQ(after.prd_CodCarroSeleccionado, "VolkswagenScirocco-V");

    // The sale: the new car has never raced and is refused; the raced one sells at its parts'
    // worth (price 65,500 and the first power part 3,668, plus 5 % for a car with parts: 72,626)
    // plus the premium its race earned, and its parts go with it.
    script(R"(press-op mtd_Boton_Actions
press-op mtd_Mostrar_VenderCarro
expect-field-active g_pnl_Ventana_NoVenderCarro03 true
expect-field-active g_pnl_Ventana_QuiereVenderCarro false
press-op mtd_Ocultar_VentanaNoVenderCarro03
expect-field-active g_pnl_VentanaBase_VenderCarro false
press-op mtd_Boton_DerSiguienteCarro
seconds 2.5
expect-field g_txt_SelectedCar "Chevrolet Cobalt SS"
)");
    EXPECT_EQ(saved().prd_VehiculosObtenidos->size(), 2u);
    const bool won = raced == cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_SI_WIN;
    const int total_amount = won ? 79888 : 76257;
    const std::string premium = won ? "10%" : "5%";
    const std::string total = won ? "$ 79,888.00" : "$ 76,257.00";
    script(
        "press-op mtd_Boton_Actions\n"
        "press-op mtd_Mostrar_VenderCarro\n"
        "expect-field-active g_pnl_Ventana_QuiereVenderCarro true\n"
        "expect-field g_txt_ValorBaseCarro \"$ 72,626.00\"\n"
        "expect-field g_txt_ValorPorcentajeGananciaCarro \"" +
        premium +
        "\"\n"
        "expect-field g_txt_TotalMontoVenta \"" +
        total +
        "\"\n"
        "press-op mtd_VenderCarroActual\n"
        "wait-until scene screen_Eventos timeout 5\n");
    after = saved();
    ASSERT_EQ(after.prd_VehiculosObtenidos->size(), 1u);
    EXPECT_EQ(after.prd_VehiculosObtenidos->at(0).prd_cod_carro, "VolkswagenScirocco-V");
    EXPECT_EQ(after.prd_bolivares, 4500 + total_amount);
    for (const auto& part : after.prd_UpgCusComprados.value()) {
        EXPECT_NE(part.prd_cod_carro, "ChevroletCobaltSS-V") << "a sold car's parts stay behind";
    }

    // After another restart the sale stands.
    game_.reset();
    game_ = test_app::headless_game(dir_);
    game_->start_up();
    const auto& left = cls_LogicaNegocio::mtd_UsuarioActual();
    ASSERT_EQ(left.prd_VehiculosObtenidos->size(), 1u);
    EXPECT_EQ(left.prd_VehiculosObtenidos->at(0).prd_cod_carro, "VolkswagenScirocco-V");
    EXPECT_EQ(left.prd_bolivares, 4500 + total_amount);
}

}  // namespace
