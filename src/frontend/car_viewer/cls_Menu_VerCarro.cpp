/*
 * Presents the cars that may enter the current event, with their performance, service, sale and
 * the start of the race. on_create filters the player's cars by the event's class and chooses one.
 * Stepping to a neighbour or selling then goes through make_shown, which keeps the screen, the
 * profile and the shared participation value in agreement. An event may instead lend a car, and
 * the handlers for browsing, selling and upgrading test for that before acting. A refused action
 * opens a window and returns; scene changes refresh the user's information first and raise the
 * loading cover.
 */
#include "frontend/car_viewer/cls_Menu_VerCarro.h"

#include <cmath>
#include <cstdint>

#include "platform/engine.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos;
using cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
using garage::show;

namespace {

// An event carrying this value is driven with the player's own car. Any other value is taken as
// the code of the car the event lends.
constexpr const char* kOwnCarMarker = "X_USR";

// An empty code is turned away before the search. Callers use this as the guard for taking front()
// of the same search later.
bool known_car(const std::string& code) {
    return !code.empty() && !cls_LogicaNegocio::mtd_ObtenerCarros(code, Cmd::ID).empty();
}

// The condition as the bars read it: state x 100 in single precision, truncated.
int condition_percent(float state) {
    // Truncation matters at the edges: 0.409 gives 40 and stays in the middle colour band,
    // although the label beside the bar rounds and reads 41%.
    return static_cast<int>(state * 100.0f);
}

}  // namespace

// The strings are the names by which members are looked up from outside the class, so they must
// stay unchanged when a member is renamed. mtd_FetchCarroSeleccionado is the one operation here
// that takes an argument, the direction to step.
void cls_Menu_VerCarro::bindings(platform::Bindings<cls_Menu_VerCarro>& b) {
    using C = cls_Menu_VerCarro;
    b.field("g_txt_SelectedCar", &C::g_txt_SelectedCar)
        .field("g_txtBolivares", &C::g_txtBolivares)
        .field("g_txtExperiencia", &C::g_txtExperiencia)
        .field("g_obj_PosicionCarroShow", &C::g_obj_PosicionCarroShow)
        .field("g_scrollbarTopSpeed", &C::g_scrollbarTopSpeed)
        .field("g_scrollbarAcceleration", &C::g_scrollbarAcceleration)
        .field("g_scrollbarPower", &C::g_scrollbarPower)
        .field("g_scrollbarEstadoMantenimiento", &C::g_scrollbarEstadoMantenimiento)
        .field("g_txtScrollBarValor_TopSpeed", &C::g_txtScrollBarValor_TopSpeed)
        .field("g_txtScrollBarValor_Acceleration", &C::g_txtScrollBarValor_Acceleration)
        .field("g_txtScrollBarValor_Power", &C::g_txtScrollBarValor_Power)
        .field("g_txtScrollBarValor_EstadoMantenimiento", &C::g_txtScrollBarValor_EstadoMantenimiento)
        .field("g_img_BarraEstadoMantenimiento", &C::g_img_BarraEstadoMantenimiento)
        .field("g_objLoading", &C::g_objLoading)
        .field("g_objPanelActionsMenu", &C::g_objPanelActionsMenu)
        .field("g_txtSelectedEvent", &C::g_txtSelectedEvent)
        .field("g_pnl_FaltaMantenimiento", &C::g_pnl_FaltaMantenimiento)
        .field("g_pnl_Ventana_Mantenimiento", &C::g_pnl_Ventana_Mantenimiento)
        .field("g_pnl_Ventana_MantenimientoSucces", &C::g_pnl_Ventana_MantenimientoSucces)
        .field("g_pnl_Ventana_NoTienesCarrosValidos", &C::g_pnl_Ventana_NoTienesCarrosValidos)
        .field("g_lblCostoMantenimiento", &C::g_lblCostoMantenimiento)
        .field("g_lbl_MsgNoTienesCarrosValidos", &C::g_lbl_MsgNoTienesCarrosValidos)
        .field("g_CambaEfectoTransicion", &C::g_CambaEfectoTransicion)
        .field("g_btnDerCargarCarro", &C::g_btnDerCargarCarro)
        .field("g_btnIzqCargarCarro", &C::g_btnIzqCargarCarro)
        .field("g_pnl_VentanaBase_VenderCarro", &C::g_pnl_VentanaBase_VenderCarro)
        .field("g_pnl_Ventana_QuiereVenderCarro", &C::g_pnl_Ventana_QuiereVenderCarro)
        .field("g_pnl_Ventana_NoVenderCarro", &C::g_pnl_Ventana_NoVenderCarro)
        .field("g_pnl_Ventana_NoVenderCarro02", &C::g_pnl_Ventana_NoVenderCarro02)
        .field("g_pnl_Ventana_NoVenderCarro03", &C::g_pnl_Ventana_NoVenderCarro03)
        .field("g_pnl_Ventana_OpcionNoValida", &C::g_pnl_Ventana_OpcionNoValida)
        .field("g_txt_ValorBaseCarro", &C::g_txt_ValorBaseCarro)
        .field("g_txt_ValorGananciaCarro", &C::g_txt_ValorGananciaCarro)
        .field("g_txt_ValorPorcentajeGananciaCarro", &C::g_txt_ValorPorcentajeGananciaCarro)
        .field("g_txt_TotalMontoVenta", &C::g_txt_TotalMontoVenta)
        .field("car_class", &C::car_class)
        .field("car_price", &C::car_price)
        .operation("mtd_Boton_DerSiguienteCarro", &C::mtd_Boton_DerSiguienteCarro)
        .operation("mtd_Boton_IzqSiguienteCarro", &C::mtd_Boton_IzqSiguienteCarro)
        .operation("mtd_Boton_Actions", &C::mtd_Boton_Actions)
        .operation("mtd_CargarCarrera", &C::mtd_CargarCarrera)
        .operation("mtd_Boton_CerrarVentana_FaltaMantenimiento", &C::mtd_Boton_CerrarVentana_FaltaMantenimiento)
        .operation("open_service_offer", &C::open_service_offer)
        .operation("close_service_offer", &C::close_service_offer)
        .operation("mtd_Boton_AplicarMantenimiento", &C::mtd_Boton_AplicarMantenimiento)
        .operation("mtd_Boton_CerrarVentana_MantenimientoSucces", &C::mtd_Boton_CerrarVentana_MantenimientoSucces)
        .operation("mtd_Mostrar_VenderCarro", &C::mtd_Mostrar_VenderCarro)
        .operation("mtd_VenderCarroActual", &C::mtd_VenderCarroActual)
        .operation("mtd_Ocultar_VentanaVenderCarro", &C::mtd_Ocultar_VentanaVenderCarro)
        .operation("mtd_Ocultar_VentanaNoVenderCarro", &C::mtd_Ocultar_VentanaNoVenderCarro)
        .operation("mtd_Ocultar_VentanaNoVenderCarro02", &C::mtd_Ocultar_VentanaNoVenderCarro02)
        .operation("mtd_Ocultar_VentanaNoVenderCarro03", &C::mtd_Ocultar_VentanaNoVenderCarro03)
        .operation("mtd_Ocultar_VentanaOpcionNoDisponible", &C::mtd_Ocultar_VentanaOpcionNoDisponible)
        .operation("mtd_Boton_Upgrade", &C::mtd_Boton_Upgrade)
        .operation("mtd_Boton_Customize", &C::mtd_Boton_Customize)
        .operation("mtd_Boton_MercadoCarros", &C::mtd_Boton_MercadoCarros)
        .operation("mtd_Boton_KitCar", &C::mtd_Boton_KitCar)
        .operation("mtd_BotonBack", &C::mtd_BotonBack)
        .operation("mtd_FetchCarroSeleccionado", &C::mtd_FetchCarroSeleccionado);
}

// Everything except the marker counts as lent, an empty field included, so callers that need a
// real car must also check that its code is known.
bool cls_Menu_VerCarro::lent_car_event() {
    return cls_ControlGeneral::g_objEventoActual.prd_CarroUsr != kOwnCarMarker;
}

void cls_Menu_VerCarro::on_create() {
    cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(cls_LogicaNegocio::enum_ResolucionPantalla::_1280x720);
    // The vehicle object is created before any car is shown, because show_car passes this shared
    // reference on for the model to be loaded into.
    cls_ControlGeneral::g_objFisicoCarroSeleccionado =
        cls_LogicaNegocio::ref_of_object(engine().create_object(std::string(cls_LogicaNegocio::vehicle_name)));

    const auto& event = cls_ControlGeneral::g_objEventoActual;
    g_lst_CarrosUser.clear();
    for (const auto& car : cls_LogicaNegocio::player_cars()) {
        if (car.prd_TipoClaseVehiculo == event.prd_TipoClaseVehiculo_req) {
            // The list holds copies, good for codes and order. Condition and configuration change
            // during the visit, so they are read from the owned record through owned_car instead.
            g_lst_CarrosUser.push_back(car);
        }
    }
    g_bolMostrarPanelTransicion = true;
    garage::show_player_info(g_txtBolivares, g_txtExperiencia);
    garage::set_text(g_txtSelectedEvent, garage::trimmed(event.prd_nombre));

    auto& profile = cls_LogicaNegocio::mtd_UsuarioActual();
    if (!lent_car_event()) {
        // The profile's choice is kept if it is among the eligible cars; otherwise the first
        // eligible one replaces it. With "C07" selected and a list of "C02" and "C05", the screen
        // switches to "C02".
        g_str_CodCarroSeleccionado = profile.prd_CodCarroSeleccionado.value_or("");
        bool eligible = false;
        for (const auto& car : g_lst_CarrosUser) {
            eligible = eligible || car.prd_cod_carro == g_str_CodCarroSeleccionado;
        }
        if (!eligible) {
            if (g_lst_CarrosUser.empty()) {
                // With no car of the class, the profile keeps its selection and no model is
                // loaded; just the explanation appears.
                show_no_valid_car();
            } else {
                g_str_CodCarroSeleccionado = g_lst_CarrosUser.front().prd_cod_carro.value_or("");
                g_str_UltCarroShow = g_str_CodCarroSeleccionado;
                // Written back to the profile because the race start and the service read the
                // selected car from there, not from this screen.
                profile.prd_CodCarroSeleccionado = g_str_CodCarroSeleccionado;
            }
        }
        if (!g_lst_CarrosUser.empty()) {
            refresh_service_cost();
            show_car(g_str_CodCarroSeleccionado);
            for (const auto& car : g_lst_CarrosUser) {
                if (car.prd_cod_carro == g_str_CodCarroSeleccionado) {
                    // The sale window decides by this shared value, so it has to describe the car
                    // on show from the start.
                    cls_ControlGeneral::g_enum_CarroActual_TipoParticipacionCarreras = car.prd_ParticipacionCarreras;
                    break;
                }
            }
        }
    } else {
        // A lent car is shown without touching the profile, so the player's own selection is still
        // there after the event.
        g_str_CodCarroSeleccionado = garage::trimmed(event.prd_CarroUsr);
        refresh_service_cost();
        show_car(g_str_CodCarroSeleccionado);
    }
    mtd_MostrarPantallaTransicion();
    // The transition was played directly above; clearing the flag keeps on_update from repeating
    // it.
    g_bolMostrarPanelTransicion = false;
}

void cls_Menu_VerCarro::on_update() {
    if (g_bolMostrarPanelTransicion) {
        mtd_MostrarPantallaTransicion();
        g_bolMostrarPanelTransicion = false;
    }
}

void cls_Menu_VerCarro::show_no_valid_car() {
    garage::set_text(g_lbl_MsgNoTienesCarrosValidos,
                     "This event is only for \"" +
                         garage::class_name(cls_ControlGeneral::g_objEventoActual.prd_TipoClaseVehiculo_req) +
                         "\" class cars. You must buy one!");
    show(*this, g_pnl_Ventana_NoTienesCarrosValidos, true);
}

// An unknown code leaves the label's previous text in place. The cost belongs to the selected
// code, so that member must be set before this is called.
void cls_Menu_VerCarro::refresh_service_cost() {
    if (known_car(g_str_CodCarroSeleccionado)) {
        garage::set_text(g_lblCostoMantenimiento,
                         garage::money_text(cls_LogicaNegocio::mtd_Obtener_CostoMantenimiento(g_str_CodCarroSeleccionado)));
    }
}

// Text and bars come first and have their own checks, so a car can be described even if no model
// is placed. The code is noted as last shown in either case, which gives the arrows their starting
// point.
void cls_Menu_VerCarro::show_car(const std::string& code) {
    g_str_UltCarroShow = code;
    mtd_MostrarInfoCarroEnVentana(code);
    // An own car must be owned and a lent one known; without an event there is neither.
    const bool lent = lent_car_event();
    if (!known_car(code) || (!lent && garage::owned_car(code) == nullptr)) {
        return;
    }
    if (platform::SceneObject* marker = garage::object_of(*this, g_obj_PosicionCarroShow)) {
        cls_LogicaNegocio::mtd_CargarCarroSeleccionado_VistaCarro(cls_ControlGeneral::g_objFisicoCarroSeleccionado,
                                                                  *marker, code, lent);
    }
}

// Takes power and acceleration from the car's configuration, derives top speed from those two,
// then fills labels and bars. An unknown code, or a car that is not owned in an own-car event,
// returns before anything on screen is changed.
void cls_Menu_VerCarro::mtd_MostrarInfoCarroEnVentana(const std::string& str_pCodCarro) {
    if (!known_car(str_pCodCarro)) {
        return;
    }
    float power = 0.0f;
    float acceleration = 0.0f;
    float state = 1.0f;
    const bool lent = lent_car_event();
    if (lent) {
        // A lent car has no owned record, so its configuration is fixed at "tres" and its
        // condition stays at the initial 1.0, shown as 100%.
        power = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajePotencia(str_pCodCarro, "tres");
        acceleration = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajeAceleracion(str_pCodCarro, "tres");
    } else {
        const cls_Jugador_VehiculosObtenidos* car = garage::owned_car(str_pCodCarro);
        if (car == nullptr) {
            return;
        }
        power = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajePotencia(
            str_pCodCarro, car->prd_conf_potencia.value_or(""));
        acceleration = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_PorcentajeAceleracion(
            str_pCodCarro, car->prd_conf_aceleracion.value_or(""));
        state = car->prd_estado_mantenimiento;
    }
    const float top_speed = cls_LogicaNegocio::mtd_Obtener_TopSpeed_Porcentual(acceleration, power);
    // front() relies on known_car at the top having found a row for this same code.
    const auto row = cls_LogicaNegocio::mtd_ObtenerCarros(str_pCodCarro, Cmd::ID).front();
    garage::set_text(g_txt_SelectedCar, row.prd_nombre);
    garage::set_text(car_class, "Class " + garage::class_name(row.prd_TipoClaseVehiculo));
    garage::set_text(car_price, garage::money_text(row.prd_Precio));

    // The three performance values are percentages and are divided by 100 for the bars: 75 becomes
    // 0.75. The condition is already a fraction and is passed on undivided.
    garage::set_bar(g_scrollbarTopSpeed, top_speed / 100.0f);
    garage::set_bar(g_scrollbarAcceleration, acceleration / 100.0f);
    garage::set_bar(g_scrollbarPower, power / 100.0f);
    garage::set_bar(g_scrollbarEstadoMantenimiento, state);
    garage::set_text(g_txtScrollBarValor_TopSpeed, garage::percent_text(top_speed / 100.0f));
    garage::set_text(g_txtScrollBarValor_Acceleration, garage::percent_text(acceleration / 100.0f));
    garage::set_text(g_txtScrollBarValor_Power, garage::percent_text(power / 100.0f));
    // Halves go to the even neighbour (the default rounding mode).
    const auto rounded = static_cast<long long>(std::nearbyint(static_cast<double>(state * 100.0f)));
    garage::set_text(g_txtScrollBarValor_EstadoMantenimiento, std::to_string(rounded) + "%");

    if (platform::Image* bar = g_img_BarraEstadoMantenimiento.get()) {
        const int percent = condition_percent(state);
        // Scales channels given as 0..255 to the 0..1 range the colour uses; an alpha of 150
        // becomes about 0.59.
        const auto rgba = [](int r, int g, int b, int a) { return glm::vec4(r, g, b, a) / 255.0f; };
        // The bands meet without a gap because percent is a whole number: 41 to 100, 21 to 40,
        // then 20 and below. An own car above 100 matches none of them and leaves the colour as it
        // was.
        if (lent || (percent >= 41 && percent <= 100)) {
            bar->colour = rgba(0, 255, 244, 150);
        } else if (percent >= 21 && percent <= 40) {
            bar->colour = rgba(255, 237, 0, 150);
        } else if (percent <= 20) {
            bar->colour = rgba(255, 0, 0, 150);
        }
    }
}

// Moves the selection to another car in every place that holds it, but draws nothing; the caller
// shows the car itself. The code is stored before refresh_service_cost, which reads it from the
// member.
void cls_Menu_VerCarro::make_shown(const std::string& code) {
    g_str_CodCarroSeleccionado = code;
    g_str_UltCarroShow = code;
    cls_LogicaNegocio::mtd_UsuarioActual().prd_CodCarroSeleccionado = code;
    refresh_service_cost();
    // If the car is not owned, the shared participation value keeps describing the previous car.
    if (const cls_Jugador_VehiculosObtenidos* car = garage::owned_car(code)) {
        cls_ControlGeneral::g_enum_CarroActual_TipoParticipacionCarreras = car->prd_ParticipacionCarreras;
    }
    g_bolMostrarPanelTransicion = true;
}

void cls_Menu_VerCarro::mtd_FetchCarroSeleccionado(const std::string& str_pComando) {
    const int count = static_cast<int>(g_lst_CarrosUser.size());
    // With fewer than two eligible cars there is no neighbour to step to.
    if (count < 2) {
        return;
    }
    // Stepping starts from the first car when the last shown code is not in the list.
    int index = 0;
    const std::string last = garage::trimmed(g_str_UltCarroShow);
    for (int i = 0; i < count; ++i) {
        if (garage::trimmed(g_lst_CarrosUser[static_cast<std::size_t>(i)].prd_cod_carro.value_or("")) == last) {
            index = i;
            break;
        }
    }
    if (str_pComando == "IZQ") {
        // Both directions wrap round. With three cars, "IZQ" from index 0 goes to 2 and "DER" from
        // index 2 goes to 0.
        index = index == 0 ? count - 1 : index - 1;
    } else if (str_pComando == "DER") {
        index = index == count - 1 ? 0 : index + 1;
    } else {
        // An unrecognised command leaves before the selection is touched.
        return;
    }
    const std::string code = g_lst_CarrosUser[static_cast<std::size_t>(index)].prd_cod_carro.value_or("");
    make_shown(code);
    show_car(code);
}

void cls_Menu_VerCarro::mtd_MostrarPantallaTransicion() {
    transition_.play(*this, g_CambaEfectoTransicion, {g_btnDerCargarCarro, g_btnIzqCargarCarro});
}

void cls_Menu_VerCarro::mtd_Boton_DerSiguienteCarro() {
    // Browsing would overwrite the profile's selection and replace the lent car, so the press ends
    // in a notice.
    if (lent_car_event()) {
        show(*this, g_pnl_Ventana_OpcionNoValida, true);
        return;
    }
    mtd_FetchCarroSeleccionado("DER");
}

void cls_Menu_VerCarro::mtd_Boton_IzqSiguienteCarro() {
    if (lent_car_event()) {
        show(*this, g_pnl_Ventana_OpcionNoValida, true);
        return;
    }
    mtd_FetchCarroSeleccionado("IZQ");
}

void cls_Menu_VerCarro::mtd_Boton_Actions() {
    garage::toggle(*this, g_objPanelActionsMenu);
}

// Decides whether the car is fit to start. It judges the profile's selected car, not the code held
// by the screen; a lent car passes unchecked and a car no longer owned fails.
bool cls_Menu_VerCarro::mtd_ValidarMantenimientoVehiculo() const {
    if (lent_car_event()) {
        return true;
    }
    const auto& selected = cls_LogicaNegocio::mtd_UsuarioActual().prd_CodCarroSeleccionado;
    const cls_Jugador_VehiculosObtenidos* car = garage::owned_car(selected.value_or(""));
    if (car == nullptr) {
        return false;
    }
    const int percent = condition_percent(car->prd_estado_mantenimiento);
    // The lower limit matches the colours of the condition bar: 20 or less is red and cannot
    // start. The value is truncated, so 0.209 counts as 20 and is refused.
    return percent >= 21 && percent <= 100;
}

void cls_Menu_VerCarro::mtd_CargarCarrera() {
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    if (!lent_car_event()) {
        // Nothing to race: the no-valid-car window stays, or the selected car is no longer owned.
        const auto& selected = cls_LogicaNegocio::mtd_UsuarioActual().prd_CodCarroSeleccionado;
        // This leaves without a window because the service notice below would be misleading: there
        // is no car that a service could help.
        if (g_lst_CarrosUser.empty() || garage::owned_car(selected.value_or("")) == nullptr) {
            return;
        }
    }
    if (!mtd_ValidarMantenimientoVehiculo()) {
        show(*this, g_pnl_FaltaMantenimiento, true);
        return;
    }
    const auto events = cls_LogicaNegocio::mtd_Obtener_Eventos(cls_ControlGeneral::g_str_CodEventoActual, Cmd::ID);
    // Tested before the loading cover goes up; otherwise an unknown event would leave the cover
    // over a screen that is not changing.
    if (events.empty()) {
        return;
    }
    show(*this, g_objLoading, true);
    // The event's circuit code doubles as the name of the scene to load, so it is trimmed to match
    // exactly.
    engine().load_scene(garage::trimmed(events.front().prd_cod_circuito));
}

void cls_Menu_VerCarro::mtd_Boton_CerrarVentana_FaltaMantenimiento() {
    show(*this, g_pnl_FaltaMantenimiento, false);
}

void cls_Menu_VerCarro::open_service_offer() {
    // The notice that led here is closed first so that the two windows do not overlap, and the
    // price is fetched anew for the car now selected.
    show(*this, g_pnl_FaltaMantenimiento, false);
    refresh_service_cost();
    show(*this, g_pnl_Ventana_Mantenimiento, true);
}

void cls_Menu_VerCarro::close_service_offer() {
    show(*this, g_pnl_Ventana_Mantenimiento, false);
}

void cls_Menu_VerCarro::mtd_Boton_AplicarMantenimiento() {
    const std::string selected = cls_LogicaNegocio::mtd_UsuarioActual().prd_CodCarroSeleccionado.value_or("");
    cls_Jugador_VehiculosObtenidos* car = garage::owned_car(selected);
    if (car == nullptr) {
        return;
    }
    // The service receives the owned record itself rather than one of the list's copies, so the
    // refresh below, which looks the car up again, sees the new condition.
    cls_LogicaNegocio::mtd_AplicarMantenimiento(*car);
    show(*this, g_pnl_Ventana_Mantenimiento, false);
    show(*this, g_pnl_Ventana_MantenimientoSucces, true);
    mtd_MostrarInfoCarroEnVentana(selected);
    garage::show_player_info(g_txtBolivares, g_txtExperiencia);
}

// Closing the success window carries on to the race. mtd_CargarCarrera runs all its checks again,
// so a car that still fails brings the service notice back.
void cls_Menu_VerCarro::mtd_Boton_CerrarVentana_MantenimientoSucces() {
    show(*this, g_pnl_FaltaMantenimiento, false);
    show(*this, g_pnl_Ventana_Mantenimiento, false);
    show(*this, g_pnl_Ventana_MantenimientoSucces, false);
    mtd_CargarCarrera();
}

// The base panel opens in every case and exactly one inner window goes on top. The order sets
// which refusal wins: a lent car first, then a last remaining car, then the participation state,
// and a price just when none applies.
void cls_Menu_VerCarro::mtd_Mostrar_VenderCarro() {
    show(*this, g_pnl_VentanaBase_VenderCarro, true);
    show(*this, g_objPanelActionsMenu, false);
    if (lent_car_event()) {
        show(*this, g_pnl_Ventana_NoVenderCarro02, true);
    } else if (cls_LogicaNegocio::player_cars().size() <= 1) {
        show(*this, g_pnl_Ventana_NoVenderCarro, true);
    } else if (cls_ControlGeneral::g_enum_CarroActual_TipoParticipacionCarreras ==
               enum_Tipo_ParticipacionCarreras::NO_PARTICIPADO) {
        show(*this, g_pnl_Ventana_NoVenderCarro03, true);
    } else {
        std::int32_t base = 0, gain = 0, percent = 0, total = 0;
        // Fills the four amounts through references; nothing is sold until the confirmation calls
        // mtd_VenderCarroActual.
        cls_LogicaNegocio::mtd_Obtener_PrecioVentaCarroSeleccionado(g_str_CodCarroSeleccionado, base, gain, percent,
                                                                   total);
        garage::set_text(g_txt_ValorBaseCarro, garage::money_text(base));
        garage::set_text(g_txt_ValorGananciaCarro, garage::money_text(gain));
        garage::set_text(g_txt_ValorPorcentajeGananciaCarro, std::to_string(percent) + "%");
        garage::set_text(g_txt_TotalMontoVenta, garage::money_text(total));
        show(*this, g_pnl_Ventana_QuiereVenderCarro, true);
    }
}

void cls_Menu_VerCarro::mtd_VenderCarroActual() {
    // A copy is needed: make_shown overwrites the member with the next car before the sale is
    // carried out.
    const std::string sold = g_str_CodCarroSeleccionado;
    const auto& owned = cls_LogicaNegocio::player_cars();
    if (owned.size() <= 1 || lent_car_event()) {
        return;  // the refusal windows guard this; a stray press must not sell the last car
    }
    std::size_t index = 0;
    for (std::size_t i = 0; i < owned.size(); ++i) {
        if (owned[i].prd_cod_carro == sold) {
            index = i;
            break;
        }
    }
    // Takes the following car and wraps at the end: of three cars, selling index 2 picks (2 + 1) %
    // 3 = 0. At least two cars are owned here, so the index differs from the sold one. It is
    // copied out because the sale may alter the list.
    const std::string next = owned[(index + 1) % owned.size()].prd_cod_carro.value_or("");
    // The selection leaves the sold car before the sale runs, so the profile does not point at a
    // car that is gone.
    make_shown(next);
    if (platform::SceneObject* marker = garage::object_of(*this, g_obj_PosicionCarroShow)) {
        cls_LogicaNegocio::mtd_CargarCarroSeleccionado_VistaCarro(cls_ControlGeneral::g_objFisicoCarroSeleccionado,
                                                                  *marker, next, false);
    }
    mtd_MostrarInfoCarroEnVentana(next);
    cls_LogicaNegocio::mtd_EjecutarVenta_VehiculosJugadorActual(sold);
    garage::show_player_info(g_txtBolivares, g_txtExperiencia);
    show(*this, g_pnl_Ventana_QuiereVenderCarro, false);
    show(*this, g_pnl_VentanaBase_VenderCarro, false);
    // The filtered list still contains the sold car. Leaving means on_create builds it afresh on
    // the next visit and checks the new selection against the event's class.
    mtd_BotonBack();
}

// The inner window shares a base panel with the refusals, so closing has to hide both; hiding the
// inner one alone would leave the base covering the screen.
void cls_Menu_VerCarro::mtd_Ocultar_VentanaVenderCarro() {
    show(*this, g_pnl_VentanaBase_VenderCarro, false);
    show(*this, g_pnl_Ventana_QuiereVenderCarro, false);
}

void cls_Menu_VerCarro::mtd_Ocultar_VentanaNoVenderCarro() {
    show(*this, g_pnl_VentanaBase_VenderCarro, false);
    show(*this, g_pnl_Ventana_NoVenderCarro, false);
}

void cls_Menu_VerCarro::mtd_Ocultar_VentanaNoVenderCarro02() {
    show(*this, g_pnl_VentanaBase_VenderCarro, false);
    show(*this, g_pnl_Ventana_NoVenderCarro02, false);
}

void cls_Menu_VerCarro::mtd_Ocultar_VentanaNoVenderCarro03() {
    show(*this, g_pnl_VentanaBase_VenderCarro, false);
    show(*this, g_pnl_Ventana_NoVenderCarro02, false);
    show(*this, g_pnl_Ventana_NoVenderCarro03, false);
}

void cls_Menu_VerCarro::mtd_Ocultar_VentanaOpcionNoDisponible() {
    show(*this, g_pnl_Ventana_OpcionNoValida, false);
}

// The common way out to other menus: the user's information is updated while this scene is still
// present, then the cover is raised and the load requested.
void cls_Menu_VerCarro::leave_to(const std::string& scene) {
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    show(*this, g_objLoading, true);
    engine().load_scene(scene);
}

void cls_Menu_VerCarro::mtd_Boton_Upgrade() {
    // Closed before the lent-car test, so a refused press does not leave the menu open behind the
    // notice.
    show(*this, g_objPanelActionsMenu, false);
    if (lent_car_event()) {
        show(*this, g_pnl_Ventana_OpcionNoValida, true);
        return;
    }
    leave_to("screen_ConfigurarCarro");
}

void cls_Menu_VerCarro::mtd_Boton_Customize() {
    show(*this, g_objPanelActionsMenu, false);
    if (lent_car_event()) {
        show(*this, g_pnl_Ventana_OpcionNoValida, true);
        return;
    }
    leave_to("screen_PersonalizarCarro");
}

void cls_Menu_VerCarro::mtd_Boton_MercadoCarros() {
    show(*this, g_objPanelActionsMenu, false);
    if (lent_car_event()) {
        show(*this, g_pnl_Ventana_OpcionNoValida, true);
        return;
    }
    // The market is given this screen as its parent, and that has to be stored before the scene
    // change is requested.
    cls_ControlGeneral::g_str_ScreenMercadoCarro_PantallaPadre = "screen_VistaCarro";
    leave_to("screen_MercadoCarro");
}

void cls_Menu_VerCarro::mtd_Boton_KitCar() {
    show(*this, g_objPanelActionsMenu, false);
    leave_to("screen_KitCarrroceriaCarro");
}

void cls_Menu_VerCarro::mtd_BotonBack() {
    // FREERACE goes back to its own menu; any other game type returns to the event list.
    leave_to(cls_ControlGeneral::prd_TipoJuegoSeleccionado == cls_ControlGeneral::enum_TipoJuegoSeleccionado::FREERACE
                 ? "screen_FreeRace"
                 : "screen_Eventos");
}
