/*
 * Runs one race event from a command and reports the result as a line of JSON. run_race_command
 * prepares the shared race state (platform link, content, profile, event and car), and
 * run_current_event then loads the circuit and steps frames until the race, the player or a limit
 * ends it. The two communicate through the static fields of the rules classes, so the event must
 * be set before the scene is loaded. The return value is an exit code: 0 for a finished run, 1 for
 * an error, 2 for an event that cannot be raced, 3 for a race that took too long.
 */
#include "content/race_scenes/comando_carrera.h"

#include <chrono>
#include <iostream>

#include <nlohmann/json.hpp>

#include "content/race_scenes/escena_carrera.h"
#include "platform/engine.h"
#include "race/MobileInputGet.h"
#include "race/carrera_segmentos.h"
#include "race/cls_ActivadorTimer.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_Pocicionometro.h"
#include "race/puertos_vehiculo.h"
#include "race/ref_puerto.h"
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
    // A car without a code is passed over, which also makes the dereferences of the code below
    // valid.
    const auto fits = [&](const cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos& v) {
        return v.prd_cod_carro && v.prd_TipoClaseVehiculo == evento.prd_TipoClaseVehiculo_req;
    };
    std::string worn;
    const auto owned = Negocio::mtd_Obtener_VehiculosJugadorActual("", Negocio::enum_CmdBusqueda::TODOS);
    const std::string selected = perfil.prd_CodCarroSeleccionado.value_or("");
    // The first pass accepts only the selected car, the second any that fits. If the selected car
    // is worn and another of the class is in order, pass 0 skips the first and pass 1 returns the
    // other.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& ref : owned) {
            const auto& v = ref.get();
            if (!fits(v) || (pass == 0 && *v.prd_cod_carro != selected)) {
                continue;
            }
            // The car viewer refuses a car whose condition is below 21 per cent.
            if (v.prd_estado_mantenimiento < 0.21f) {
                // Remembered only for the message: if no car is returned, it tells a worn car from
                // having none of the class. A condition of exactly 0.21 still passes.
                worn = *v.prd_cod_carro;
                continue;
            }
            return *v.prd_cod_carro;
        }
    }
    // Written only on failure; when a car is returned why_not is left untouched.
    why_not = worn.empty()
                  ? "the profile owns no car of the class this event requires"
                  : "the profile's car \"" + worn + "\" of this class needs a service before it may race";
    return {};
}

// Checkpoint and lap races keep their flags in different classes, so the kind of event decides
// which one is read.
bool race_started(bool checkpoint) {
    return checkpoint ? cls_LogicaChekPoint::g_bol_CarreraIniciada
                      : cls_LogicaPrincipalEscena::g_bol_CarreraIniciada;
}
// The finish flag counts only together with the start flag, so it cannot end a run whose race has
// not begun.
bool race_over(bool checkpoint) {
    return race_started(checkpoint) &&
           (checkpoint ? cls_LogicaChekPoint::g_bol_FinCarrera : cls_LogicaPrincipalEscena::g_bol_FinCarrera);
}

// Gives the player's car to the artificial driver. The keyboard and touch inputs are switched off
// first so that they do not compete with it for the controls. Does nothing when the selected car's
// object cannot be found.
void hand_to_driver(platform::Engine& engine) {
    platform::SceneObject* car =
        cls_LogicaNegocio::mtd_ObjetoDeRef(engine, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
    if (car == nullptr) {
        return;
    }
    mtd_HabilitarPuerto(car->find_in_children<puerto::KeyboardInputPort>(true), false);
    if (auto* mobile = car->find_in_children<MobileInputGet>(true)) {
        mobile->set_enabled(false);
    }
    if (auto* driver = car->find_in_children<puerto::AiDriverPort>(true)) {
        driver->set_driving(true);
    }
}

// A missing text becomes JSON null, so a reader can tell it from an empty one.
nlohmann::json optional_text(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

int run_current_event(platform::Engine& engine, const RaceOptions& options, std::ostream& out,
                      std::ostream& err) {
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    try {
        const bool checkpoint =
            evento.prd_tipo == cls_GeneralDataModel::cls_Evento::enum_TipoEvento::SEGMENTOS;

        // Checked before the scene is loaded, so an impossible request fails at once and not after
        // a whole race.
        if (options.screenshot && engine.backend().headless()) {
            err << "circuito: a picture of the race needs a window; the " << engine.backend().name()
                << " backend has none\n";
            return 1;
        }
        const auto wall_start = std::chrono::steady_clock::now();
        // Taken before the scene loads; the time limit and the reported simulated seconds both
        // count from here.
        const double sim_start = engine.clock().time();
        engine.load_scene_now(evento.prd_cod_circuito);
        const bool headless = engine.backend().headless();
        // A window runs until the player quits unless a frame limit was asked for.
        const bool stops_at_end = headless || options.max_frames.has_value();
        bool handed = false;
        bool ended = false;
        // -1 means the end has not been seen yet. The frame that sees it sets 0, the next one
        // makes it 1, and the one after reaches 2 and leaves the loop.
        int frames_after_end = -1;
        // Without a frame limit the loop has no end of its own and relies on the exits inside it.
        for (int frame = 0; !options.max_frames || frame < *options.max_frames; ++frame) {
            if (engine.services().device().quit_requested()) {
                break;
            }
            engine.run_frame();
            // Waits for the start so that the driver does not take over during the lead-up, and
            // handed makes it happen once.
            if (options.autoplay && !handed && race_started(checkpoint)) {
                hand_to_driver(engine);
                handed = true;
            }
            // The callback gets the number of frames run so far, so the first call passes 1.
            if (options.after_frame) {
                options.after_frame(engine, frame + 1);
            }
            if (!stops_at_end) {
                continue;
            }
            // Two more frames let the result windows show.
            if (frames_after_end < 0 && race_over(checkpoint)) {
                frames_after_end = 0;
            } else if (frames_after_end >= 0 && ++frames_after_end >= 2) {
                ended = true;
                break;
            }
            // Applies to headless runs only, where nobody can quit a race that never finishes. It
            // returns directly, so neither the screenshot nor the result line is produced.
            if (headless && engine.clock().time() - sim_start > options.max_simulated_seconds) {
                err << "circuito: the race of \"" << evento.prd_cod << "\" had not ended after "
                    << options.max_simulated_seconds << " s of game time\n";
                return 3;
            }
        }
        // Reached after a quit or a frame limit as well as after a finished race, so the picture
        // shows whatever the last frame held.
        if (options.screenshot) {
            engine.backend().save_screenshot(engine, *options.screenshot);
        }
        if (!headless) {
            return 0;
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        // The counter goes up on entering a lap, so the laps completed are one fewer: a value of 3
        // is reported as 2, and 0 stays 0 instead of becoming -1.
        const int lap_entry =
            checkpoint ? cls_ActivadorTimer_ChekPoint::mtd_VueltaUsr() : cls_ActivadorTimer::mtd_VueltaUsr();
        // "ended" is true only when the loop saw the race through; a run cut short by the frame
        // limit or a quit still prints this line, with false.
        nlohmann::json line = {
            {"event", evento.prd_cod},
            {"circuit", evento.prd_cod_circuito},
            {"kind", checkpoint ? "checkpoint" : "lap"},
            {"won", cls_ControlGeneral::g_bol_GanoCarreraAnterior},
            {"position", cls_ControlGeneral::g_int_PosicionAnterior},
            {"best_lap", optional_text(cls_ControlGeneral::g_str_MejorVuelta)},
            {"time_left", optional_text(cls_ControlGeneral::g_str_TiempoRestante)},
            {"laps", lap_entry > 0 ? lap_entry - 1 : 0},
            {"simulated_seconds", engine.clock().time() - sim_start},
            {"wall_seconds", wall},
            {"ended", ended},
        };
        if (!checkpoint) {
            // The standing is kept as text. std::stoi throws when it does not start with a number,
            // and the handler below then reports the race as failed with code 1.
            line["standing"] = std::stoi(cls_Pocicionometro::g_str_xPosicionActualCarroUsr);
        }
        out << line.dump() << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "circuito: the race of \"" << evento.prd_cod << "\" failed: " << e.what() << "\n";
        return 1;
    }
}

int run_race_command(platform::Engine& engine, const RaceOptions& options, std::ostream& out,
                     std::ostream& err) {
    try {
        // The link is made only when absent, so the command also works in a process that has
        // already set it up.
        if (!Negocio::mtd_PlataformaEnlazada()) {
            Negocio::mtd_EnlazarPlataforma(engine.services());
        }
        register_race_content(engine);
        Negocio::mtd_Inicio_CargaInfoUsuario();

        const auto eventos = Negocio::mtd_Obtener_Eventos(options.event_code, ID);
        // The code is compared as well, so a lookup that yields some other event is refused like
        // an empty one.
        if (eventos.empty() || eventos.front().prd_cod != options.event_code) {
            err << "circuito: there is no event \"" << options.event_code << "\"\n";
            return 2;
        }
        // The race code reads the event from these fields; RaceVehicle, for one, takes the robots'
        // class and pace from it.
        cls_ControlGeneral::g_objEventoActual = eventos.front();
        cls_ControlGeneral::g_str_CodEventoActual = options.event_code;
        cls_ControlGeneral::prd_TipoJuegoSeleccionado =
            cls_ControlGeneral::enum_TipoJuegoSeleccionado::EVENTOS;
        const auto& evento = cls_ControlGeneral::g_objEventoActual;
        // This value marks an event raced with the player's own car; for other events the
        // profile's selection is left alone.
        if (evento.prd_CarroUsr == "X_USR") {
            std::string why_not;
            const std::string car = choose_own_car(evento, why_not);
            if (car.empty()) {
                err << "circuito: event \"" << options.event_code << "\" is raced with an own car, and "
                    << why_not << "\n";
                return 2;
            }
            // Replaces the selection in the loaded profile, since the car chosen may differ from
            // the one selected before.
            Negocio::g_obj_InfoUsuarioActual.prd_CodCarroSeleccionado = car;
        }
        return run_current_event(engine, options, out, err);
    } catch (const std::exception& e) {
        err << "circuito: the race of \"" << options.event_code << "\" failed: " << e.what() << "\n";
        return 1;
    }
}

int run_race_command(platform::Engine& engine, const RaceOptions& options) {
    return run_race_command(engine, options, std::cout, std::cerr);
}

}  // namespace content
