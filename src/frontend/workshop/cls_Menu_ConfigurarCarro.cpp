/*
 * Sells upgrade parts for the selected car and shows how far its power and acceleration have come.
 * A track button calls open_track, an option button calls open_part, and that stores the chosen
 * part and its price in the g_..._ProdSelect fields. mtd_Instalar and mtd_Aceptar_Comprar work
 * from those fields, so a part has to be opened before it can be bought. A purchase changes the
 * player's profile in three places, money, purchase list and the car's stage, after which the
 * panel, bars and money labels are drawn again from it.
 */
#include "frontend/workshop/cls_Menu_ConfigurarCarro.h"

#include <array>

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "rules/cls_LogicaNegocio.h"

using cls_GeneralDataModel::cls_Jugador_UpgradesCustomizes_Comprados;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
using garage::show;

namespace {

// Three rules hold this table together. Both tracks need numbers 1 to 3, because open_track uses
// the result of part() without a null check. A prerequisite is the code of the row before it in
// the same track, or empty for the first. The last character of a code equals its number, which
// mtd_Aceptar_Comprar relies on to reopen the part.
constexpr std::array<cls_Menu_ConfigurarCarro::Part, 6> kParts{{
    {"A", 1, "A01", "Exhaust pipe", "P1", "Images/Mejoras/img_mejoras_TuboEscape", ""},
    {"A", 2, "A02", "Air filter", "P2", "Images/Mejoras/img_mejoras_FiltroAire", "A01"},
    {"A", 3, "A03", "Valves", "P3", "Images/Mejoras/img_mejoras_Valvulas", "A02"},
    {"C", 1, "C01", "Clutch", "A1", "Images/Mejoras/img_mejoras_Embrague", ""},
    {"C", 2, "C02", "Differential", "A2", "Images/Mejoras/img_mejoras_Diferencial", "C01"},
    {"C", 3, "C03", "Gearbox", "A3", "Images/Mejoras/img_mejoras_CajaDeCambio", "C02"},
}};

constexpr const char* kInstalledPicture = "Images/Fondos/img_fondo_barras_01";

}  // namespace

// The pointer leads into the constant table, so callers may keep it and must not free it.
const cls_Menu_ConfigurarCarro::Part* cls_Menu_ConfigurarCarro::part(std::string_view track, int number) {
    for (const Part& p : kParts) {
        if (p.track == track && p.number == number) {
            return &p;
        }
    }
    return nullptr;
}

// The track picks the group of price columns and the number picks the column: C02 reads
// prd_Precio_Aceleracion_02, A03 reads prd_Precio_Potencia_03. The car code is trimmed for the
// catalogue search, and a car without a row gives 0. Numbers other than 1 and 2 fall to the third
// column, so the part should come from kParts.
std::int32_t cls_Menu_ConfigurarCarro::part_price(std::string_view car_code, const Part& p) {
    const auto cars = cls_LogicaNegocio::mtd_ObtenerCarros(garage::trimmed(car_code), Cmd::ID);
    if (cars.empty()) {
        return 0;
    }
    const auto& row = cars.front();
    const bool power = p.track == "A";
    switch (p.number) {
        case 1: return power ? row.prd_Precio_Potencia_01 : row.prd_Precio_Aceleracion_01;
        case 2: return power ? row.prd_Precio_Potencia_02 : row.prd_Precio_Aceleracion_02;
        default: return power ? row.prd_Precio_Potencia_03 : row.prd_Precio_Aceleracion_03;
    }
}

// A profile without a purchase list counts as nothing bought. Car and part must match in the same
// record, so a part bought for one car does not count for another.
bool cls_Menu_ConfigurarCarro::part_bought(std::string_view car_code, std::string_view part_code) {
    const auto& bought = cls_LogicaNegocio::mtd_UsuarioActual().prd_UpgCusComprados;
    if (!bought) {
        return false;
    }
    for (const auto& record : *bought) {
        if (record.prd_cod_carro == car_code && record.prd_cod_Productos_UpgradeCustomize == part_code) {
            return true;
        }
    }
    return false;
}

void cls_Menu_ConfigurarCarro::bindings(platform::Bindings<cls_Menu_ConfigurarCarro>& b) {
    using C = cls_Menu_ConfigurarCarro;
    // The strings are the names the scene uses and may differ from the member: "part_price" is
    // bound to part_price_label, because part_price is already the static price function.
    b.field("g_pnl_ConfigShow", &C::g_pnl_ConfigShow)
        .field("g_btn_BotonCompra", &C::g_btn_BotonCompra)
        .field("g_lbl_ItemInstalado", &C::g_lbl_ItemInstalado)
        .field("g_pnl_ComprarSiNo", &C::g_pnl_ComprarSiNo)
        .field("g_pnl_SinDineroSuficiente", &C::g_pnl_SinDineroSuficiente)
        .field("g_pnl_DebesComprarItemAnterior", &C::g_pnl_DebesComprarItemAnterior)
        .field("car_name", &C::car_name)
        .field("money", &C::money)
        .field("experience", &C::experience)
        .field("submenu_title", &C::submenu_title)
        .field("part_title", &C::part_title)
        .field("part_price", &C::part_price_label)
        .field("track_value", &C::track_value)
        .field("top_speed_value", &C::top_speed_value)
        .field("submenu", &C::submenu)
        .field("option_image_1", &C::option_image_1)
        .field("option_image_2", &C::option_image_2)
        .field("option_image_3", &C::option_image_3)
        .field("part_icon", &C::part_icon)
        .field("part_picture", &C::part_picture)
        .field("track_bar", &C::track_bar)
        .field("top_speed_bar", &C::top_speed_bar)
        .field("track_bar_title", &C::track_bar_title)
        .field("actions_panel", &C::actions_panel)
        .field("loading", &C::loading)
        .field("transition_cover", &C::transition_cover)
        .field("car_marker", &C::car_marker)
        .operation("mtd_Boton_MenuPrincipal_Potencia", &C::mtd_Boton_MenuPrincipal_Potencia)
        .operation("mtd_Boton_MenuPrincipal_Aceleracion", &C::mtd_Boton_MenuPrincipal_Aceleracion)
        .operation("mtd_Boton_SubMenu_Opcion01", &C::mtd_Boton_SubMenu_Opcion01)
        .operation("mtd_Boton_SubMenu_Opcion02", &C::mtd_Boton_SubMenu_Opcion02)
        .operation("mtd_Boton_SubMenu_Opcion03", &C::mtd_Boton_SubMenu_Opcion03)
        .operation("mtd_Instalar", &C::mtd_Instalar)
        .operation("mtd_Aceptar_Comprar", &C::mtd_Aceptar_Comprar)
        .operation("mtd_Cancelar_Comprar", &C::mtd_Cancelar_Comprar)
        .operation("mtd_Cerrar_VentanaSinDineroSuficiente", &C::mtd_Cerrar_VentanaSinDineroSuficiente)
        .operation("mtd_Cerrar_DebesComprarItemAnterior", &C::mtd_Cerrar_DebesComprarItemAnterior)
        .operation("mtd_Boton_Cerrar_PnlConfigShow", &C::mtd_Boton_Cerrar_PnlConfigShow)
        .operation("mtd_Boton_Actions", &C::mtd_Boton_Actions)
        .operation("mtd_BotonBack", &C::mtd_BotonBack)
        .operation("mtd_Boton_Customize", &C::mtd_Boton_Customize)
        .operation("mtd_Boton_KitCar", &C::mtd_Boton_KitCar);
}

void cls_Menu_ConfigurarCarro::on_create() {
    g_bolMostrarPanelTransicion = true;
    // These flags are static and outlive the scene, so a submenu left open on the last visit would
    // make the first press now hide it instead of showing it.
    g_ShowPnlSubMenuPrincipal_Poder = false;
    g_ShowPnlSubMenuPrincipal_Aceleracion = false;
    g_ShowPnlSubMenuPrincipal_Manejabilidad = false;
    // Read before the rest, since the showroom car, the name label, the prices and the bars all
    // look the car up by this code.
    g_str_CodCarroSeleccionado = cls_LogicaNegocio::mtd_UsuarioActual().prd_CodCarroSeleccionado.value_or("");
    g_str_UltCarroShow = g_str_CodCarroSeleccionado;
    show(*this, g_pnl_ComprarSiNo, false);
    garage::show_player_info(money, experience);
    // The model is loaded only when the scene supplies a marker to place it at and the player owns
    // the selected car.
    if (platform::SceneObject* marker = garage::object_of(*this, car_marker);
        marker != nullptr && garage::owned_car(g_str_CodCarroSeleccionado) != nullptr) {
        cls_LogicaNegocio::mtd_CargarCarroSeleccionado_VistaCarro(car, *marker, g_str_CodCarroSeleccionado, false);
    }
    const auto cars = cls_LogicaNegocio::mtd_ObtenerCarros(garage::trimmed(g_str_CodCarroSeleccionado), Cmd::ID);
    if (!cars.empty()) {
        garage::set_text(car_name, cars.front().prd_nombre);
    }
    // The title must follow the same test as mtd_CargarValores_BarrasPorcentuales, or the bar
    // would show one track under the other's name. On a fresh screen the track is "A", so it reads
    // Power.
    garage::set_text(track_bar_title, g_str_CodTipoUpgradeCustomize == "C" ? "Acceleration" : "Power");
    mtd_CargarValores_BarrasPorcentuales();
    mtd_MostrarPantallaTransicion();
    g_bolMostrarPanelTransicion = false;
}

void cls_Menu_ConfigurarCarro::mtd_MostrarPantallaTransicion() {
    transition_.play(*this, transition_cover, {});
}

// Both tracks share one submenu panel, which is moved, retitled and given the pictures of the
// track pressed. Pressing the open track again hides it; pressing the other keeps it visible. With
// Power open, a press on Acceleration finds its own flag false, shows the panel beside that
// button, sets the flag and clears the Power one. Another press on Acceleration then hides the
// panel.
void cls_Menu_ConfigurarCarro::open_track(const std::string& track) {
    const bool power = track == "A";
    g_str_CodTipoUpgradeCustomize = track;
    if (platform::SceneObject* panel = garage::object_of(*this, submenu)) {
        if (auto* rect = panel->get<platform::RectTransform>()) {
            // Beside the track's own button (the canvas grows downwards).
            rect->anchored_position = power ? glm::vec2(-250.0f, -91.59996f) : glm::vec2(-250.0f, 27.3f);
        }
    }
    // A reference, so the assignments below change the static flag itself and the next press sees
    // them.
    bool& flag = power ? g_ShowPnlSubMenuPrincipal_Poder : g_ShowPnlSubMenuPrincipal_Aceleracion;
    if (flag) {
        show(*this, submenu, false);
        flag = false;
    } else {
        show(*this, submenu, true);
        flag = true;
    }
    (power ? g_ShowPnlSubMenuPrincipal_Aceleracion : g_ShowPnlSubMenuPrincipal_Poder) = false;
    g_ShowPnlSubMenuPrincipal_Manejabilidad = false;
    garage::set_text(submenu_title, power ? "Power" : "Acceleration");
    garage::set_text(track_bar_title, power ? "Power" : "Acceleration");
    const Ref<platform::Image>* images[] = {&option_image_1, &option_image_2, &option_image_3};
    for (int n = 1; n <= 3; ++n) {
        // part() finds a row for "A" and "C" with n from 1 to 3. A new track needs its three rows
        // in kParts first, since a null result would be dereferenced here.
        garage::set_picture(*images[n - 1], std::string(part(track, n)->picture));
    }
    // The bar shows the current track, so it is refreshed after g_str_CodTipoUpgradeCustomize has
    // changed, even when the press closed the submenu.
    mtd_CargarValores_BarrasPorcentuales();
}

void cls_Menu_ConfigurarCarro::mtd_Boton_MenuPrincipal_Potencia() {
    open_track("A");
}

void cls_Menu_ConfigurarCarro::mtd_Boton_MenuPrincipal_Aceleracion() {
    open_track("C");
}

// Makes a part the current selection and shows it in one of three ways: locked behind its
// prerequisite, already installed, or for sale at its price. It also serves as the redraw after a
// purchase. It works on the track set by the last open_track, so option 2 means A02 or C02
// depending on that.
void cls_Menu_ConfigurarCarro::open_part(int number) {
    const Part* p = part(g_str_CodTipoUpgradeCustomize, number);
    if (p == nullptr) {
        return;
    }
    show(*this, g_pnl_ConfigShow, true);
    g_str_CodProdSelect = std::string(p->code);
    g_str_NombreProdSelect = std::string(p->name);
    g_str_ValorMejoraProdSelect = std::string(p->value);
    garage::set_picture(part_icon, std::string(p->picture));
    garage::set_text(part_title, g_str_NombreProdSelect);
    g_int_PrecioProdSelect = part_price(g_str_CodCarroSeleccionado, *p);
    // Parts are sold in order: asking for C02 without C01 closes the part panel and shows the
    // notice instead. The first part of a track has an empty prerequisite and skips the test.
    if (!p->prerequisite.empty() && !part_bought(g_str_CodCarroSeleccionado, p->prerequisite)) {
        show(*this, g_pnl_ConfigShow, false);
        show(*this, g_pnl_DebesComprarItemAnterior, true);
        return;
    }
    platform::Button* buy = g_btn_BotonCompra.get();
    if (part_bought(g_str_CodCarroSeleccionado, p->code)) {
        garage::set_picture(part_picture, kInstalledPicture);
        garage::set_text(part_price_label, "");
        if (buy != nullptr) {
            // One button serves all the parts, so whatever this branch turns off the other must
            // turn on again, or a part for sale would appear without its button after an installed
            // one.
            buy->owner().set_active(false);
            buy->interactable = false;
        }
        show(*this, g_lbl_ItemInstalado, true);
    } else {
        garage::set_picture(part_picture, std::string(p->picture));
        garage::set_text(part_price_label, garage::money_text(g_int_PrecioProdSelect));
        if (buy != nullptr) {
            buy->owner().set_active(true);
            buy->interactable = true;
        }
        show(*this, g_lbl_ItemInstalado, false);
    }
}

void cls_Menu_ConfigurarCarro::mtd_Boton_SubMenu_Opcion01() {
    open_part(1);
}

void cls_Menu_ConfigurarCarro::mtd_Boton_SubMenu_Opcion02() {
    open_part(2);
}

void cls_Menu_ConfigurarCarro::mtd_Boton_SubMenu_Opcion03() {
    open_part(3);
}

// Takes no money, but chooses which window opens next. Having exactly the price is enough: with
// 500 coins a part at 500 gets the confirmation, at 501 the notice about too little money.
void cls_Menu_ConfigurarCarro::mtd_Instalar() {
    if (g_str_CodProdSelect.empty() || part_bought(g_str_CodCarroSeleccionado, g_str_CodProdSelect)) {
        return;  // nothing open, or bought already: a part is sold once per car
    }
    if (cls_LogicaNegocio::mtd_UsuarioActual().prd_bolivares < g_int_PrecioProdSelect) {
        show(*this, g_pnl_SinDineroSuficiente, true);
    } else {
        show(*this, g_pnl_ComprarSiNo, true);
    }
}

void cls_Menu_ConfigurarCarro::mtd_Aceptar_Comprar() {
    auto& profile = cls_LogicaNegocio::mtd_UsuarioActual();
    // The confirm window is the only way here; still, never charge for a part twice or on credit.
    if (g_str_CodProdSelect.empty() || part_bought(g_str_CodCarroSeleccionado, g_str_CodProdSelect) ||
        profile.prd_bolivares < g_int_PrecioProdSelect) {
        show(*this, g_pnl_ComprarSiNo, false);
        return;
    }
    // Both lists are optional in the profile and are created here, because the code below
    // dereferences them. An empty car list simply gives the loop nothing to raise.
    if (!profile.prd_UpgCusComprados) {
        profile.prd_UpgCusComprados.emplace();
    }
    if (!profile.prd_VehiculosObtenidos) {
        profile.prd_VehiculosObtenidos.emplace();
    }
    // Widened to 64 bits before the minus sign, so the negation cannot overflow.
    cls_LogicaNegocio::change_money(-static_cast<std::int64_t>(g_int_PrecioProdSelect));
    cls_Jugador_UpgradesCustomizes_Comprados record;
    record.prd_cod_carro = g_str_CodCarroSeleccionado;
    record.prd_cod_Tipo_UpgradeCustomize = g_str_CodTipoUpgradeCustomize;
    record.prd_cod_Productos_UpgradeCustomize = g_str_CodProdSelect;
    record.prd_valor_upgrade = g_str_ValorMejoraProdSelect;
    profile.prd_UpgCusComprados->push_back(std::move(record));
    const bool power = g_str_CodTipoUpgradeCustomize == "A";
    for (auto& owned : *profile.prd_VehiculosObtenidos) {
        if (owned.prd_cod_carro == g_str_CodCarroSeleccionado) {
            // A reference into the profile, so the new stage is stored on the car itself. The bars
            // read this stage, while part_bought reads the purchase list; the two have to move
            // together.
            auto& stage = power ? owned.prd_conf_potencia : owned.prd_conf_aceleracion;
            stage = garage::next_stage(stage);
        }
    }
    // Called after money, record and stage have all changed, so that it works on the finished
    // purchase and not on half of it.
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    // The digit that ends the code is the option number: for "A02", '2' - '0' gives 2. The record
    // is already in the list, so open_part now takes its installed branch. It also shows the part
    // panel, which is why that panel is hidden last.
    open_part(g_str_CodProdSelect.back() - '0');
    mtd_CargarValores_BarrasPorcentuales();
    show(*this, g_pnl_ComprarSiNo, false);
    garage::show_player_info(money, experience);
    show(*this, g_pnl_ConfigShow, false);
}

void cls_Menu_ConfigurarCarro::mtd_Cancelar_Comprar() {
    show(*this, g_pnl_ComprarSiNo, false);
}

void cls_Menu_ConfigurarCarro::mtd_Cerrar_VentanaSinDineroSuficiente() {
    show(*this, g_pnl_SinDineroSuficiente, false);
}

void cls_Menu_ConfigurarCarro::mtd_Cerrar_DebesComprarItemAnterior() {
    show(*this, g_pnl_DebesComprarItemAnterior, false);
}

void cls_Menu_ConfigurarCarro::mtd_Boton_Cerrar_PnlConfigShow() {
    show(*this, g_pnl_ConfigShow, false);
}

void cls_Menu_ConfigurarCarro::mtd_Boton_Actions() {
    garage::toggle(*this, actions_panel);
}

// The rules give percentages from 0 to 100 while the bars and percent_text are handed fractions,
// hence the division: 45 becomes 0.45. The first bar follows the current track, and the top speed
// bar combines both values whichever track is open. Without an owned car the bars and texts stay
// as they are.
void cls_Menu_ConfigurarCarro::mtd_CargarValores_BarrasPorcentuales() {
    const auto* owned = garage::owned_car(g_str_CodCarroSeleccionado);
    if (owned == nullptr) {
        return;
    }
    const float power = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajePotencia(
        g_str_CodCarroSeleccionado, owned->prd_conf_potencia.value_or(""));
    const float acceleration = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajeAceleracion(
        g_str_CodCarroSeleccionado, owned->prd_conf_aceleracion.value_or(""));
    // Acceleration goes first and power second, the reverse of the order they are read in above.
    const float mean = cls_LogicaNegocio::mtd_Obtener_TopSpeed_Porcentual(acceleration, power);
    const float track = g_str_CodTipoUpgradeCustomize == "C" ? acceleration : power;
    garage::set_bar(track_bar, track / 100.0f);
    garage::set_text(track_value, garage::percent_text(track / 100.0f));
    garage::set_bar(top_speed_bar, mean / 100.0f);
    garage::set_text(top_speed_value, garage::percent_text(mean / 100.0f));
}

// The common way out for the Back, Customize and KitCar buttons; the loading object is shown
// before the scene is requested, so the player sees the press was taken.
void cls_Menu_ConfigurarCarro::leave_to(const std::string& scene) {
    show(*this, loading, true);
    engine().load_scene(scene);
}

void cls_Menu_ConfigurarCarro::mtd_BotonBack() {
    leave_to("screen_VistaCarro");
}

void cls_Menu_ConfigurarCarro::mtd_Boton_Customize() {
    leave_to("screen_PersonalizarCarro");
}

void cls_Menu_ConfigurarCarro::mtd_Boton_KitCar() {
    leave_to("screen_KitCarrroceriaCarro");
}
