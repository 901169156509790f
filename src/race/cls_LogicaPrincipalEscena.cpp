/*
 * Sets up a lap race from the current event and settles its result. Creation loads the time limit,
 * then the player's car, then the robots, which are built from the event's text entries and held
 * still until release_robots lets them go. At the end of the race, mtd_EndOfRace combines the lap
 * count, the time bar's flag and the place text kept by cls_Pocicionometro, and leaves the outcome
 * in cls_ControlGeneral. The robot list is static and holds handles, so a car is resolved again
 * and checked for null at each use.
 */
#include "race/cls_LogicaPrincipalEscena.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shadow_projector.h"
#include "race/cls_ActivadorTimer.h"
#include "race/cls_BarraTiempoContador.h"
#include "race/cls_Pocicionometro.h"
#include "race/time_formats.h"
#include "race/race_names.h"
#include "race/vehicle_ports.h"
#include "race/port_ref.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/cls_MusicaFondoContinua.h"

namespace {

constexpr auto ID = cls_LogicaNegocio::enum_CmdBusqueda::ID;

// Empty pieces are kept, so "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
// That lets the caller check the field count exactly.
std::vector<std::string> partir(const std::string& texto, char separador) {
    std::vector<std::string> partes;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t fin = texto.find(separador, inicio);
        // For the last piece fin is npos; the oversized length is cut by substr to what remains of
        // the text.
        partes.push_back(time_formats::trimmed(std::string_view(texto).substr(inicio, fin - inicio)));
        if (fin == std::string::npos) {
            return partes;
        }
        inicio = fin + 1;
    }
}

// Depth-first search that tests the root itself first and returns the first match, or null.
platform::SceneObject* buscar(platform::SceneObject& raiz, std::string_view nombre) {
    if (raiz.name() == nombre) {
        return &raiz;
    }
    for (const auto& hijo : raiz.children()) {
        if (auto* o = buscar(*hijo, nombre)) {
            return o;
        }
    }
    return nullptr;
}

}  // namespace

cls_LogicaPrincipalEscena::EntradaRobot cls_LogicaPrincipalEscena::read_robot_entry(
    const std::string& str_pEntrada) {
    // Only the number of pieces is checked here, so an empty stage word passes; an unknown car
    // code is caught later, in mtd_CargarAutosRobots.
    const auto campos = partir(str_pEntrada, ';');
    if (campos.size() != 3) {
        throw std::invalid_argument("robot entry \"" + str_pEntrada + "\" is not \"code;stages;colour\"");
    }
    const auto etapas = partir(campos[1], ',');
    if (etapas.size() != 3) {
        throw std::invalid_argument("robot entry \"" + str_pEntrada +
                                    "\" does not give power, acceleration and handling");
    }
    return {campos[0], etapas[0], etapas[1], etapas[2], campos[2]};
}

std::string cls_LogicaPrincipalEscena::position_text(int int_pPosicion) {
    switch (int_pPosicion) {
        case 1:
            return "1st";
        case 2:
            return "2nd";
        case 3:
            return "3rd";
        default:
            return {};
    }
}

bool& cls_LogicaPrincipalEscena::bandera_FinishTime() {
    // Returned by reference, so the base class works on the time bar's own flag and no second copy
    // can drift from it.
    return cls_BarraTiempoContador::g_bolFinishTime;
}

void cls_LogicaPrincipalEscena::on_create() {
    prepare_scene();
    // The list is static and would otherwise still hold the previous race's robots, shifting the
    // indices that pair each robot with its grid slot.
    g_lst_CarrosRobots.clear();
    mtd_CargarTiempoEscena();
    mtd_CargarCarroSeleccionado(g_obj_vTargetFollowAi.empty() ? platform::ObjectHandle{}
                                                              : g_obj_vTargetFollowAi.front());
    mtd_CargarAutosRobots();
    cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_SetResolution);
}

void cls_LogicaPrincipalEscena::mtd_CargarTiempoEscena() {
    // The limit has to be in place before the time bar's on_start, which takes its starting time
    // from it.
    cls_BarraTiempoContador::g_fltTiempoBarraContador =
        cls_ControlGeneral::g_objEventoActual.prd_TiempoBarraContador;
    load_event_info();
    cls_BarraTiempoContador::g_bolFinishTime = false;
}

// Works in three passes: create every robot, put each on its grid slot, then prepare its collider,
// driver, engine and paint. The same index links the entry, the AI target, the grid slot and the
// collider number throughout.
void cls_LogicaPrincipalEscena::mtd_CargarAutosRobots() {
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    // An event without a robot list is run with no robots rather than treated as an error.
    const std::vector<cls_GeneralDataModel::SharedText> entradas =
        evento.prd_CarrosRobotsImplicados.value_or(std::vector<cls_GeneralDataModel::SharedText>{});
    for (std::size_t i = 0; i < entradas.size(); ++i) {
        const EntradaRobot entrada = read_robot_entry(entradas[i]);
        const auto robots = cls_LogicaNegocio::mtd_ObtenerCarrosRobots(entrada.codigo, ID);
        if (robots.empty()) {
            throw std::invalid_argument("robot \"" + entrada.codigo + "\" of event \"" + evento.prd_cod +
                                        "\" is not in the catalogue");
        }
        // Checked before the car is created: with three entries and two grid slots, the third
        // entry (index 2) throws. Later passes can then index the slots without a check of their
        // own.
        if (i >= g_obj_vTargetFollowAi.size() || i >= g_obj_vPosicionesCarros_Rbt.size()) {
            throw std::runtime_error("race scene \"" + engine().scene().name() +
                                     "\" has no grid slot or AI target for robot " + std::to_string(i));
        }
        cls_CarrosRobotsDisponibles robot;
        robot.prd_id = std::to_string(i);
        robot.prd_CodCarro = entrada.codigo;
        // The car appears at the origin without rotation; the next pass moves it to the grid.
        robot.prd_Carro = engine()
                              .instantiate(robots.front().prd_PrefabPathResource_Carroceria, glm::vec3(0.0f),
                                           glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                              .handle();
        robot.prd_PotenciaAceleracion_Disponibles = robots.front().prd_PotenciaAceleracion_Disponibles;
        robot.prd_TargetFollowAi = g_obj_vTargetFollowAi[i];
        robot.prd_ColorCarro = entrada.color;
        robot.prd_potencia = entrada.potencia;
        robot.prd_aceleracion = entrada.aceleracion;
        robot.prd_manejabilidad = entrada.manejabilidad;
        g_lst_CarrosRobots.push_back(std::move(robot));
    }
    for (std::size_t i = 0; i < g_lst_CarrosRobots.size(); ++i) {
        platform::SceneObject* carro = engine().resolve(g_lst_CarrosRobots[i].prd_Carro);
        platform::SceneObject* parrilla = engine().resolve(g_obj_vPosicionesCarros_Rbt[i]);
        if (carro == nullptr || parrilla == nullptr) {
            continue;
        }
        // A car with a vehicle port is moved through that port; the transform is set directly only
        // when there is none.
        if (auto* vehiculo = carro->get<port::VehiclePort>()) {
            vehiculo->place(parrilla->world_position(), parrilla->world_rotation());
        } else {
            carro->set_world_position(parrilla->world_position());
            carro->set_world_rotation(parrilla->world_rotation());
        }
    }
    const bool sombras = cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_Sombras_CarRbt_Activadas == 1;
    for (std::size_t i = 0; i < g_lst_CarrosRobots.size(); ++i) {
        const auto& robot = g_lst_CarrosRobots[i];
        platform::SceneObject* carro = engine().resolve(robot.prd_Carro);
        if (carro == nullptr) {
            continue;
        }
        // Position triggers tell cars apart by the name of the object that enters, so the shared
        // placeholder name gets a number from 1: robot 0 becomes "frontcollider_Bots_1". This has
        // to happen before the cars reach a trigger.
        if (auto* collider = buscar(*carro, "frontcollider_Bots_XX")) {
            collider->rename("frontcollider_Bots_" + std::to_string(i + 1));
        }
        if (auto* piloto = carro->find_in_children<port::AiDriverPort>(true)) {
            // Keeps the robot on the grid during the start sequence; release_robots switches
            // driving on.
            piloto->set_driving(false);
            piloto->set_target(robot.prd_TargetFollowAi);
        }
        apply_torque_curve(*carro, robot.prd_PotenciaAceleracion_Disponibles, robot.prd_potencia,
                               robot.prd_aceleracion);
        const auto colores = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(robot.prd_ColorCarro, ID);
        platform::SceneObject* cuerpo = carro->find_child("body");
        // An unknown colour code or a car without a "body" child keeps the prefab's own material.
        if (!colores.empty() && cuerpo != nullptr) {
            const std::string& material = colores.front().prd_MaterialPathResource_Body;
            (void)engine().resources().material(material);  // names a missing material
            if (auto* malla = cuerpo->get<platform::MeshRenderer>()) {
                malla->material = material;
            }
        }
        if (cuerpo != nullptr) {
            if (auto* sombra = cuerpo->find_child("BlobShadowProjector")) {
                if (auto* proyector = sombra->get<platform::ShadowProjector>()) {
                    proyector->set_enabled(sombras);
                }
            }
        }
    }
}

void cls_LogicaPrincipalEscena::on_start() {
    // The music object is reached through its instance, not through this scene, so it has to be
    // stopped explicitly here.
    if (auto* musica = cls_MusicaFondoContinua::Instancia()) {
        if (auto* audio = musica->audio()) {
            audio->stop();
        }
    }
    mostrar_copas(false, false, false);
    common_first_frame();
}

void cls_LogicaPrincipalEscena::mostrar_copas(bool oro, bool plata, bool bronce) {
    for (auto [copa, visible] : {std::pair{&g_img_Copa_Oro, oro}, std::pair{&g_img_Copa_Plata, plata},
                                 std::pair{&g_img_Copa_Bronce, bronce}}) {
        if (auto* imagen = copa->get()) {
            // The object owning the image is switched, not just the image component.
            imagen->owner().set_active(visible);
        }
    }
}

void cls_LogicaPrincipalEscena::mtd_ApagarSonidoVehiculos(bool bol_pAccion) {
    // The base class handles its own sources first; the loop then applies the same setting to each
    // robot, with true meaning mute.
    RaceControllerBase::mtd_ApagarSonidoVehiculos(bol_pAccion);
    for (const auto& robot : g_lst_CarrosRobots) {
        mute_sources(engine().resolve(robot.prd_Carro), bol_pAccion,
                             {"engine", "tirescreech", "wheelsnd", "crashsnd", "boostsnd"});
    }
}

void cls_LogicaPrincipalEscena::release_robots() {
    // At most three robots are released, even if the list is longer.
    for (std::size_t i = 0; i < g_lst_CarrosRobots.size() && i < 3; ++i) {
        platform::SceneObject* carro = engine().resolve(g_lst_CarrosRobots[i].prd_Carro);
        if (carro == nullptr) {
            continue;
        }
        // These two children are deactivated before driving is enabled; a car lacking either one
        // is still released.
        for (const char* cuna : {"bot_cunia_01", "bot_cunia_02"}) {
            if (auto* c = carro->find_child(cuna)) {
                c->set_active(false);
            }
        }
        if (auto* piloto = carro->find_in_children<port::AiDriverPort>(true)) {
            piloto->set_driving(true);
        }
    }
}

void cls_LogicaPrincipalEscena::mtd_EndOfRace() {
    // Makes repeated calls harmless: the result is shown, and the car worn, once per controller.
    if (g_bol_EndOfRaceActivado) {
        return;
    }
    mtd_ApagarSonidoVehiculos(true);
    const int vueltas = cls_ActivadorTimer::player_lap();
    activar(g_obj_PanelVentanas, true);
    activar(g_obj_PanelControles, false);
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    // A result needs both the laps and time left on the bar. In a 3-lap event, a player at lap 3
    // with the time flag set falls to the second branch. If neither condition holds, no result
    // panel is opened but the common steps at the end still run.
    if (vueltas >= evento.prd_vueltas && !cls_BarraTiempoContador::g_bolFinishTime) {
        cls_ControlGeneral::g_str_TiempoRestante = cls_BarraTiempoContador::g_strValorTiempo;
        poner_texto(g_txt_BestLap_Final, cls_ActivadorTimer::g_str_Tiempo_Mejor);
        poner_texto(g_txt_TimeLeft_Final, cls_BarraTiempoContador::g_strValorTiempo);
        // stoi throws on text that is not a number; when the finish line ended the race,
        // mark_race_over has just written one. Place "2" shows the win panel, the silver cup and
        // "2nd", while "4" shows the lost panel and leaves the stored win data untouched.
        const int p = std::stoi(cls_Pocicionometro::g_str_xPosicionActualCarroUsr);
        if (p >= 1 && p <= 3) {
            activar(g_obj_PanelVentana_Win, true);
            cls_ControlGeneral::g_bol_GanoCarreraAnterior = true;
            cls_ControlGeneral::g_int_PosicionAnterior = p;
            cls_ControlGeneral::g_str_MejorVuelta = cls_ActivadorTimer::g_str_Tiempo_Mejor;
            mostrar_copas(p == 1, p == 2, p == 3);
            poner_texto(g_txt_Position_Final, position_text(p));
        } else {
            activar(g_obj_PanelVentana_Lost, true);
        }
    } else if (cls_BarraTiempoContador::g_bolFinishTime) {
        cls_ControlGeneral::g_str_TiempoRestante = cls_BarraTiempoContador::g_strValorTiempo;
        if (!cls_ControlGeneral::g_bol_GanoCarreraAnterior) {
            activar(g_obj_PanelVentana_Lost, true);
        }
    }
    // Runs for every outcome, won or lost.
    hand_car_to_driver();
    wear_car();
    // Set last, so an exception on the way leaves the end of race unmarked.
    g_bol_EndOfRaceActivado = true;
}
