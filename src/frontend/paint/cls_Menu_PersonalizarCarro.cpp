/*
 * Lets the player preview paints and rims on the showroom car and then pay for one. The Paint and
 * Rims buttons set g_str_CodTipoCustomize and fill the six option pictures from
 * g_obj_DatosCarroActual, so on_create must load that record first. option() then reads the mode,
 * looks up the chosen product, dresses the car and leaves the code, price and buy button state
 * behind. mtd_InstallBuy uses that state to pick a dialog, and mtd_Aceptar_Comprar checks it again
 * before charging.
 */
#include "frontend/paint/cls_Menu_PersonalizarCarro.h"

#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"
#include "rules/cls_LogicaNegocio.h"

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
using Kind = cls_LogicaNegocio::enum_CmdBusquedaTipoProducto;
using garage::show;

namespace {

// A slot number the car's table does not hold gives an empty code instead of an error.
std::string slot(const cls_GeneralDataModel::SlotTable& slots, int n) {
    const auto it = slots.find(n);
    return it == slots.end() ? std::string() : it->second.str();
}

// Ignores a null object and one without a renderer, so option() can pass on what find_child
// returns without checking it.
void put_material(platform::SceneObject* object, const std::string& material) {
    if (object == nullptr) {
        return;
    }
    if (auto* renderer = object->get<platform::MeshRenderer>()) {
        renderer->material = material;
    }
}

void place(platform::SceneObject* panel, glm::vec2 position) {
    if (panel != nullptr) {
        if (auto* rect = panel->get<platform::RectTransform>()) {
            rect->anchored_position = position;
        }
    }
}

}  // namespace

// The strings are the names by which the scene reaches fields and operations. A member can be
// renamed freely, but a changed string loses its link to the scene.
void cls_Menu_PersonalizarCarro::bindings(platform::Bindings<cls_Menu_PersonalizarCarro>& b) {
    using C = cls_Menu_PersonalizarCarro;
    b.field("g_pnl_ConfigShow", &C::g_pnl_ConfigShow)
        .field("g_lbl_Precio", &C::g_lbl_Precio)
        .field("g_btn_Instalar", &C::g_btn_Instalar)
        .field("g_pnl_ComprarSiNo", &C::g_pnl_ComprarSiNo)
        .field("g_pnl_SinDineroSuficiente", &C::g_pnl_SinDineroSuficiente)
        .field("car_name", &C::car_name)
        .field("money", &C::money)
        .field("experience", &C::experience)
        .field("submenu", &C::submenu)
        .field("submenu_title", &C::submenu_title)
        .field("detail_icon", &C::detail_icon)
        .field("detail_title", &C::detail_title)
        .field("actions_panel", &C::actions_panel)
        .field("loading", &C::loading)
        .field("transition_cover", &C::transition_cover)
        .field("car_marker", &C::car_marker);
    b.field("option_image_1", &C::option_image_1)
        .field("option_image_2", &C::option_image_2)
        .field("option_image_3", &C::option_image_3)
        .field("option_image_4", &C::option_image_4)
        .field("option_image_5", &C::option_image_5)
        .field("option_image_6", &C::option_image_6);
    b.operation("mtd_Boton_MenuPrincipal_Pintura", &C::mtd_Boton_MenuPrincipal_Pintura)
        .operation("mtd_Boton_MenuPrincipal_Rines", &C::mtd_Boton_MenuPrincipal_Rines)
        .operation("mtd_Boton_MenuPrincipal_Undo", &C::mtd_Boton_MenuPrincipal_Undo)
        .operation("mtd_Boton_Opcion_01", &C::mtd_Boton_Opcion_01)
        .operation("mtd_Boton_Opcion_02", &C::mtd_Boton_Opcion_02)
        .operation("mtd_Boton_Opcion_03", &C::mtd_Boton_Opcion_03)
        .operation("mtd_Boton_Opcion_04", &C::mtd_Boton_Opcion_04)
        .operation("mtd_Boton_Opcion_05", &C::mtd_Boton_Opcion_05)
        .operation("mtd_Boton_Opcion_06", &C::mtd_Boton_Opcion_06)
        .operation("mtd_InstallBuy", &C::mtd_InstallBuy)
        .operation("mtd_Aceptar_Comprar", &C::mtd_Aceptar_Comprar)
        .operation("mtd_Cancelar_Comprar", &C::mtd_Cancelar_Comprar)
        .operation("mtd_Cerrar_VentanaSinDineroSuficiente", &C::mtd_Cerrar_VentanaSinDineroSuficiente)
        .operation("mtd_Boton_Cerrar_PnlConfigShow", &C::mtd_Boton_Cerrar_PnlConfigShow)
        .operation("mtd_Boton_Actions", &C::mtd_Boton_Actions)
        .operation("mtd_BotonBack", &C::mtd_BotonBack)
        .operation("mtd_Boton_Upgrade", &C::mtd_Boton_Upgrade)
        .operation("mtd_Boton_KitCar", &C::mtd_Boton_KitCar);
}

// Slots count from 1 and the array from 0, so n must be 1 to 6 and is not checked here. The result
// refers to the member itself, not to a copy.
platform::ComponentRef<platform::Image>& cls_Menu_PersonalizarCarro::option_image(int n) {
    Ref<platform::Image>* images[6] = {&option_image_1, &option_image_2, &option_image_3,
                                       &option_image_4, &option_image_5, &option_image_6};
    return *images[n - 1];
}

// Builds the showroom car at the marker, or does nothing when the marker is missing or the car is
// not owned. Undo calls it again to drop a preview: option() changes materials on scene objects,
// not the owned car's record.
void cls_Menu_PersonalizarCarro::build_car() {
    platform::SceneObject* marker = garage::object_of(*this, car_marker);
    if (marker != nullptr && garage::owned_car(g_str_CodCarroSeleccionado) != nullptr) {
        cls_LogicaNegocio::mtd_CargarCarroSeleccionado_VistaCarro(g_obj_CarroSeleccionado, *marker,
                                                                  g_str_CodCarroSeleccionado, false);
    }
}

void cls_Menu_PersonalizarCarro::on_create() {
    // Set to true so that the call to mtd_Boton_MenuPrincipal_Pintura below, which toggles, leaves
    // the submenu closed. The player's first press on Paint then opens it.
    g_ShowPnlSubMenuPrincipal_Pintura = true;
    g_ShowPnlSubMenuPrincipal_Rines = false;
    g_bolMostrarPanelTransicion = true;
    g_str_CodCarroSeleccionado = cls_LogicaNegocio::mtd_UsuarioActual().prd_CodCarroSeleccionado.value_or("");
    g_str_UltCarroShow = g_str_CodCarroSeleccionado;
    show(*this, g_pnl_ComprarSiNo, false);
    garage::show_player_info(money, experience);
    // The handle is static and outlives the screen, so one left from an earlier visit is dropped
    // before the car is built.
    g_obj_CarroSeleccionado = {};
    build_car();
    const auto cars = cls_LogicaNegocio::mtd_ObtenerCarros(garage::trimmed(g_str_CodCarroSeleccionado), Cmd::ID);
    // An unknown code leaves a default car record, since front() must not be called on an empty
    // result.
    g_obj_DatosCarroActual = cars.empty() ? cls_GeneralDataModel::cls_Carro{} : cars.front();
    garage::set_text(car_name, g_obj_DatosCarroActual.prd_nombre);
    // Needs g_obj_DatosCarroActual and the flag set above: it reads the paint slots from the one
    // and toggles the other.
    mtd_Boton_MenuPrincipal_Pintura();
    mtd_MostrarPantallaTransicion();
    // The transition has just been started here, so the request is withdrawn; otherwise the first
    // on_update would play it a second time.
    g_bolMostrarPanelTransicion = false;
}

void cls_Menu_PersonalizarCarro::on_update() {
    // Picks up a request raised by Undo and clears it, so one press plays the transition once.
    if (g_bolMostrarPanelTransicion) {
        mtd_MostrarPantallaTransicion();
        g_bolMostrarPanelTransicion = false;
    }
}

void cls_Menu_PersonalizarCarro::mtd_MostrarPantallaTransicion() {
    transition_.play(*this, transition_cover, {});
}

// Works as a toggle: the flag tells whether the paint submenu is open. Because each mode clears
// the other's flag, changing mode opens the submenu instead of closing it. With paint open,
// pressing Rims shows the rims, and pressing Paint after that shows the paints again.
void cls_Menu_PersonalizarCarro::mtd_Boton_MenuPrincipal_Pintura() {
    show(*this, g_pnl_ConfigShow, false);
    g_str_CodTipoCustomize = "X";
    // Both modes share one submenu panel, so each moves it to its own height: y is -20 for paint
    // and 40 for rims.
    place(garage::object_of(*this, submenu), {-230.0f, -20.0f});
    if (g_ShowPnlSubMenuPrincipal_Pintura) {
        show(*this, submenu, false);
        g_ShowPnlSubMenuPrincipal_Pintura = false;
    } else {
        show(*this, submenu, true);
        g_ShowPnlSubMenuPrincipal_Pintura = true;
    }
    g_ShowPnlSubMenuPrincipal_Rines = false;
    garage::set_text(submenu_title, "Paint");
    for (int n = 1; n <= 6; ++n) {
        const auto paints =
            cls_LogicaNegocio::mtd_Obtener_ColoresCarro(slot(g_obj_DatosCarroActual.prd_colores, n), Cmd::ID);
        garage::set_picture(option_image(n), garage::trimmed(paints.front().prd_ImgPathResource));
    }
}

// The rims twin of the paint button, with the same toggle. Any value of g_str_CodTipoCustomize
// other than "X" makes option() take the rims branch.
void cls_Menu_PersonalizarCarro::mtd_Boton_MenuPrincipal_Rines() {
    show(*this, g_pnl_ConfigShow, false);
    g_str_CodTipoCustomize = "Y";
    place(garage::object_of(*this, submenu), {-230.0f, 40.0f});
    if (g_ShowPnlSubMenuPrincipal_Rines) {
        show(*this, submenu, false);
        g_ShowPnlSubMenuPrincipal_Rines = false;
    } else {
        show(*this, submenu, true);
        g_ShowPnlSubMenuPrincipal_Rines = true;
    }
    g_ShowPnlSubMenuPrincipal_Pintura = false;
    garage::set_text(submenu_title, "Rims");
    for (int n = 1; n <= 6; ++n) {
        const auto rims =
            cls_LogicaNegocio::mtd_Obtener_RinesCarro(slot(g_obj_DatosCarroActual.prd_rines, n), Cmd::ID);
        garage::set_picture(option_image(n), rims.front().prd_ImgPathResource);
    }
}

void cls_Menu_PersonalizarCarro::mtd_Boton_MenuPrincipal_Undo() {
    show(*this, g_pnl_ConfigShow, false);
    build_car();
    // Leaves the transition to the next on_update instead of playing it inside the button call.
    g_bolMostrarPanelTransicion = true;
}

// The caption sits on a child object of the button. If the button, the child or its label is
// missing, the text is left alone.
void cls_Menu_PersonalizarCarro::set_caption(const std::string& caption) {
    if (platform::Button* button = g_btn_Instalar.get()) {
        if (platform::SceneObject* text = button->owner().find_child("Text")) {
            if (auto* label = text->get<platform::TextLabel>()) {
                label->set_text(caption);
            }
        }
    }
}

// The button's active state is also the permission to buy. purchase_open() reads it, so hiding the
// button here blocks both mtd_InstallBuy and the final charge.
void cls_Menu_PersonalizarCarro::show_buy(bool shown) {
    if (platform::Button* button = g_btn_Instalar.get()) {
        button->owner().set_active(shown);
    }
}

// Selects product n of the current mode: it fills the detail panel, sets what a purchase would
// cost, decides whether one is possible, and puts the material on the car. Numbers outside 1 to 6
// change nothing.
void cls_Menu_PersonalizarCarro::option(int n) {
    if (n < 1 || n > 6) {
        return;
    }
    show(*this, g_pnl_ConfigShow, true);
    // mtd_Aceptar_Comprar reads the number back from the last character, which works because n has
    // a single digit: option 4 gives "OPT04", and '4' - '0' is 4 again.
    g_str_SubOpcion = "OPT0" + std::to_string(n);
    platform::SceneObject* car = garage::object_of(*this, g_obj_CarroSeleccionado);
    // Without a car or a body the texts, price and button are still set; just the preview is
    // skipped.
    platform::SceneObject* body = car == nullptr ? nullptr : car->find_child("body");
    if (g_str_CodTipoCustomize == "X") {
        g_str_CodProdSelect = slot(g_obj_DatosCarroActual.prd_colores, n);
        const auto paint = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(g_str_CodProdSelect, Cmd::ID).front();
        g_int_PrecioProdSelect = paint.prd_Precio;
        g_str_NombreProdSelect = paint.prd_Nombre;
        g_str_MaterialProdSelect = paint.prd_MaterialPathResource_Body;
        garage::set_picture(detail_icon, paint.prd_ImgPathResource);
        garage::set_text(detail_title, g_str_NombreProdSelect);
        garage::set_text(g_lbl_Precio, garage::money_text(g_int_PrecioProdSelect));
        g_int_PrecioACobrar = g_int_PrecioProdSelect;
        // "N/A" marks an empty slot, which cannot be bought. This has to come before the ownership
        // check, which may hide the button again.
        show_buy(g_str_NombreProdSelect != "N/A");
        // A paint reported as bought shows a price of 0 and no button. g_int_PrecioACobrar still
        // holds the full price, so it is the hidden button that prevents a charge.
        if (cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(g_str_CodCarroSeleccionado, g_str_CodProdSelect,
                                                               Kind::COLOR)) {
            show_buy(false);
            garage::set_text(g_lbl_Precio, garage::money_text(0));
        } else {
            set_caption("Paint");
        }
        const std::string name = garage::trimmed(g_str_NombreProdSelect);
        // Blank and "N/A" products are not previewed, so the body keeps the material it has.
        if (!name.empty() && name != "N/A") {
            put_material(body, g_str_MaterialProdSelect);
        }
    } else {
        g_str_CodProdSelect = slot(g_obj_DatosCarroActual.prd_rines, n);
        const auto rim = cls_LogicaNegocio::mtd_Obtener_RinesCarro(g_str_CodProdSelect, Cmd::ID).front();
        g_int_PrecioProdSelect = rim.prd_Precio;
        g_int_PrecioIstallProdSelect = rim.prd_Instalacion;
        g_str_NombreProdSelect = rim.prd_Nombre;
        g_str_MaterialProdSelect = rim.prd_MaterialPathResource_Rims;
        garage::set_picture(detail_icon, rim.prd_ImgPathResource);
        garage::set_text(detail_title, g_str_NombreProdSelect);
        // A rim bought earlier costs its installation price, a new one its product price without
        // installation added. With a price of 500 and an installation of 50, the first purchase
        // takes 500 and a later refit 50.
        if (cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(g_str_CodCarroSeleccionado, g_str_CodProdSelect,
                                                               Kind::RINES)) {
            g_int_PrecioACobrar = g_int_PrecioIstallProdSelect;
            set_caption("Install");
        } else {
            g_int_PrecioACobrar = g_int_PrecioProdSelect;
            set_caption("Buy");
        }
        garage::set_text(g_lbl_Precio, garage::money_text(g_int_PrecioACobrar));
        show_buy(g_str_NombreProdSelect != "N/A");
        const auto* owned = garage::owned_car(g_str_CodCarroSeleccionado);
        // The rim already on the car can be neither bought nor refitted. This must follow the
        // show_buy call above, which would otherwise bring the button back.
        if (owned != nullptr && owned->prd_cod_rin_actual == g_str_CodProdSelect) {
            show_buy(false);
            garage::set_text(g_lbl_Precio, garage::money_text(0));
        }
        const std::string name = garage::trimmed(g_str_NombreProdSelect);
        if (!name.empty() && name != "N/A" && body != nullptr) {
            // The four rims are children of the body, and each tyre is a child of its rim. A wheel
            // that is not found is passed over and the others are still dressed.
            for (const char* wheel : {"rim_1", "rim_2", "rim_3", "rim_4"}) {
                platform::SceneObject* rim_object = body->find_child(wheel);
                put_material(rim_object, g_str_MaterialProdSelect);
                // The build dresses the tyre with the rim's material too; the preview shows the same.
                put_material(rim_object == nullptr ? nullptr : rim_object->find_child("tire"), g_str_MaterialProdSelect);
            }
        }
    }
}

void cls_Menu_PersonalizarCarro::mtd_Boton_Opcion_01() { option(1); }
void cls_Menu_PersonalizarCarro::mtd_Boton_Opcion_02() { option(2); }
void cls_Menu_PersonalizarCarro::mtd_Boton_Opcion_03() { option(3); }
void cls_Menu_PersonalizarCarro::mtd_Boton_Opcion_04() { option(4); }
void cls_Menu_PersonalizarCarro::mtd_Boton_Opcion_05() { option(5); }
void cls_Menu_PersonalizarCarro::mtd_Boton_Opcion_06() { option(6); }

// The code is empty until option() has run, so a button that is visible when the scene opens does
// not yet count as an offer.
bool cls_Menu_PersonalizarCarro::purchase_open() const {
    const platform::Button* button = g_btn_Instalar.get();
    return button != nullptr && button->owner().active_self() && !g_str_CodProdSelect.empty();
}

// Opens a dialog and charges nothing; the payment is made in mtd_Aceptar_Comprar.
void cls_Menu_PersonalizarCarro::mtd_InstallBuy() {
    if (!purchase_open()) {
        return;  // the current paint or rim, or a placeholder: nothing to sell
    }
    // A balance equal to the price is enough: 500 coins for a price of 500 leads to the
    // confirmation.
    if (cls_LogicaNegocio::mtd_UsuarioActual().prd_bolivares < g_int_PrecioACobrar) {
        show(*this, g_pnl_SinDineroSuficiente, true);
    } else {
        show(*this, g_pnl_ComprarSiNo, true);
    }
}

// Repeats the checks of mtd_InstallBuy, so the charge does not depend on how the dialog came to be
// open. If they fail, the dialog closes and nothing is paid.
void cls_Menu_PersonalizarCarro::mtd_Aceptar_Comprar() {
    if (!purchase_open() || cls_LogicaNegocio::mtd_UsuarioActual().prd_bolivares < g_int_PrecioACobrar) {
        show(*this, g_pnl_ComprarSiNo, false);
        return;
    }
    // The price is widened to 64 bits before it is negated; a price of 500 becomes a change of
    // -500.
    cls_LogicaNegocio::change_money(-static_cast<std::int64_t>(g_int_PrecioACobrar));
    // The kind must match the mode the code was chosen in, as the code alone does not say whether
    // it is a paint or a rim.
    cls_LogicaNegocio::mtd_Guardar_ProductoComprado(g_str_CodCarroSeleccionado, g_str_CodProdSelect,
                                                    g_str_CodTipoCustomize == "X" ? Kind::COLOR : Kind::RINES);
    show(*this, g_pnl_ComprarSiNo, false);
    // Selects the same option again so that button, price and caption follow the recorded
    // purchase. back() has a character to read because option() sets g_str_SubOpcion before the
    // product code that purchase_open() requires.
    option(g_str_SubOpcion.back() - '0');
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    garage::show_player_info(money, experience);
    // Has to come after option(), which opens this panel.
    show(*this, g_pnl_ConfigShow, false);
}

// The selection and the preview stay, so the buy button can open the dialog again.
void cls_Menu_PersonalizarCarro::mtd_Cancelar_Comprar() {
    show(*this, g_pnl_ComprarSiNo, false);
}

void cls_Menu_PersonalizarCarro::mtd_Cerrar_VentanaSinDineroSuficiente() {
    show(*this, g_pnl_SinDineroSuficiente, false);
}

// Closes the details but leaves the previewed material on the car; Undo is what rebuilds it.
void cls_Menu_PersonalizarCarro::mtd_Boton_Cerrar_PnlConfigShow() {
    show(*this, g_pnl_ConfigShow, false);
}

void cls_Menu_PersonalizarCarro::mtd_Boton_Actions() {
    garage::toggle(*this, actions_panel);
}

// Shared by the three exit buttons, so that the loading panel is switched on before the new scene
// is requested.
void cls_Menu_PersonalizarCarro::leave_to(const std::string& scene) {
    show(*this, loading, true);
    engine().load_scene(scene);
}

void cls_Menu_PersonalizarCarro::mtd_BotonBack() {
    leave_to("screen_VistaCarro");
}

void cls_Menu_PersonalizarCarro::mtd_Boton_Upgrade() {
    leave_to("screen_ConfigurarCarro");
}

void cls_Menu_PersonalizarCarro::mtd_Boton_KitCar() {
    leave_to("screen_KitCarrroceriaCarro");
}
