/*
 * Lets the player page through the cars for sale and buy one. on_create fills a static list, and
 * show_position is the single way to move within it: it copies the chosen car into
 * g_objUltCarroShow, loads its model and refreshes the labels and bars. Buying takes two steps
 * that both work on that copy: mtd_Boton_Comprar picks the panel to open, and
 * mtd_Boton_AceptarCompra checks again, changes the profile, saves and leaves for the car viewer.
 * The list, position and shown car are static and outlive the screen, so on_create sets them up
 * afresh before they are used.
 */
#include "frontend/market/cls_Menu_MercadoCarro.h"

#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos;
using cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras;
using cls_GeneralDataModel::enum_TipoClaseVehiculo;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
using garage::show;

namespace {

// Uses slot 1 as the starting choice of colour or rim; a table without that slot gives an empty
// string.
std::string slot_one(const cls_GeneralDataModel::SlotTable& slots) {
    const auto it = slots.find(1);
    return it == slots.end() ? std::string() : it->second.str();
}

}  // namespace

// The scene finds fields and button operations by these strings, so they must stay in step with
// the names it uses.
void cls_Menu_MercadoCarro::bindings(platform::Bindings<cls_Menu_MercadoCarro>& b) {
    using C = cls_Menu_MercadoCarro;
    b.field("g_txt_SelectedCar", &C::g_txt_SelectedCar)
        .field("g_txt_PrecioVehiculo", &C::g_txt_PrecioVehiculo)
        .field("g_txt_CategoriaVehiculo", &C::g_txt_CategoriaVehiculo)
        .field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_obj_PosicionCarroShow", &C::g_obj_PosicionCarroShow)
        .field("g_scrollbarTopSpeed", &C::g_scrollbarTopSpeed)
        .field("g_scrollbarAcceleration", &C::g_scrollbarAcceleration)
        .field("g_scrollbarPower", &C::g_scrollbarPower)
        .field("g_txtScrollBarValor_TopSpeed", &C::g_txtScrollBarValor_TopSpeed)
        .field("g_txtScrollBarValor_Acceleration", &C::g_txtScrollBarValor_Acceleration)
        .field("g_txtScrollBarValor_Power", &C::g_txtScrollBarValor_Power)
        .field("g_btnDerCargarCarro", &C::g_btnDerCargarCarro)
        .field("g_btnIzqCargarCarro", &C::g_btnIzqCargarCarro)
        .field("g_objLoading", &C::g_objLoading)
        .field("g_pnl_ComprarSiNo", &C::g_pnl_ComprarSiNo)
        .field("g_pnl_SinDineroSuficiente", &C::g_pnl_SinDineroSuficiente)
        .field("g_pnl_NoDisponibleParaComprar", &C::g_pnl_NoDisponibleParaComprar)
        .field("g_CambaEfectoTransicion", &C::g_CambaEfectoTransicion)
        .field("g_pnlNoDisponible", &C::g_pnlNoDisponible)
        .field("required_experience", &C::required_experience)
        .operation("mtd_Boton_DerSiguienteCarro", &C::mtd_Boton_DerSiguienteCarro)
        .operation("mtd_Boton_IzqSiguienteCarro", &C::mtd_Boton_IzqSiguienteCarro)
        .operation("mtd_Boton_Comprar", &C::mtd_Boton_Comprar)
        .operation("mtd_Boton_AceptarCompra", &C::mtd_Boton_AceptarCompra)
        .operation("mtd_Boton_CancelarCompra", &C::mtd_Boton_CancelarCompra)
        .operation("mtd_Boton_CerrarVentanaSinDineroSuficiente", &C::mtd_Boton_CerrarVentanaSinDineroSuficiente)
        .operation("mtd_Boton_CerrarVentanaNoDisponibleParaComprar",
                   &C::mtd_Boton_CerrarVentanaNoDisponibleParaComprar)
        .operation("mtd_BotonBack", &C::mtd_BotonBack)
        .operation("mtd_Boton_Eventos", &C::mtd_Boton_Eventos);
}

void cls_Menu_MercadoCarro::on_create() {
    cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(cls_LogicaNegocio::enum_ResolucionPantalla::_1280x720);
    g_bolMostrarPanelTransicion = true;
    garage::show_player_info(g_txtBolivares, g_txtExperiencia);
    g_CarrosParaVender.clear();
    g_IntPosicionCarroActual = 0;
    // The handle is static and would otherwise still name the model of an earlier visit.
    g_obj_CarroSeleccionado = {};
    g_CarrosParaVender = cls_LogicaNegocio::mtd_Obtener_CarrosParaVender("", Cmd::TODOS);
    // With nothing for sale the screen hands over to the car viewer. The return is needed because
    // show_position reads the list without a bounds check.
    if (g_CarrosParaVender.empty()) {
        show(*this, g_objLoading, true);
        engine().load_scene("screen_VistaCarro");
        return;
    }
    show_position(0);
    mtd_MostrarPantallaTransicion();
    // The transition has just been played, so the request is cleared to keep the first on_update
    // from playing it again.
    g_bolMostrarPanelTransicion = false;
}

// The arrow buttons only raise the flag; the transition plays here on the next update, once even
// if several presses came before it.
void cls_Menu_MercadoCarro::on_update() {
    if (g_bolMostrarPanelTransicion) {
        mtd_MostrarPantallaTransicion();
        g_bolMostrarPanelTransicion = false;
    }
}

void cls_Menu_MercadoCarro::mtd_MostrarPantallaTransicion() {
    transition_.play(*this, g_CambaEfectoTransicion, {g_btnDerCargarCarro, g_btnIzqCargarCarro});
}

// The position must lie from 0 to the size of the list minus one. The callers ensure this by
// returning early on an empty list and by wrapping at both ends.
void cls_Menu_MercadoCarro::show_position(std::int32_t position) {
    g_IntPosicionCarroActual = position;
    g_objUltCarroShow = g_CarrosParaVender[static_cast<std::size_t>(position)];
    // Without a marker in the scene only the model is skipped; the car's details are still
    // refreshed.
    if (platform::SceneObject* marker = garage::object_of(*this, g_obj_PosicionCarroShow)) {
        cls_LogicaNegocio::mtd_CargarCarroSeleccionado_MercadoCarro(g_obj_CarroSeleccionado, *marker,
                                                                    g_objUltCarroShow);
    }
    mtd_MostrarInfoCarroEnVentana();
}

void cls_Menu_MercadoCarro::mtd_MostrarInfoCarroEnVentana() {
    const auto& car = g_objUltCarroShow;
    garage::set_text(g_txt_SelectedCar, car.prd_nombre);
    garage::set_text(g_txt_PrecioVehiculo, garage::money_text(car.prd_Precio));
    // Kept as a number because mtd_Boton_Comprar compares it with the player's money; the label
    // holds only formatted text.
    g_PrecioVehiculoAct = car.prd_Precio;

    garage::set_text(g_txt_CategoriaVehiculo, "Class " + garage::trimmed(garage::class_name(car.prd_TipoClaseVehiculo)));
    if (platform::TextLabel* label = g_txt_CategoriaVehiculo.get()) {
        // The two grades of a class share a colour: D cyan, C green, B yellow, A red. A class
        // outside these would keep the colour of the car shown before.
        switch (car.prd_TipoClaseVehiculo) {
            case enum_TipoClaseVehiculo::D1:
            case enum_TipoClaseVehiculo::D2: label->colour = {0.0f, 1.0f, 1.0f, 1.0f}; break;
            case enum_TipoClaseVehiculo::C1:
            case enum_TipoClaseVehiculo::C2: label->colour = {0.0f, 1.0f, 0.0f, 1.0f}; break;
            case enum_TipoClaseVehiculo::B1:
            case enum_TipoClaseVehiculo::B2: label->colour = {1.0f, 1.0f, 0.0f, 1.0f}; break;
            case enum_TipoClaseVehiculo::A1:
            case enum_TipoClaseVehiculo::A2: label->colour = {1.0f, 0.0f, 0.0f, 1.0f}; break;
        }
    }

    // "cero" is the same setting mtd_Boton_AceptarCompra writes into a bought car, so the figures
    // shown are those of the car as it is delivered.
    const float power = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajePotencia(car.prd_cod, "cero");
    const float acceleration =
        cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajeAceleracion(car.prd_cod, "cero");
    // Top speed is worked out from the other two figures, so it has to come after them.
    const float top_speed = cls_LogicaNegocio::mtd_Obtener_TopSpeed_Porcentual(acceleration, power);
    // The figures are percentages, while the bars and percent_text are given fractions: 45 becomes
    // 0.45.
    garage::set_bar(g_scrollbarPower, power / 100.0f);
    garage::set_bar(g_scrollbarAcceleration, acceleration / 100.0f);
    garage::set_bar(g_scrollbarTopSpeed, top_speed / 100.0f);
    garage::set_text(g_txtScrollBarValor_Power, garage::percent_text(power / 100.0f));
    garage::set_text(g_txtScrollBarValor_Acceleration, garage::percent_text(acceleration / 100.0f));
    garage::set_text(g_txtScrollBarValor_TopSpeed, garage::percent_text(top_speed / 100.0f));

    // Having exactly the required experience is enough: with 7 needed, 6 is locked and 7 is not.
    const bool locked = cls_LogicaNegocio::mtd_UsuarioActual().prd_experiencia < car.prd_experiencia_req;
    show(*this, g_pnlNoDisponible, locked);
    garage::set_text(required_experience, "Needs " + std::to_string(car.prd_experiencia_req) + " XP");
}

void cls_Menu_MercadoCarro::mtd_Boton_DerSiguienteCarro() {
    // The list can be empty while the car viewer is still loading, and show_position must not be
    // called then.
    if (g_CarrosParaVender.empty()) {
        return;
    }
    const auto count = static_cast<std::int32_t>(g_CarrosParaVender.size());
    // Wraps from the last car to the first: with 5 cars, position 4 gives 5 >= 5 and so 0. With a
    // single car the same one is shown again.
    show_position(g_IntPosicionCarroActual + 1 >= count ? 0 : g_IntPosicionCarroActual + 1);
    g_bolMostrarPanelTransicion = true;
}

void cls_Menu_MercadoCarro::mtd_Boton_IzqSiguienteCarro() {
    if (g_CarrosParaVender.empty()) {
        return;
    }
    const auto count = static_cast<std::int32_t>(g_CarrosParaVender.size());
    // Wraps the other way: with 5 cars, position 0 gives -1 < 0 and so 4.
    show_position(g_IntPosicionCarroActual - 1 < 0 ? count - 1 : g_IntPosicionCarroActual - 1);
    g_bolMostrarPanelTransicion = true;
}

// Only chooses a panel; nothing is spent here. Experience is tested before money, so a player
// short of both is told about the experience. Money equal to the price is enough.
void cls_Menu_MercadoCarro::mtd_Boton_Comprar() {
    const auto& profile = cls_LogicaNegocio::mtd_UsuarioActual();
    if (profile.prd_experiencia < g_objUltCarroShow.prd_experiencia_req) {
        show(*this, g_pnl_NoDisponibleParaComprar, true);
    } else if (profile.prd_bolivares < g_PrecioVehiculoAct) {
        show(*this, g_pnl_SinDineroSuficiente, true);
    } else {
        show(*this, g_pnl_ComprarSiNo, true);
    }
}

void cls_Menu_MercadoCarro::mtd_Boton_AceptarCompra() {
    auto& profile = cls_LogicaNegocio::mtd_UsuarioActual();
    const auto& car = g_objUltCarroShow;
    // Only the confirm window leads here; the checks stand again so a stray press buys nothing
    // the player may not have, and no car twice.
    if (car.prd_cod.empty() || profile.prd_experiencia < car.prd_experiencia_req ||
        profile.prd_bolivares < car.prd_Precio || garage::owned_car(car.prd_cod) != nullptr) {
        // A refused purchase just closes the confirm window and leaves the profile untouched.
        show(*this, g_pnl_ComprarSiNo, false);
        return;
    }
    cls_Jugador_VehiculosObtenidos record;
    record.prd_cod_carro = car.prd_cod;
    record.prd_TipoClaseVehiculo = car.prd_TipoClaseVehiculo;
    record.prd_estado_mantenimiento = 1.0f;
    record.prd_conf_potencia = "cero";
    record.prd_conf_aceleracion = "cero";
    record.prd_cod_color_actual = slot_one(car.prd_colores);
    record.prd_cod_rin_actual = slot_one(car.prd_rines);
    // The fitted rim is also entered in the list of bought rims, so the two fields agree from the
    // start.
    record.prd_rines_comprados = std::vector<std::string>{slot_one(car.prd_rines)};
    record.prd_ParticipacionCarreras = enum_Tipo_ParticipacionCarreras::NO_PARTICIPADO;
    // The list of owned cars is optional and may not exist yet, so it is created before the first
    // car is added.
    if (!profile.prd_VehiculosObtenidos) {
        profile.prd_VehiculosObtenidos.emplace();
    }
    profile.prd_VehiculosObtenidos->push_back(std::move(record));
    // change_money takes a signed change. The price is widened to 64 bits before it is negated, so
    // the negation cannot overflow.
    cls_LogicaNegocio::change_money(-static_cast<std::int64_t>(car.prd_Precio));
    profile.prd_CodCarroSeleccionado = car.prd_cod;
    // Saved once the car, the money and the selection have all changed, so one save holds the
    // whole purchase.
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    show(*this, g_objLoading, true);
    // The bought car stays in g_CarrosParaVender until on_create builds the list again; in the
    // meantime the ownership test above turns down a second press.
    engine().load_scene("screen_VistaCarro");
}

void cls_Menu_MercadoCarro::mtd_Boton_CancelarCompra() {
    show(*this, g_pnl_ComprarSiNo, false);
}

void cls_Menu_MercadoCarro::mtd_Boton_CerrarVentanaSinDineroSuficiente() {
    show(*this, g_pnl_SinDineroSuficiente, false);
}

void cls_Menu_MercadoCarro::mtd_Boton_CerrarVentanaNoDisponibleParaComprar() {
    show(*this, g_pnl_NoDisponibleParaComprar, false);
}

// Saves the profile before going back to the screen that opened the market.
void cls_Menu_MercadoCarro::mtd_BotonBack() {
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    show(*this, g_objLoading, true);
    const std::string& parent = cls_ControlGeneral::g_str_ScreenMercadoCarro_PantallaPadre;
    // A market opened without a parent (a script, a test) goes back to event selection.
    engine().load_scene(parent.empty() ? std::string("screen_Eventos") : parent);
}

// Goes straight to event selection whatever the parent screen is and, unlike mtd_BotonBack,
// without saving.
void cls_Menu_MercadoCarro::mtd_Boton_Eventos() {
    show(*this, g_objLoading, true);
    engine().load_scene("screen_Eventos");
}
