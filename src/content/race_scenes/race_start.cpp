/*
 * Sets up a race from outside its scene and sums it up afterwards, working mostly on the static
 * state of cls_ControlGeneral and cls_LogicaNegocio. An event is copied from the catalogue into
 * the current event, by its own code or by its circuit, and where its car code is "X_USR" an owned
 * car is picked for it. That has to happen before the race scene is built, since the scene is
 * built for the current event. The status queries and the result then go by that event's kind to
 * choose between the flags of the lap race and those of the checkpoint race.
 */
#include "content/race_scenes/race_start.h"

#include "content/tracks/reference_cars.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "content/race_scenes/race_scene.h"
#include "platform/engine.h"
#include "race/MobileInputGet.h"
#include "race/checkpoint_race.h"
#include "race/cls_ActivadorTimer.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_Pocicionometro.h"
#include "race/vehicle_ports.h"
#include "race/port_ref.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {

namespace {

using Negocio = cls_LogicaNegocio;
constexpr auto ID = Negocio::enum_CmdBusqueda::ID;

// The car the player races in an own-car event: the selected one when it is owned, of the event's
// class and fit to race, else the first owned car that is. Empty when there is none.
std::string choose_own_car(const cls_GeneralDataModel::cls_Evento& evento, std::string& why_not) {
    const auto& perfil = Negocio::g_obj_InfoUsuarioActual;
    const auto fits = [&](const cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos& v) {
        return v.prd_cod_carro && v.prd_TipoClaseVehiculo == evento.prd_TipoClaseVehiculo_req;
    };
    std::string worn;
    const auto owned = Negocio::mtd_Obtener_VehiculosJugadorActual("", Negocio::enum_CmdBusqueda::TODOS);
    const std::string selected = perfil.prd_CodCarroSeleccionado.value_or("");
    // The first pass accepts the selected car alone, the second any car in the order of the list.
    // With the selected car at 0.10 and another of the class at 0.80, the first pass only notes
    // the worn one and the second returns the other.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& ref : owned) {
            const auto& v = ref.get();
            if (!fits(v) || (pass == 0 && *v.prd_cod_carro != selected)) {
                continue;
            }
            // The car viewer refuses a car whose condition is below 21 per cent.
            if (v.prd_estado_mantenimiento < 0.21f) {
                // Kept for the message: with several worn cars the last one seen is named, and an
                // empty string means that no car passed the class test.
                worn = *v.prd_cod_carro;
                continue;
            }
            return *v.prd_cod_carro;
        }
    }
    why_not = worn.empty()
                  ? "the profile owns no car of the class this event requires"
                  : "the profile's car \"" + worn + "\" of this class needs a service before it may race";
    return {};
}

bool race_started_for(bool checkpoint) {
    return checkpoint ? cls_LogicaChekPoint::g_bol_CarreraIniciada
                      : cls_LogicaPrincipalEscena::g_bol_CarreraIniciada;
}
// The end flag counts only together with the start flag, so one that is set while no race has
// started reads as not over.
bool race_over_for(bool checkpoint) {
    return race_started_for(checkpoint) &&
           (checkpoint ? cls_LogicaChekPoint::g_bol_FinCarrera : cls_LogicaPrincipalEscena::g_bol_FinCarrera);
}

bool checkpoint_event() {
    return cls_ControlGeneral::g_objEventoActual.prd_tipo ==
           cls_GeneralDataModel::cls_Evento::enum_TipoEvento::SEGMENTOS;
}

}  // namespace

bool race_started() {
    return race_started_for(checkpoint_event());
}

bool race_over() {
    return race_over_for(checkpoint_event());
}

void hand_to_driver(platform::Engine& engine) {
    platform::SceneObject* car =
        cls_LogicaNegocio::object_of_ref(engine, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
    if (car == nullptr) {
        return;
    }
    // Keyboard and touch input are switched off before the driver takes over, so that they stop
    // competing with it for the car's inputs.
    enable_port(car->find_in_children<port::KeyboardInputPort>(true), false);
    if (auto* mobile = car->find_in_children<MobileInputGet>(true)) {
        mobile->set_enabled(false);
    }
    if (auto* driver = car->find_in_children<port::AiDriverPort>(true)) {
        driver->set_driving(true);
    }
}

namespace {

// A missing value becomes JSON null, which a reader of the line can tell from an empty text.
nlohmann::json optional_text(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

const char* class_code(cls_GeneralDataModel::enum_TipoClaseVehiculo car_class) {
    using C = cls_GeneralDataModel::enum_TipoClaseVehiculo;
    switch (car_class) {
        case C::A2: return "A2";
        case C::A1: return "A1";
        case C::B2: return "B2";
        case C::B1: return "B1";
        case C::C2: return "C2";
        case C::C1: return "C1";
        case C::D2: return "D2";
        case C::D1: return "D1";
    }
    // Reached only by a value outside the enumerators, such as a bad cast.
    return "?";
}

int make_event_current(const std::string& event_code, std::ostream& err) {
    const auto eventos = Negocio::mtd_Obtener_Eventos(event_code, ID);
    // The first row must carry exactly the code asked for; a search that returns something else
    // counts as an unknown event.
    if (eventos.empty() || eventos.front().prd_cod != event_code) {
        err << "circuito: there is no event \"" << event_code << "\" (circuito --list-events lists them)\n";
        return 2;
    }
    cls_ControlGeneral::g_objEventoActual = eventos.front();
    cls_ControlGeneral::g_str_CodEventoActual = event_code;
    cls_ControlGeneral::prd_TipoJuegoSeleccionado = cls_ControlGeneral::enum_TipoJuegoSeleccionado::EVENTOS;
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    if (evento.prd_CarroUsr == "X_USR") {
        std::string why_not;
        const std::string car = choose_own_car(evento, why_not);
        // The event is already current at this point, so a return of 2 from here leaves it set,
        // with the profile's selected car unchanged.
        if (car.empty()) {
            err << "circuito: event \"" << event_code << "\" is raced with an own car, and " << why_not << "\n";
            return 2;
        }
        Negocio::g_obj_InfoUsuarioActual.prd_CodCarroSeleccionado = car;
    }
    return 0;
}

void make_circuit_event_current(const std::string& circuit) {
    const auto eventos = Negocio::mtd_Obtener_Eventos("", Negocio::enum_CmdBusqueda::TODOS);
    const cls_GeneralDataModel::cls_Evento* elegido = nullptr;
    for (const auto& e : eventos) {
        // The circuit's first event is taken, and it is replaced at most once, by the first one
        // that lends a car. For the order own, own, lent, lent the third is chosen; with own-car
        // events alone the first stays.
        if (e.prd_cod_circuito == circuit && (elegido == nullptr || (elegido->prd_CarroUsr == "X_USR" &&
                                                                      e.prd_CarroUsr != "X_USR"))) {
            elegido = &e;
        }
    }
    // A circuit without events leaves the current event as it was.
    if (elegido == nullptr) {
        return;
    }
    cls_ControlGeneral::g_objEventoActual = *elegido;
    cls_ControlGeneral::g_str_CodEventoActual = elegido->prd_cod;
    auto& evento = cls_ControlGeneral::g_objEventoActual;
    if (evento.prd_CarroUsr == "X_USR") {
        std::string why_not;
        const std::string car = choose_own_car(evento, why_not);
        if (car.empty()) {
            // Only the copy held as the current event is rewritten: it now names a lent car, so
            // the race no longer depends on the profile's cars. The catalogue row keeps "X_USR".
            evento.prd_CarroUsr = weakest_car_of_class(class_code(evento.prd_TipoClaseVehiculo_req));
        } else {
            Negocio::g_obj_InfoUsuarioActual.prd_CodCarroSeleccionado = car;
        }
    }
}

nlohmann::json race_result(double simulated_seconds, double wall_seconds, bool ended) {
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    const bool checkpoint = checkpoint_event();
    // The number of the lap the player is on, not of laps completed: 3 means two full laps, and 0,
    // before the first lap, must not become -1 in the result.
    const int lap_entry =
        checkpoint ? cls_ActivadorTimer_ChekPoint::player_lap() : cls_ActivadorTimer::player_lap();
    nlohmann::json line = {
        {"event", evento.prd_cod},
        {"circuit", evento.prd_cod_circuito},
        {"kind", checkpoint ? "checkpoint" : "lap"},
        {"won", cls_ControlGeneral::g_bol_GanoCarreraAnterior},
        {"position", cls_ControlGeneral::g_int_PosicionAnterior},
        {"best_lap", optional_text(cls_ControlGeneral::g_str_MejorVuelta)},
        {"time_left", optional_text(cls_ControlGeneral::g_str_TiempoRestante)},
        {"laps", lap_entry > 0 ? lap_entry - 1 : 0},
        {"simulated_seconds", simulated_seconds},
        {"wall_seconds", wall_seconds},
        {"ended", ended},
    };
    // The standing is read back from the position meter's text, so that text has to begin with a
    // number: std::stoi throws otherwise. A checkpoint race has no such field in its line.
    if (!checkpoint) {
        line["standing"] = std::stoi(cls_Pocicionometro::g_str_xPosicionActualCarroUsr);
    }
    return line;
}

}  // namespace content
