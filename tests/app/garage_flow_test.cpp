// The garage screens end to end: a headless Game on its own data folder, driven by scripts through
// the layouts' buttons, with the save file read back after each step and after a restart.
#include <gtest/gtest.h>

#include <sstream>

#include "headless_game.h"
#include "persistence/cls_Persistencia.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

namespace fs = std::filesystem;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

class GarageFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_app::fresh_data_dir("circuito-garage-flow-");
        game_ = test_app::headless_game(dir_);
        game_->start_up();
    }
    void TearDown() override {
        game_.reset();
        fs::remove_all(dir_);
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

    fs::path dir_;
    std::unique_ptr<circuito_app::Game> game_;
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
}

}  // namespace
