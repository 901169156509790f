/*
 * Drives the screen that offers body kits for the selected car. An option button turns a slot
 * number into a kit code, the code into a catalogue row, and leaves code, name and amount in
 * members that the preview and the purchase read later, so nothing can be bought before an option
 * has run. The car row, the model handle and the transition flag are static and outlive the screen
 * object; on_create sets all three again. A handler asks for a transition by raising the flag, and
 * the next update plays it once.
 */
#include "frontend/body_kit/cls_Menu_KitCarroceriaCarro.h"

#include "platform/engine.h"
#include "rules/cls_LogicaNegocio.h"

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
using Kind = cls_LogicaNegocio::enum_CmdBusquedaTipoProducto;
using garage::show;

namespace {

// A slot missing from the table reads as "-", the code that stands for no kit, so callers treat
// both cases alike. find() is used because at() would throw here and operator[] cannot be called
// on a const table.
std::string slot(const cls_GeneralDataModel::SlotTable& slots, int n) {
    const auto it = slots.find(n);
    return it == slots.end() ? std::string("-") : it->second.str();
}

// An unknown code yields a default row, which lets callers read fields without a check. The search
// result is a local copy, so its first row can be moved out.
cls_GeneralDataModel::cls_Carro kit_row(const std::string& code) {
    auto kits = cls_LogicaNegocio::mtd_Obtener_KitCarroceria(code, Cmd::ID);
    return kits.empty() ? cls_GeneralDataModel::cls_Carro{} : std::move(kits.front());
}

}  // namespace

// The strings are the names the scene's design refers to. A member may be renamed freely, but
// changing its string cuts the link to the scene.
void cls_Menu_KitCarroceriaCarro::bindings(platform::Bindings<cls_Menu_KitCarroceriaCarro>& b) {
    using C = cls_Menu_KitCarroceriaCarro;
    b.field("g_btnOpcion01", &C::g_btnOpcion01)
        .field("g_btnOpcion02", &C::g_btnOpcion02)
        .field("g_btnOpcion03", &C::g_btnOpcion03)
        .field("g_btnOpcion04", &C::g_btnOpcion04)
        .field("g_btnOpcion05", &C::g_btnOpcion05)
        .field("g_btnOpcion06", &C::g_btnOpcion06)
        .field("g_pnl_ConfigShow", &C::g_pnl_ConfigShow)
        .field("g_lbl_Precio", &C::g_lbl_Precio)
        .field("g_btn_Instalar", &C::g_btn_Instalar)
        .field("g_pnl_ComprarSiNo", &C::g_pnl_ComprarSiNo)
        .field("g_pnl_SinDineroSuficiente", &C::g_pnl_SinDineroSuficiente)
        .field("car_name", &C::car_name)
        .field("money", &C::money)
        .field("experience", &C::experience)
        .field("detail_icon", &C::detail_icon)
        .field("detail_title", &C::detail_title)
        .field("no_kits_note", &C::no_kits_note)
        .field("actions_panel", &C::actions_panel)
        .field("loading", &C::loading)
        .field("transition_cover", &C::transition_cover)
        .field("car_marker", &C::car_marker)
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
        .operation("mtd_Boton_MenuPrincipal_Undo", &C::mtd_Boton_MenuPrincipal_Undo)
        .operation("mtd_Boton_Actions", &C::mtd_Boton_Actions)
        .operation("mtd_BotonBack", &C::mtd_BotonBack)
        .operation("mtd_Boton_Customize", &C::mtd_Boton_Customize)
        .operation("mtd_Boton_Upgrade", &C::mtd_Boton_Upgrade);
}

// Maps the 1-based option number to its button: n = 1 reads buttons[0], n = 6 reads buttons[5].
// There is no range check, so the caller must keep n within 1..6, as the loop in load_options
// does.
platform::ComponentRef<platform::Button>& cls_Menu_KitCarroceriaCarro::option(int n) {
    Ref<platform::Button>* buttons[6] = {&g_btnOpcion01, &g_btnOpcion02, &g_btnOpcion03,
                                         &g_btnOpcion04, &g_btnOpcion05, &g_btnOpcion06};
    return *buttons[n - 1];
}

void cls_Menu_KitCarroceriaCarro::build_car() {
    // The showroom model, not the drivable car: a drivable car brings its physics into a scene
    // with no ground to stand on.
    platform::SceneObject* marker = garage::object_of(*this, car_marker);
    // Both a marker and an owned car are required; otherwise the handle keeps what it held. The
    // final false says the car is the player's own, where the car viewer passes true for a lent
    // one.
    if (marker != nullptr && garage::owned_car(g_str_CodCarroSeleccionado) != nullptr) {
        cls_LogicaNegocio::mtd_CargarCarroSeleccionado_VistaCarro(g_obj_CarroSeleccionado, *marker,
                                                                  g_str_CodCarroSeleccionado, false);
    }
}

// Runs on creation and again after a purchase, because the new car row brings its own six slots.
void cls_Menu_KitCarroceriaCarro::load_options() {
    bool any_kit = false;
    for (int n = 1; n <= 6; ++n) {
        const auto kit = kit_row(slot(g_obj_DatosCarroActual.prd_kitcar, n));
        // Counted before the button is looked up, so a button absent from the scene does not
        // change whether the note appears.
        any_kit = any_kit || kit.prd_cod != "-";
        if (platform::Button* button = option(n).get()) {
            if (auto* image = button->owner().get<platform::Image>()) {
                image->picture = kit.prd_ImgPathResource;
            }
        }
    }
    show(*this, no_kits_note, !any_kit);
}

void cls_Menu_KitCarroceriaCarro::on_create() {
    g_bolMostrarPanelTransicion = true;
    g_str_CodCarroSeleccionado = cls_LogicaNegocio::mtd_UsuarioActual().prd_CodCarroSeleccionado.value_or("");
    show(*this, g_pnl_ComprarSiNo, false);
    garage::show_player_info(money, experience);
    g_str_UltCarroShow = g_str_CodCarroSeleccionado;
    // The handle is static and may still refer to a model from an earlier visit, so it is emptied
    // before build_car passes it on.
    g_obj_CarroSeleccionado = {};
    build_car();
    const auto cars = cls_LogicaNegocio::mtd_ObtenerCarros(garage::trimmed(g_str_CodCarroSeleccionado), Cmd::ID);
    // A failed search stores a default row; without it the static member would go on describing
    // the car of an earlier visit.
    g_obj_DatosCarroActual = cars.empty() ? cls_GeneralDataModel::cls_Carro{} : cars.front();
    garage::set_text(car_name, g_obj_DatosCarroActual.prd_nombre);
    load_options();
    mtd_MostrarPantallaTransicion();
    // The transition has just been played above. Leaving the flag up would make the first
    // on_update play it a second time.
    g_bolMostrarPanelTransicion = false;
}

// Requests raised between two updates collapse into one run, since the flag holds no count.
void cls_Menu_KitCarroceriaCarro::on_update() {
    if (g_bolMostrarPanelTransicion) {
        mtd_MostrarPantallaTransicion();
        g_bolMostrarPanelTransicion = false;
    }
}

void cls_Menu_KitCarroceriaCarro::mtd_MostrarPantallaTransicion() {
    transition_.play(*this, transition_cover,
                     {g_btnOpcion01, g_btnOpcion02, g_btnOpcion03, g_btnOpcion04, g_btnOpcion05, g_btnOpcion06});
}

void cls_Menu_KitCarroceriaCarro::option_button(int n) {
    const std::string name = "OPT0" + std::to_string(n);
    // Option 3 is remembered as "OPT03", so pressing it again neither reloads the preview nor
    // replays the transition.
    if (g_str_Opcion == name) {
        return;
    }
    g_str_Opcion = name;
    run_option(n);
    g_bolMostrarPanelTransicion = true;
}

// Works from the slot of the current car row to the kit's row and stores what the purchase needs.
// The selection members must be filled before preview() is called, because sellable() judges by
// them.
void cls_Menu_KitCarroceriaCarro::run_option(int n) {
    if (n < 1 || n > 6) {
        return;
    }
    show(*this, g_pnl_ConfigShow, true);
    g_str_CodProdSelect = slot(g_obj_DatosCarroActual.prd_kitcar, n);
    const auto kit = kit_row(g_str_CodProdSelect);
    g_int_PrecioProdSelect = kit.prd_Precio_BodyKit_Buy;
    g_int_PrecioIstallProdSelect = kit.prd_Precio_BodyKit_Install;
    g_str_NombreProdSelect = kit.prd_nombre;
    g_str_PrefabProdSelect = kit.prd_PrefabPathResource_Carroceria;
    garage::set_picture(detail_icon, kit.prd_ImgPathResource);
    garage::set_text(detail_title, g_str_NombreProdSelect);
    std::string caption;
    // A kit already bought for this car costs the installation price, a new one the purchase
    // price. With prices 5000 to buy and 800 to install, the amount is 5000 the first time and 800
    // afterwards.
    if (cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(g_str_CodCarroSeleccionado, g_str_CodProdSelect,
                                                           Kind::KITCARROCERIA)) {
        g_int_PrecioACobrar = g_int_PrecioIstallProdSelect;
        caption = "Install";
    } else {
        g_int_PrecioACobrar = g_int_PrecioProdSelect;
        caption = "Buy";
    }
    garage::set_text(g_lbl_Precio, garage::money_text(g_int_PrecioACobrar));
    if (platform::Button* button = g_btn_Instalar.get()) {
        if (platform::SceneObject* text = button->owner().find_child("Text")) {
            if (auto* label = text->get<platform::TextLabel>()) {
                label->set_text(caption);
            }
        }
        // The placeholder row is named "N/A", so its button is hidden. The handlers still ask
        // sellable() themselves and do not depend on the button being out of reach.
        button->owner().set_active(g_str_NombreProdSelect != "N/A");
    }
    preview();
}

// The common gate for preview, offer and purchase. Both strings are empty until an option has run,
// which counts as not sellable; trimming makes a padded "-" or "N/A" match the placeholder too.
bool cls_Menu_KitCarroceriaCarro::sellable() const {
    const std::string code = garage::trimmed(g_str_CodProdSelect);
    const std::string name = garage::trimmed(g_str_NombreProdSelect);
    return !code.empty() && code != "-" && !name.empty() && name != "N/A";
}

void cls_Menu_KitCarroceriaCarro::preview() {
    if (!sellable()) {
        return;
    }
    if (platform::SceneObject* marker = garage::object_of(*this, car_marker)) {
        cls_LogicaNegocio::mtd_CargarKitCarroceria(kit_preview, *marker, g_str_CodProdSelect);
    }
}

void cls_Menu_KitCarroceriaCarro::mtd_Boton_Opcion_01() { option_button(1); }
void cls_Menu_KitCarroceriaCarro::mtd_Boton_Opcion_02() { option_button(2); }
void cls_Menu_KitCarroceriaCarro::mtd_Boton_Opcion_03() { option_button(3); }
void cls_Menu_KitCarroceriaCarro::mtd_Boton_Opcion_04() { option_button(4); }
void cls_Menu_KitCarroceriaCarro::mtd_Boton_Opcion_05() { option_button(5); }
void cls_Menu_KitCarroceriaCarro::mtd_Boton_Opcion_06() { option_button(6); }

// Opens one of two windows and moves no money. The comparison is strict, so a balance of exactly
// the amount is enough: 800 against a charge of 800 leads to the confirmation.
void cls_Menu_KitCarroceriaCarro::mtd_InstallBuy() {
    if (!sellable()) {
        return;
    }
    if (cls_LogicaNegocio::mtd_UsuarioActual().prd_bolivares < g_int_PrecioACobrar) {
        show(*this, g_pnl_SinDineroSuficiente, true);
    } else {
        show(*this, g_pnl_ComprarSiNo, true);
    }
}

void cls_Menu_KitCarroceriaCarro::mtd_Aceptar_Comprar() {
    // Checked again here because this handler is bound on its own and charges at once, whatever
    // the offer window found earlier.
    if (!sellable() || cls_LogicaNegocio::mtd_UsuarioActual().prd_bolivares < g_int_PrecioACobrar) {
        show(*this, g_pnl_ComprarSiNo, false);
        return;
    }
    const std::string kit_code = g_str_CodProdSelect;
    // Widened before the minus sign, so the negation happens in 64 bits and cannot overflow for
    // any 32-bit amount.
    cls_LogicaNegocio::change_money(-static_cast<std::int64_t>(g_int_PrecioACobrar));
    // The purchase is recorded under the car it was bought for, so this has to come before the
    // selected code is replaced by the kit's.
    cls_LogicaNegocio::mtd_Guardar_ProductoComprado(g_str_CodCarroSeleccionado, kit_code, Kind::KITCARROCERIA);
    const auto cars = cls_LogicaNegocio::mtd_ObtenerCarros(kit_code, Cmd::ID);
    if (!cars.empty()) {
        // The kit is itself a car row and becomes the current one; load_options then reads its
        // slots. If the search finds nothing, the previous row stays.
        g_obj_DatosCarroActual = cars.front();
    }
    garage::set_text(car_name, g_obj_DatosCarroActual.prd_nombre);
    // From here the screen treats the kit as the selected car, and build_car below looks this code
    // up among the owned cars.
    g_str_CodCarroSeleccionado = kit_code;
    show(*this, g_pnl_ComprarSiNo, false);
    show(*this, g_pnl_ConfigShow, false);
    load_options();
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    preview();
    garage::show_player_info(money, experience);
    build_car();
    show(*this, g_pnl_ConfigShow, false);
}

void cls_Menu_KitCarroceriaCarro::mtd_Cancelar_Comprar() {
    show(*this, g_pnl_ComprarSiNo, false);
}

void cls_Menu_KitCarroceriaCarro::mtd_Cerrar_VentanaSinDineroSuficiente() {
    show(*this, g_pnl_SinDineroSuficiente, false);
}

void cls_Menu_KitCarroceriaCarro::mtd_Boton_Cerrar_PnlConfigShow() {
    show(*this, g_pnl_ConfigShow, false);
}

// Destroys the previewed kit's object, if there is one, and loads the owned car again. Selection
// and price are left as they are, and nothing is charged or refunded.
void cls_Menu_KitCarroceriaCarro::mtd_Boton_MenuPrincipal_Undo() {
    show(*this, g_pnl_ConfigShow, false);
    if (platform::SceneObject* kit = garage::object_of(*this, kit_preview)) {
        kit->destroy();
    }
    build_car();
    g_bolMostrarPanelTransicion = true;
}

void cls_Menu_KitCarroceriaCarro::mtd_Boton_Actions() {
    garage::toggle(*this, actions_panel);
}

void cls_Menu_KitCarroceriaCarro::leave_to(const std::string& scene) {
    // Shown before the load is requested, so the cover is up while the next scene comes in.
    show(*this, loading, true);
    engine().load_scene(scene);
}

void cls_Menu_KitCarroceriaCarro::mtd_BotonBack() {
    leave_to("screen_VistaCarro");
}

void cls_Menu_KitCarroceriaCarro::mtd_Boton_Customize() {
    leave_to("screen_PersonalizarCarro");
}

void cls_Menu_KitCarroceriaCarro::mtd_Boton_Upgrade() {
    leave_to("screen_ConfigurarCarro");
}
