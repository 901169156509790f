// Set-up of a race scene and of the player's car, shared by both race controllers.
#include <stdexcept>
#include <string>

#include "platform/engine.h"
#include "platform/text/text_key.h"
#include "race/MobileInputGet.h"
#include "race/track_aids.h"
#include "race/race_controller_base.h"
#include "race/cls_ResetearCarroVolcado.h"
#include "race/time_formats.h"
#include "race/race_names.h"
#include "race/vehicle_ports.h"
#include "race/port_ref.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {
constexpr auto ID = cls_LogicaNegocio::enum_CmdBusqueda::ID;
}  // namespace

namespace {

// Only an unset stage becomes "cero"; a stored one keeps its word after trimming. The result is
// compared with the catalogue's stage codes, so the spelling matters.
std::string palabra_etapa(const std::optional<std::string>& str_pEtapa) {
    return str_pEtapa ? time_formats::trimmed(*str_pEtapa) : std::string("cero");
}

}  // namespace

// Resolves the stored reference on every call and does not keep a pointer, so callers must expect
// null when there is no car.
platform::SceneObject* RaceControllerBase::carro_usr() const {
    return cls_LogicaNegocio::object_of_ref(engine(),
                                                         cls_ControlGeneral::g_objFisicoCarroSeleccionado);
}

// A handle that resolves to nothing is ignored, which lets shared code name panels that a given
// scene does not have.
void RaceControllerBase::activar(platform::ObjectHandle obj_pObjeto, bool bol_pActivo) const {
    if (auto* o = engine().resolve(obj_pObjeto)) {
        o->set_active(bol_pActivo);
    }
}

// Does nothing when the label is gone or was never bound.
void RaceControllerBase::poner_texto(const platform::ComponentRef<platform::TextLabel>& ref,
                                         std::string texto) {
    if (auto* t = ref.get()) {
        t->set_text(std::move(texto));
    }
}

void RaceControllerBase::prepare_scene() {
    // The time scale belongs to the engine's clock, so a 0 left by the pause menu would otherwise
    // carry into this race.
    engine().clock().set_time_scale(1.0f);
    if (auto* camara = g_obj_CameraPrincipal.get()) {
        // This is 16:9, since 16 / 9 = 1.7777778.
        camara->aspect = 1.7777778f;
    }
    // The HUD is written in English; the player may read Spanish.
    platform::translate_labels(engine().scene(), engine().services().strings());
}

// Fills the presentation panel from the current event and its circuit. An unknown circuit throws
// before any label is written, while a missing label is just skipped.
void RaceControllerBase::load_event_info() {
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    const auto circuitos = cls_LogicaNegocio::mtd_Obtener_Circuitos(evento.prd_cod_circuito, ID);
    if (circuitos.empty()) {
        throw std::invalid_argument("circuit \"" + evento.prd_cod_circuito + "\" of event \"" +
                                    evento.prd_cod + "\" is not in the catalogue");
    }
    // Refers to an element of circuitos, which must therefore stay alive until the end of the
    // method.
    const auto& circuito = circuitos.front();
    poner_texto(g_InfoEvento_NombreCircuito, circuito.prd_nombre);
    poner_texto(g_InfoEvento_Distancia, circuito.prd_distancia);
    poner_texto(g_InfoEvento_Laps, std::to_string(evento.prd_vueltas));
    poner_texto(g_InfoEvento_VelocidadViento, time_formats::trimmed(evento.prd_velocidad_viento));
    poner_texto(g_InfoEvento_Temperatura, time_formats::trimmed(evento.prd_temperatura));
    poner_texto(g_InfoEvento_TiempoDelDia, evento.prd_momento_del_dia);
    if (auto* mapa = g_InfoEvento_MapaPista.get()) {
        // A missing picture is named now; a present one is drawn only when a window first shows it.
        if (!engine().resources().has_picture(circuito.prd_img_resource_mapa_pista)) {
            throw platform::ResourceError("picture", circuito.prd_img_resource_mapa_pista);
        }
        mapa->picture = circuito.prd_img_resource_mapa_pista;
    }
}

void RaceControllerBase::apply_torque_curve(
    platform::SceneObject& carro,
    const std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>& lst_pClaves,
    std::string_view str_pPotencia, std::string_view str_pAceleracion) {
    const auto g =
        cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion(lst_pClaves, str_pPotencia, str_pAceleracion);
    // port_of accepts a null object, so a car without an "engine" child or without the port keeps
    // the curve it has.
    if (auto* motor = port_of<port::EngineModelPort>(carro.find_child("engine"))) {
        // The curve is three points of two numbers each, passed in the order x, y, z.
        motor->set_torque_curve({{g.x1, g.x2}, {g.y1, g.y2}, {g.z1, g.z2}});
    }
}

// Looks up the car and the grid slot, has the car assembled, and then wires camera, driver,
// controls, torque, top speed and reset pose to it. The wiring needs the finished car, so it must
// stay after the assembly. Missing catalogue data, grid slot, car or ownership throws, and a throw
// after the assembly leaves the car in place but only partly wired.
void RaceControllerBase::mtd_CargarCarroSeleccionado(platform::ObjectHandle obj_pObjetivoAi) {
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    auto& perfil = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    // The event either names a fixed car or holds the marker for the player's own; in the second
    // case the code comes from the profile.
    const bool propio = evento.prd_CarroUsr == race_names::own_car_marker;
    const std::string codigo = propio ? perfil.prd_CodCarroSeleccionado.value_or("") : evento.prd_CarroUsr.str();
    const auto carros = cls_LogicaNegocio::mtd_ObtenerCarros(codigo, ID);
    if (carros.empty()) {
        throw std::invalid_argument("car \"" + codigo + "\" of event \"" + evento.prd_cod +
                                    "\" is not in the catalogue");
    }
    const auto& registro = carros.front();
    platform::SceneObject* parrilla = engine().resolve(g_obj_PosicionCarro_Usr);
    if (parrilla == nullptr) {
        throw std::runtime_error("race scene \"" + engine().scene().name() +
                                 "\" has no grid slot for the player");
    }

    // Paint, rims and the name "Vehiculo_User" are the assembly's.
    cls_LogicaNegocio::mtd_CargarCarroSeleccionado(
        cls_ControlGeneral::g_objFisicoCarroSeleccionado, *parrilla, codigo, !propio);
    platform::SceneObject* carro = carro_usr();
    if (carro == nullptr) {
        throw std::runtime_error("vehicle assembly left no car for \"" + codigo + "\"");
    }
    carro->rename(std::string(cls_LogicaNegocio::vehicle_name));

    if (auto* camara = g_obj_CameraPrincipal.get()) {
        if (auto* seguir = camara->owner().get<port::FollowCameraPort>()) {
            seguir->set_target(carro->handle());
            seguir->set_height(registro.prd_CameraControl_height);
            seguir->set_distance(registro.prd_CameraControl_distance);
        }
    }
    // Only the target is given here. The driver is told to drive later, by hand_car_to_driver.
    if (!obj_pObjetivoAi.is_null()) {
        if (auto* piloto = carro->find_in_children<port::AiDriverPort>(true)) {
            piloto->set_target(obj_pObjetivoAi);
        }
    }

    auto* teclado = carro->find_in_children<port::KeyboardInputPort>(true);
    auto* movil = carro->find_in_children<MobileInputGet>(true);
    using Control = cls_LogicaNegocio::enum_TipoControl;
    const Control control = perfil.prd_TipoControl;
    // Exactly one input is enabled: the keyboard port for GAMEPAD, the mobile input for every
    // other control type.
    enable_port(teclado, control == Control::GAMEPAD);
    if (movil != nullptr) {
        movil->set_enabled(control != Control::GAMEPAD);
        if (control == Control::ACELEROMETRO) {
            movil->deltaFactor = 15.0f;
        } else if (control == Control::JOYSTICK || control == Control::FLECHAS) {
            // Joystick and arrows share the mobile input component with the accelerometer, so tilt
            // reading is switched off for them.
            movil->useAccelerometer = false;
        }
    }

    // A car supplied by the event runs at stage "tres" in both power and acceleration; only an own
    // car takes its stages from the profile.
    std::string potencia = "tres";
    std::string aceleracion = "tres";
    if (propio) {
        const auto vehiculos = cls_LogicaNegocio::mtd_Obtener_VehiculosJugadorActual(codigo, ID);
        if (vehiculos.empty()) {
            throw std::invalid_argument("the profile does not own car \"" + codigo + "\"");
        }
        potencia = palabra_etapa(vehiculos.front().get().prd_conf_potencia);
        aceleracion = palabra_etapa(vehiculos.front().get().prd_conf_aceleracion);
    }
    apply_torque_curve(*carro, registro.prd_PotenciaAceleracion_Disponibles, potencia, aceleracion);

    bool velocidad_hallada = false;
    for (const auto& clave : registro.prd_PotenciaAceleracion_Disponibles) {
        // Top speed depends on the power stage alone, taken from the first entry with key "0".
        // With potencia "dos", an entry for "dos" with key "1" is passed over. The speed is stored
        // as text, and std::stoi throws if it does not start with a number.
        if (clave.prd_cod_power == potencia && clave.prd_id_key == "0") {
            cls_ControlGeneral::g_int_KmsHMaximo_CarroActual = std::stoi(clave.prd_kms);
            velocidad_hallada = true;
            break;
        }
    }
    if (!velocidad_hallada) {
        throw std::invalid_argument("car \"" + codigo + "\" has no top speed for power stage \"" + potencia +
                                    "\"");
    }

    // Finds a camera child, switches its whole object off so that the main view stays, and returns
    // a reference that is null if the camera is missing. The camera buttons later switch the same
    // objects on and off.
    auto camara_de = [&](const char* nombre) {
        platform::SceneObject* objeto = carro->find_child(nombre);
        platform::Camera* camara = objeto != nullptr ? objeto->get<platform::Camera>() : nullptr;
        if (objeto != nullptr) {
            objeto->set_active(false);
        }
        return platform::ComponentRef<platform::Camera>(camara);
    };
    g_obj_CameraFront = camara_de("Camara_Front");
    g_obj_CameraBack = camara_de("Camara_Back");

    // A reset before the first reset point of this race goes back to the grid, never to a pose
    // left over from the previous race; and an old overturn count must not carry over.
    cls_ResetearCarroVolcado::save_start_pose(parrilla->world_position(), parrilla->world_rotation());
    cls_DetectorVuelco::reset_timer();
}

// Puts the race flags and the previous result back to their starting values, because statics
// outlive the scene. Raising bandera_MostrarConteoArranque is what makes on_update run the start
// sequence.
void RaceControllerBase::common_first_frame() {
    bandera_FinCarrera() = false;
    bandera_EndOfRaceActivado() = false;
    cls_ControlGeneral::g_bol_GanoCarreraAnterior = false;
    cls_ControlGeneral::g_int_PosicionAnterior = 0;
    activar(g_obj_PanelVentanas, false);
    activar(g_obj_PanelVentana_Win, false);
    activar(g_obj_PanelConteoArranque, false);
    bandera_CarreraIniciada() = false;
    bandera_MostrarConteoArranque() = true;

    // Gives the named scene object its clip and returns its source. If the object or source is
    // missing the reference is null, and the countdown goes on without that sound.
    auto fuente = [&](const char* objeto, const char* clip) {
        platform::SceneObject* o = engine().scene().find_anywhere(objeto);
        platform::AudioSource* s = o != nullptr ? o->get<platform::AudioSource>() : nullptr;
        if (s != nullptr) {
            s->clip = clip;
        }
        return platform::ComponentRef<platform::AudioSource>(s);
    };
    g_sonido_CarreraConteo = fuente("Sonido_CarreraConteo", "OtrosSonidos/Carrera_Conteo");
    g_sonido_CarreraGo = fuente("Sonido_CarreraGo", "OtrosSonidos/Carrera_Go");

    // A unit other than these two leaves the label with the text it has.
    const auto unidad = cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_Velocimetro;
    if (unidad == cls_LogicaNegocio::enum_TipoVelocidad::MPH) {
        poner_texto(g_txt_KmpMph, "MPH");
    } else if (unidad == cls_LogicaNegocio::enum_TipoVelocidad::KPH) {
        poner_texto(g_txt_KmpMph, "KPH");
    }
}
