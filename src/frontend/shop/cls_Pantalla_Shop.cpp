/*
 * Offers coin packs and leads on to other screens. Choosing a pack only remembers its name and
 * opens a confirmation window; confirming turns the name into an amount, adds it to the player's
 * money, updates the profile and goes back to the main screen. The navigation methods set the
 * shared state in cls_ControlGeneral before they start loading the next screen.
 */
#include "frontend/shop/cls_Pantalla_Shop.h"

#include "frontend/common/screen_common.h"
#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using CG = cls_ControlGeneral;

void cls_Pantalla_Shop::bindings(platform::Bindings<cls_Pantalla_Shop>& b) {
    using C = cls_Pantalla_Shop;
    b.field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_objLoading", &C::g_objLoading)
        .field("g_obj_Ventana_AccionCompra", &C::g_obj_Ventana_AccionCompra)
        .field("confirm_text", &C::confirm_text)
        .operation("mtd_Comprar", &C::mtd_Comprar)
        .operation("mtd_CerrarVentana_Comprar", &C::mtd_CerrarVentana_Comprar)
        .operation("mtd_Accion_Comprar", &C::mtd_Accion_Comprar)
        .operation("mtd_SeleccionEvento", &C::mtd_SeleccionEvento)
        .operation("mtd_BotonBack", &C::mtd_BotonBack)
        .operation("mtd_Boton_Eventos", &C::mtd_Boton_Eventos)
        .operation("mtd_Boton_About", &C::mtd_Boton_About)
        .operation("mtd_Boton_MercadoCarros", &C::mtd_Boton_MercadoCarros);
}

// Both the confirmation text and the credit use this table, so the amount shown is the amount
// added. An unknown name is worth 0.
std::int32_t cls_Pantalla_Shop::pack_coins(const std::string& pack) {
    if (pack == "uno")
        return 5000000;
    if (pack == "dos")
        return 10000000;
    if (pack == "tres")
        return 20000000;
    return 0;
}

void cls_Pantalla_Shop::on_start() {
    screens::translate_scene(*this);
    screens::show_player_info(g_txtBolivares, g_txtExperiencia);
}

void cls_Pantalla_Shop::mtd_Comprar(const std::string& str_pCmd) {
    screens::show(*this, g_obj_Ventana_AccionCompra, true);
    // Kept until mtd_Accion_Comprar reads it. Closing the window leaves it set, and the next
    // choice overwrites it.
    g_str_OpcionCompraSelect = str_pCmd;
    screens::set_text(confirm_text,
                      screens::tr_format("shop.confirm", {screens::money_text(pack_coins(str_pCmd))}));
}

void cls_Pantalla_Shop::mtd_CerrarVentana_Comprar() {
    screens::show(*this, g_obj_Ventana_AccionCompra, false);
}

void cls_Pantalla_Shop::mtd_Accion_Comprar() {
    cls_LogicaNegocio::change_money(pack_coins(g_str_OpcionCompraSelect));
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    // Cleared once the money is added, so a second confirmation while the next screen loads finds
    // no pack and adds 0.
    g_str_OpcionCompraSelect.clear();
    mtd_CerrarVentana_Comprar();
    mtd_BotonBack();
}

void cls_Pantalla_Shop::mtd_SeleccionEvento(const std::string& str_pCodEvento) {
    // The event and the game mode are both set before the load starts, so they are in place
    // whenever the next screen reads them.
    screens::make_current_event(str_pCodEvento);
    CG::prd_TipoJuegoSeleccionado = CG::enum_TipoJuegoSeleccionado::EVENTOS;
    screens::load_with_overlay(*this, g_objLoading, "screen_VistaCarro");
}

void cls_Pantalla_Shop::mtd_BotonBack() {
    screens::load_with_overlay(*this, g_objLoading, "screen_Principal");
}

void cls_Pantalla_Shop::mtd_Boton_Eventos() {
    // Static state, so the value outlives this screen's object. The car market button stores the
    // same name, while About stores the main screen.
    CG::g_str_ScreenMercadoCarro_PantallaPadre = "screen_Eventos";
    screens::load_with_overlay(*this, g_objLoading, "screen_Eventos");
}

void cls_Pantalla_Shop::mtd_Boton_About() {
    CG::g_str_ScreenMercadoCarro_PantallaPadre = "screen_Principal";
    screens::load_with_overlay(*this, g_objLoading, "screen_About");
}

void cls_Pantalla_Shop::mtd_Boton_MercadoCarros() {
    CG::g_str_ScreenMercadoCarro_PantallaPadre = "screen_Eventos";
    screens::load_with_overlay(*this, g_objLoading, "screen_MercadoCarro");
}
