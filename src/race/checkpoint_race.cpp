/*
 * Runs a race against the clock in which the track is divided into timed segments. The controller
 * opens the first segment and sets the time bar; each segment trigger closes the running one,
 * records the time left and opens the next, wrapping round at the end of a lap. Laps count only
 * after the half-way trigger has been reached. The classes communicate through static members of
 * one another and the segment list of the current event, so these have to be reset when a race
 * starts. mtd_EndOfRace reads the same state to choose the result panel.
 */
#include "race/checkpoint_race.h"

#include <stdexcept>

#include "platform/engine.h"
#include "race/time_formats.h"
#include "race/race_names.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/cls_MusicaFondoContinua.h"

// ---- Controller ---------------------------------------------------------------------------

std::vector<cls_LogicaChekPoint::Segmento>& cls_LogicaChekPoint::segments() {
    // Callers may use front() on the result because a null or empty list throws here.
    if (g_lst_DatosSegementos == nullptr || g_lst_DatosSegementos->empty()) {
        throw std::logic_error("checkpoint race of event \"" + cls_ControlGeneral::g_objEventoActual.prd_cod +
                               "\" has no segments");
    }
    return *g_lst_DatosSegementos;
}

// Adds up minutes and seconds separately and then carries: "0:40" and "0:35" make 75 seconds,
// returned as "1:15". An empty list gives "0:0". Text without a colon throws, and std::stoi throws
// as well when a part has no number.
std::string cls_LogicaChekPoint::mtd_CalculoTiempoRemanentes() {
    int minutos = 0;
    int segundos = 0;
    for (const std::string& texto : g_lst_TiemposRemanentes) {
        const std::size_t dos_puntos = texto.find(':');
        if (dos_puntos == std::string::npos) {
            throw std::invalid_argument("time left \"" + texto + "\" is not minutes:seconds");
        }
        minutos += std::stoi(texto.substr(0, dos_puntos));
        segundos += std::stoi(texto.substr(dos_puntos + 1));
    }
    if (segundos > 60) {
        minutos += segundos / 60;
        segundos %= 60;
    }
    return std::to_string(minutos) + ":" + std::to_string(segundos);
}

bool& cls_LogicaChekPoint::bandera_FinishTime() {
    return cls_BarraTiempoContador_CheckPoint::g_bolFinishTime;
}

void cls_LogicaChekPoint::on_create() {
    prepare_scene();
    g_lst_TiemposRemanentes.clear();
    load_event_info();
    cls_BarraTiempoContador_CheckPoint::g_bolFinishTime = false;
    mtd_CargarCarroSeleccionado(platform::ObjectHandle{});
    auto& segmentos = cls_ControlGeneral::g_objEventoActual.prd_Segmentos;
    // Guarantees a list to point at, though possibly an empty one, which segments() then rejects
    // in on_start.
    if (!segmentos) {
        segmentos.emplace();
    }
    // Points into the global current event and owns nothing; replacing that event or its list
    // would leave this pointer dangling.
    g_lst_DatosSegementos = &*segmentos;
    cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_SetResolution);
}

void cls_LogicaChekPoint::on_start() {
    if (auto* musica = cls_MusicaFondoContinua::Instancia()) {
        if (auto* audio = musica->audio()) {
            audio->stop();
        }
    }
    common_first_frame();
    auto& segmentos = segments();
    // The flags live in the global event and can outlast a race, so all are cleared before the
    // first segment is opened. Exactly one segment is then running, which the segment triggers
    // rely on.
    for (Segmento& s : segmentos) {
        s.prd_iniciado = false;
        s.prd_finalizado = false;
    }
    Segmento& primero = segmentos.front();
    g_str_NombreSegementoTiempoActual = primero.prd_id;
    primero.prd_iniciado = true;
    primero.prd_finalizado = false;
    cls_BarraTiempoContador_CheckPoint::mtd_ActualizarTiempoContador(primero.prd_tiempo);
    activar(g_obj_ObjetoUbicacion_Primero, true);
}

void cls_LogicaChekPoint::release_robots() {
    segments().front().prd_iniciado = true;
}

void cls_LogicaChekPoint::mtd_EndOfRace() {
    // Makes repeated calls harmless. The flag is set as the last step, so car wear and the results
    // are applied once per race.
    if (g_bol_EndOfRaceActivado) {
        return;
    }
    mtd_ApagarSonidoVehiculos(true);
    const int vueltas = cls_ActivadorTimer_ChekPoint::player_lap();
    activar(g_obj_PanelVentanas, true);
    hide_driving_controls();
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    // A win needs all the laps and time still on the clock. If the time ran out, the second branch
    // applies whatever the lap count; with neither condition met, no result panel is opened.
    if (vueltas >= evento.prd_vueltas && !cls_BarraTiempoContador_CheckPoint::g_bolFinishTime) {
        poner_texto(g_txt_BestLap_Final, cls_ActivadorTimer_ChekPoint::g_str_Tiempo_Mejor);
        const std::string restante = mtd_CalculoTiempoRemanentes();
        cls_ControlGeneral::g_str_TiempoRestante = restante;
        poner_texto(g_txt_TimeLeft_Final, restante);
        activar(g_obj_PanelVentana_Win, true);
        cls_ControlGeneral::g_bol_GanoCarreraAnterior = true;
        cls_ControlGeneral::g_int_PosicionAnterior = 1;
        cls_ControlGeneral::g_str_MejorVuelta = cls_ActivadorTimer_ChekPoint::g_str_Tiempo_Mejor;
    } else if (cls_BarraTiempoContador_CheckPoint::g_bolFinishTime) {
        cls_ControlGeneral::g_str_TiempoRestante = mtd_CalculoTiempoRemanentes();
        // The lost panel is held back while the global win flag is set.
        if (!cls_ControlGeneral::g_bol_GanoCarreraAnterior) {
            activar(g_obj_PanelVentana_Lost, true);
        }
    }
    hand_car_to_driver();
    wear_car();
    g_bol_EndOfRaceActivado = true;
}

// ---- Finish line and half-way --------------------------------------------------------------

bool cls_ActivadorTimer_ChekPoint::race_started() {
    return cls_LogicaChekPoint::g_bol_CarreraIniciada;
}

bool cls_ActivadorTimer_ChekPoint::race_over() {
    return cls_LogicaChekPoint::g_bol_FinCarrera;
}

void cls_ActivadorTimer_ChekPoint::mark_race_over() {
    cls_LogicaChekPoint::g_bol_FinCarrera = true;
}

// Requires the half-way trigger since the last counted crossing, so driving back and forth over
// the finish line completes no laps. after_player_crossing clears the flag for the next lap.
bool cls_ActivadorTimer_ChekPoint::crossing_completes_lap() {
    return cls_ActivadorMitadCircuito_ChekPoint::g_bool_MitadPositionAlcanzada;
}

void cls_ActivadorTimer_ChekPoint::after_player_crossing() {
    cls_ActivadorMitadCircuito_ChekPoint::g_bool_MitadPositionAlcanzada = false;
}

std::vector<std::string> cls_ActivadorTimer_ChekPoint::counted_cars() {
    return {std::string(race_names::player_collider)};
}

void cls_ActivadorMitadCircuito_ChekPoint::on_start() {
    // The flag is static, so a value from an earlier race would otherwise carry over.
    g_bool_MitadPositionAlcanzada = false;
}

void cls_ActivadorMitadCircuito_ChekPoint::on_trigger_enter(platform::SceneObject& other) {
    (void)other;
    g_bool_MitadPositionAlcanzada = true;
}

// ---- Segment ends --------------------------------------------------------------------------

void cls_ActivadorSegmento_CheckPoint::on_trigger_enter(platform::SceneObject& other) {
    if (time_formats::trimmed(other.name()) != race_names::player_collider) {
        return;
    }
    // Only the trigger whose name matches the segment being timed goes on; crossing another one
    // changes nothing.
    if (time_formats::trimmed(cls_LogicaChekPoint::g_str_NombreSegementoTiempoActual) !=
        time_formats::trimmed(g_str_NombreSegemento)) {
        return;  // segments are cleared in order
    }
    auto& segmentos = cls_LogicaChekPoint::segments();
    for (std::size_t k = 0; k < segmentos.size(); ++k) {
        // Looks for the segment that is started and not yet finished. After time_ran_out has
        // closed it there is none, so a late crossing records no time.
        if (!segmentos[k].prd_iniciado || segmentos[k].prd_finalizado) {
            continue;
        }
        segmentos[k].prd_finalizado = true;
        if (auto* actual = engine().resolve(g_obj_ObjetoUbicacion_Actual)) {
            actual->set_active(false);
        }
        if (auto* siguiente = engine().resolve(g_obj_ObjetoUbicacion_Siguiente)) {
            siguiente->set_active(true);
        }
        // Stores the time left as text; mtd_CalculoTiempoRemanentes adds these up for the result.
        cls_LogicaChekPoint::g_lst_TiemposRemanentes.push_back(
            cls_BarraTiempoContador_CheckPoint::g_strValorTiempo);
        std::size_t siguiente = k + 1;
        // With three segments, finishing k = 2 gives 3, which equals the size: all flags are
        // cleared and segment 0 opens the next lap.
        if (siguiente == segmentos.size()) {
            for (auto& s : segmentos) {
                s.prd_iniciado = false;
                s.prd_finalizado = false;
            }
            siguiente = 0;
        }
        auto& nuevo = segmentos[siguiente];
        nuevo.prd_iniciado = true;
        nuevo.prd_finalizado = false;
        cls_LogicaChekPoint::g_str_NombreSegementoTiempoActual = nuevo.prd_id;
        cls_BarraTiempoContador_CheckPoint::mtd_ActualizarTiempoContador(nuevo.prd_tiempo);
        break;
    }
    // The beep is left out once the end of the race has been handled.
    if (!cls_LogicaChekPoint::g_bol_EndOfRaceActivado) {
        platform::SceneObject* beep = engine().scene().find_anywhere("Sonido_CarreraConteo");
        if (auto* fuente = beep != nullptr ? beep->get<platform::AudioSource>() : nullptr) {
            fuente->play();
        }
    }
}

// ---- Segment time bar ----------------------------------------------------------------------

bool cls_BarraTiempoContador_CheckPoint::race_started() {
    return cls_LogicaChekPoint::g_bol_CarreraIniciada;
}

bool cls_BarraTiempoContador_CheckPoint::race_over() {
    return cls_LogicaChekPoint::g_bol_FinCarrera;
}

void cls_BarraTiempoContador_CheckPoint::time_ran_out() {
    cls_LogicaChekPoint::g_bol_FinCarrera = true;
    // Tests the pointer directly because segments() would throw when there is no list.
    if (cls_LogicaChekPoint::g_lst_DatosSegementos == nullptr) {
        return;
    }
    for (auto& s : *cls_LogicaChekPoint::g_lst_DatosSegementos) {
        // Closes the running segment so that its trigger can no longer record a time or open the
        // next one.
        if (s.prd_iniciado && !s.prd_finalizado) {
            s.prd_finalizado = true;
            break;
        }
    }
}

// Called for the first segment and at each change of segment. Both values are set together, so the
// new segment starts from its full time and nothing left over from the previous one is added.
void cls_BarraTiempoContador_CheckPoint::mtd_ActualizarTiempoContador(float fld_pTiempoBarraContador) {
    g_fltTiempoBarraContador = fld_pTiempoBarraContador;
    g_fltTime = fld_pTiempoBarraContador;
}

void cls_BarraTiempoContador_CheckPoint::on_start() {
    g_bolFinishTime = false;
}
