// The race scenes. Sections:
//   1. The circuit: geometry, trigger volumes and the components on them
//   2. Cameras, sounds and driving-control holders
//   3. The HUD, the result windows and the pause menu
//   4. The controller and its bindings
//   5. Registration
#include "content/race_scenes/escena_carrera.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "content/cars/car_resources.h"
#include "content/race_scenes/componentes_carro.h"
#include "content/race_scenes/interfaz_carrera.h"
#include "content/race_scenes/pista_carrera.h"
#include "content/race_scenes/teclas_carrera.h"
#include "content/tracks/track_layout.h"
#include "content/tracks/track_scene.h"
#include "content/tracks/track_scenery.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_clips.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/text_label.h"
#include "platform/ui/touch_button.h"
#include "platform/ui/touch_layout.h"
#include "platform/ui/touch_pictures.h"
#include "race/ayudas_pista.h"
#include "race/carrera_segmentos.h"
#include "race/cls_ActivadorPosicion.h"
#include "race/cls_ActivadorTimer.h"
#include "race/cls_BarraTiempoContador.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_Pocicionometro.h"
#include "race/luces_y_presentacion.h"
#include "race/minimapa.h"
#include "race/obj_IndicadorValores.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {

namespace {

using platform::SceneObject;

// These two paths tie three places together: lamps are created with the unlit one,
// cls_LucesIntermitentesEnPista receives both as strings, and register_race_content registers a
// material under each.
constexpr const char* kMatLuzAmarilla = "Material/Pista/LuzAmarilla";
constexpr const char* kMatLuzApagada = "Material/Pista/LuzApagada";

// Reads the global current event, so the event must be made current before the scene is built.
// build_race_scene asks once and passes the answer down, which keeps the circuit, the HUD and the
// controller on the same kind of race.
bool is_checkpoint_event() {
    return cls_ControlGeneral::g_objEventoActual.prd_tipo ==
           cls_GeneralDataModel::cls_Evento::enum_TipoEvento::SEGMENTOS;
}

// What the builder hands from one section to the next.
struct Built {
    // Plain pointers into the scene, which owns the objects; this map is only an index for the
    // time of building. An object the scene did not create has no entry.
    std::map<std::string, SceneObject*> objects;  // track objects by name
    SceneObject* camera = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* wrong_way_panel = nullptr;
    platform::Image* wrong_way_image = nullptr;
    // The minimap markers are created with the HUD and handed to the minimap component by
    // build_controller, which takes the robots' markers only in a race without checkpoints.
    SceneObject* minimap_blue = nullptr;
    std::vector<SceneObject*> minimap_robots;
};

// Returns null for a name the circuit does not have, and callers test for it and leave the
// matching field unset. Objects that must exist are read with b.objects.at instead, which throws
// std::out_of_range.
SceneObject* named(const Built& b, const std::string& name) {
    const auto it = b.objects.find(name);
    return it == b.objects.end() ? nullptr : it->second;
}

// ---- 1. The circuit ---------------------------------------------------------------------------

void build_circuit(platform::Scene& scene, const std::shared_ptr<const BuiltTrack>& track, bool checkpoint,
                   Built& b) {
    // Road, verge and barriers with their colliders, and an object for every trigger volume,
    // marker, grid slot, driver target, lamp and the minimap camera, under "Pista".
    SceneObject& pista = build_track_scene(scene, *track);
    pista.add<RaceTrack>(track);
    add_track_scenery(scene, pista, *track);
    // The index is completed before any component is added, because later steps look objects up by
    // name across the whole circuit. A listed object with no child of its name is left out here,
    // and the at() in the next loop then throws.
    for (const TrackObject& o : track->objects) {
        if (SceneObject* obj = pista.find_child(o.name)) {
            b.objects[o.name] = obj;
        }
    }

    // Wrong-way warning, filled in by the HUD section.
    for (const TrackObject& o : track->objects) {
        SceneObject& obj = *b.objects.at(o.name);
        switch (o.kind) {
            case TrackObjectKind::finish_line:
                // Exactly one of two clock components goes on the finish line. build_hud later
                // fetches the same type from the object called "Meta", chosen by the same flag,
                // and uses the result without a null test, so the two choices must stay in step.
                if (checkpoint) {
                    obj.add<cls_ActivadorTimer_ChekPoint>();
                } else {
                    obj.add<cls_ActivadorTimer>();
                }
                break;
            case TrackObjectKind::position_trigger:
                // Only races without checkpoints get position triggers. Each one receives the same
                // two limits of the circuit, its last number and its half-way number; the
                // wrong-way panel does not exist yet, so build_hud fills in those fields
                // afterwards.
                if (!checkpoint) {
                    auto& t = obj.add<cls_ActivadorPosicion>();
                    t.g_int_ValorMaxActivadorPosicion = track->last_number;
                    t.g_int_ValorMidadActivadorPosicion = track->half_way_number;
                }
                break;
            case TrackObjectKind::half_way:
                // The half-way volume has a component only in checkpoint events; in other races
                // the object stays in the scene with no behaviour added here.
                if (checkpoint) {
                    obj.add<cls_ActivadorMitadCircuito_ChekPoint>();
                }
                break;
            case TrackObjectKind::segment_marker:
                // Markers start hidden. The index already holds them, so the segment ends below
                // and the controller can still take their handles by name.
                obj.set_active(false);
                break;
            case TrackObjectKind::reset_point:
                obj.add<cls_PuntoReseteo>();
                break;
            case TrackObjectKind::fall_zone:
                obj.add<cls_DetectorCaidaVehiculo>();
                break;
            case TrackObjectKind::overturn_volume:
                obj.add<cls_DetectorVuelco>();
                break;
            case TrackObjectKind::minimap_camera: {
                auto& cam = obj.add<platform::Camera>();
                // This name is the link between camera and HUD: build_hud makes a panel with the
                // same name and an image whose picture is that name. Changing one of the three
                // strings alone breaks the link.
                cam.target_panel = "FondoMiniMap_Mask";
                cam.fov_degrees = 40.0f;
                break;
            }
            case TrackObjectKind::lamp:
                // Lamps start with the unlit material; their handles go to the blinking-lights
                // component at the end of this function.
                obj.add<platform::MeshRenderer>(nullptr, kMatLuzApagada);
                break;
            default:
                break;
        }
    }
    // Segment ends: each closes its segment and points at the next one's marker.
    std::vector<const TrackObject*> ends = track->objects_of(TrackObjectKind::segment_trigger);
    if (checkpoint) {
        // The id is what follows the nine characters of this prefix: "Segmento_2" gives "2", which
        // leads to the marker "UbicacionSegmento_2". A segment end's name must therefore start
        // with the prefix, and substr throws if the name is shorter than it.
        const std::string prefix = "Segmento_";
        for (std::size_t i = 0; i < ends.size(); ++i) {
            const std::string id = ends[i]->name.substr(prefix.size());
            // The modulo closes the lap. With three ends, index 2 gives (2 + 1) % 3 = 0, so the
            // last segment points at the first one's marker; a single segment points at itself.
            // The chain follows the order in which objects_of returns the ends, not the number in
            // their names.
            const std::string next_id = ends[(i + 1) % ends.size()]->name.substr(prefix.size());
            auto& t = b.objects.at(ends[i]->name)->add<cls_ActivadorSegmento_CheckPoint>();
            t.g_str_NombreSegemento = id;
            // A missing marker leaves the handle at its default value instead of stopping the
            // build; the same holds for the next segment's marker.
            if (auto* actual = named(b, "UbicacionSegmento_" + id)) {
                t.g_obj_ObjetoUbicacion_Actual = actual->handle();
            }
            if (auto* siguiente = named(b, "UbicacionSegmento_" + next_id)) {
                t.g_obj_ObjetoUbicacion_Siguiente = siguiente->handle();
            }
        }
    }
    auto& luces = pista.add<cls_LucesIntermitentesEnPista>();
    luces.g_LuzAmarilla = kMatLuzAmarilla;
    luces.g_LuzApagada = kMatLuzApagada;
    // Lamps are added in the order of the track's list, in both kinds of event. A circuit without
    // lamps leaves the list empty.
    for (const TrackObject* lamp : track->objects_of(TrackObjectKind::lamp)) {
        luces.g_PanelLucesAmarillas.push_back(b.objects.at(lamp->name)->handle());
    }
}

// ---- 2. Cameras, sounds, control holders --------------------------------------------------------

void build_cameras_and_sounds(platform::Scene& scene, Built& b) {
    SceneObject& cam = scene.create_object("CameraPrincipal");
    auto& camera = cam.add<platform::Camera>();
    // The main camera is also the point from which the scene's sounds are heard; the minimap
    // camera is not given this role.
    camera.audio_listener = true;
    cam.add<RaceFollowCamera>();
    // bind_common dereferences this pointer to reach the Camera component, so this function has to
    // run before build_controller.
    b.camera = &cam;
    // One sound object for the countdown and one for the start. The source stores the clip's path,
    // so register_race_content has to have registered both clips under these names.
    for (auto [name, clip] :
         {std::pair{"Sonido_CarreraConteo", kClipConteo}, std::pair{"Sonido_CarreraGo", kClipGo}}) {
        scene.create_object(name).add<platform::AudioSource>().clip = clip;
    }
    // The holder of the touch buttons' state must exist before build_hud runs, because
    // build_driving_buttons searches the scene for it and connects every pedal and arrow to it.
    SceneObject& botones = scene.create_object("ControlesTactiles");
    botones.add<RaceTouchButtons>();
    botones.add<RaceKeysToButtons>();
    scene.create_object("Volante").add<RaceJoystick>().name = "Volante";
}

// ---- 3. HUD ----------------------------------------------------------------------------------

struct Hud {
    SceneObject* info = nullptr;
    // The position in this array carries meaning: build_hud fills it in the order of its names and
    // bind_common reads it by fixed index.
    platform::TextLabel* info_texts[6]{};
    platform::Image* info_map = nullptr;
    SceneObject* controles = nullptr;
    SceneObject* pantallas = nullptr;
    SceneObject* joystick = nullptr;
    SceneObject* flechas = nullptr;
    SceneObject* minimap = nullptr;
    SceneObject* velocimetro = nullptr;
    SceneObject* tiempo_pos_vuelta = nullptr;
    SceneObject* contador = nullptr;
    SceneObject* conteo = nullptr;
    platform::TextLabel* conteo_text = nullptr;
    platform::TextLabel* kmh = nullptr;
    SceneObject* ventanas = nullptr;
    SceneObject* win = nullptr;
    SceneObject* lost = nullptr;
    SceneObject* menu = nullptr;
    platform::TextLabel* best_final = nullptr;
    platform::TextLabel* left_final = nullptr;
    // Stays null in a checkpoint event, as do the three cups below. Only the branch of
    // build_controller for other races reads them.
    platform::TextLabel* position_final = nullptr;
    platform::Image* cups[3]{};
};

// Buttons that act while held, by any finger at once: they press the scene's button holder.
void held_button(SceneObject& panel, const std::string& name, glm::vec2 pos, std::string_view picture,
                 const platform::ComponentRef<RaceTouchButtons>& holder,
                 std::function<void(platform::TouchButtonState&, bool)> press) {
    // All held buttons are 150 by 150. The pedals are placed 170 apart, 940 and 1110 across and
    // -40 and 130 down, which leaves a gap of 20 between neighbours.
    const platform::TouchPlacement where{{0.0f, 0.0f}, {0.0f, 0.0f}, pos, {150.0f, 150.0f}};
    // The callback keeps its own copy of the reference and tests it at each change, so a press
    // after the holder has gone does nothing. It passes both the press and the release, and the
    // given function must write a value for each.
    platform::add_touch_button(panel, name, where, picture).on_change = [holder, press](bool on) {
        if (auto* h = holder.get()) {
            press(h->pressed, on);
        }
    };
}

void build_driving_buttons(platform::Scene& scene, Hud& h) {
    const auto holders = scene.find_components<RaceTouchButtons>(true);
    // Takes the first holder found. With none in the scene the reference is empty, and the buttons
    // are still drawn but change nothing.
    const platform::ComponentRef<RaceTouchButtons> holder(holders.empty() ? nullptr : holders.front());
    using S = platform::TouchButtonState;
    namespace pic = platform::touch_pictures;
    // Each function writes its own field of the shared state, so throttle, brake, handbrake and
    // boost can be held together. Releasing writes zero or false, which is what ends the action.
    const auto throttle = [](S& s, bool on) { s.throttle = on ? 1.0f : 0.0f; };
    const auto brake = [](S& s, bool on) { s.brake = on ? 1.0f : 0.0f; };
    const auto handbrake = [](S& s, bool on) { s.handbrake = on ? 1.0f : 0.0f; };
    const auto boost = [](S& s, bool on) { s.boost = on; };
    // The three panels cover the same rectangle and differ only in steering: the arrows go on one,
    // the ring on another, and the third has neither. The four pedals are repeated on each so that
    // they are present whichever panel is in use.
    for (SceneObject* panel : {h.pantallas, h.joystick, h.flechas}) {
        held_button(*panel, "btn_Acelerador", {1110, 130}, pic::throttle, holder, throttle);
        held_button(*panel, "btn_Frenado", {940, 130}, pic::brake, holder, brake);
        held_button(*panel, "btn_FrenoMano", {940, -40}, pic::handbrake, holder, handbrake);
        held_button(*panel, "btn_Turbo", {1110, -40}, pic::boost, holder, boost);
    }
    // Both arrows write the same steering value: left gives -1, right gives +1, and a release puts
    // it back to 0.
    held_button(*h.flechas, "btn_Izquierda", {20, 130}, pic::arrow_left, holder,
                [](S& s, bool on) { s.steering = on ? -1.0f : 0.0f; });
    held_button(*h.flechas, "btn_Derecha", {190, 130}, pic::arrow_right, holder,
                [](S& s, bool on) { s.steering = on ? 1.0f : 0.0f; });
    const platform::TouchPlacement ring{{0.0f, 0.0f}, {0.0f, 0.0f}, {50, 40}, {240.0f, 240.0f}};
    platform::add_joystick(*h.joystick, "Joystick_Volante", ring, pic::ring, pic::knob);
}

// Needs the circuit's objects and the touch button holder already in the scene, and leaves in h
// and b the pointers that build_controller binds. Positions are laid out on an area of 1280 by
// 720.
void build_hud(platform::Scene& scene, bool checkpoint, Built& b, Hud& h) {
    SceneObject& canvas = scene.create_object("Canvas");
    canvas.add<platform::Canvas>();
    b.canvas = &canvas;

    // Event information.
    h.info = &hud::panel(canvas, "PanelShowInfoCircuito", {340, 120}, {600, 420});
    h.info->add<platform::Image>().colour = {0.0f, 0.0f, 0.0f, 0.6f};
    const char* info_names[6] = {"NombreCircuito",  "Distancia",   "Laps",
                                 "VelocidadViento", "Temperatura", "TiempoDelDia"};
    // Rows are 40 apart and 36 high: the first starts at 20, the sixth at 20 + 40 * 5 = 220 and
    // ends at 256. Reordering the names also means changing the indices in bind_common, or texts
    // end up under the wrong heading.
    for (int i = 0; i < 6; ++i) {
        h.info_texts[i] = &hud::text(*h.info, info_names[i], {20.0f, 20.0f + 40.0f * static_cast<float>(i)},
                                     {300, 36}, "", 24);
    }
    h.info_map = &hud::image(*h.info, "MapaPista", {340, 20}, {240, 240}, "");

    // Driving controls.
    h.controles = &hud::panel(canvas, "PanelControles", {0, 0}, {1280, 720});
    h.pantallas = &hud::panel(*h.controles, "PanelControlesPantallas", {0, 420}, {1280, 300});
    h.joystick = &hud::panel(*h.controles, "PanelControlesJoistick", {0, 420}, {1280, 300});
    h.flechas = &hud::panel(*h.controles, "PanelControlesFlechas", {0, 420}, {1280, 300});
    // Has to follow the creation of the three panels, since it adds its buttons to them directly.
    build_driving_buttons(scene, h);

    // Minimap, instruments, lap panel, time bar.
    h.minimap = &hud::panel(canvas, "FondoMiniMap_Mask", {1060, 20}, {200, 200});
    // The markers are objects of the world, high above the road, that only the minimap camera sees.
    SceneObject& marcadores = scene.create_object("MarcadoresMiniMapa");
    // Used when the circuit has no minimap camera. The markers are still created then, because
    // build_controller dereferences the player's marker whether or not there is a camera.
    float altura = 60.0f;
    if (SceneObject* camara = named(b, "CamaraMiniMap")) {
        // Keeps the markers between the camera and the road: a camera at height 100 puts them at
        // 80.
        altura = camara->world_position().y - 20.0f;
        // A picture named after a camera's panel shows what that camera drew.
        hud::image(*h.minimap, "img_MiniMapa", {0, 0}, {200, 200}, "FondoMiniMap_Mask");
    }
    b.minimap_blue = &marcadores.create_child("PointerBlue");
    b.minimap_blue->set_local_position({0.0f, altura, 0.0f});
    // One marker for each of the three robots, in index order. They are made for checkpoint events
    // too, where no component receives them.
    for (int i = 0; i < 3; ++i) {
        b.minimap_robots.push_back(&marcadores.create_child("PointerCarro_" + std::to_string(i)));
        b.minimap_robots.back()->set_local_position({0.0f, altura, 0.0f});
    }
    h.velocimetro = &hud::panel(canvas, "PanelVelocimetroRpm", {960, 520}, {300, 180});
    auto& indicador = h.velocimetro->add<obj_IndicadorValores>();
    indicador.txt_Velocidad = &hud::text(*h.velocimetro, "txt_Velocidad", {20, 20}, {120, 60}, "000", 48);
    indicador.txt_Rpm = &hud::text(*h.velocimetro, "txt_Rpm", {160, 20}, {60, 60}, "N", 48);
    h.kmh = &hud::text(*h.velocimetro, "txt_KmpMph", {230, 40}, {60, 30}, "KPH", 20);
    // Thirteen bars, 16 wide and 20 apart: the last starts at 20 + 20 * 12 = 260 and ends at 276,
    // inside the panel's 300. The index starts at 0 but the names start at 01, so element 0 is
    // "img_Velocimetro_01". All begin with the unlit picture.
    for (std::size_t i = 0; i < 13; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img_Velocimetro_%02zu", i + 1);
        indicador.img_Velocimetro[i] = &hud::image(
            *h.velocimetro, name, {20.0f + 20.0f * static_cast<float>(i), 100.0f}, {16, 24}, kHudOff);
    }
    // Same scheme for the seven engine-speed bars, 32 wide and 36 apart, so the last one ends at
    // 236 + 32 = 268.
    for (std::size_t i = 0; i < 7; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img_Rpm_%02zu", i + 1);
        indicador.img_Rpm[i] = &hud::image(
            *h.velocimetro, name, {20.0f + 36.0f * static_cast<float>(i), 140.0f}, {32, 16}, kHudOff);
    }
    // These two images are never meant to be seen: they have no size and their objects are
    // switched off. They only carry the lit and unlit pictures to the indicator component.
    auto& off = hud::image(*h.velocimetro, "sprite_HudBar_off", {0, 0}, {0, 0}, kHudOff);
    auto& on = hud::image(*h.velocimetro, "sprite_HudBar_on", {0, 0}, {0, 0}, kHudOn);
    off.owner().set_active(false);
    on.owner().set_active(false);
    indicador.sprite_HudBar_off = &off;
    indicador.sprite_HudBar_on = &on;

    h.tiempo_pos_vuelta = &hud::panel(canvas, "PanelTimePositionLap", {20, 20}, {400, 160});
    auto& vuelta = hud::text(*h.tiempo_pos_vuelta, "txt_VueltaActualUsr", {0, 0}, {120, 40}, "1/1", 32);
    auto& tiempo = hud::text(*h.tiempo_pos_vuelta, "txt_TiempoActual", {140, 0}, {200, 40}, "00:00:00", 32);
    auto& ultimo = hud::text(*h.tiempo_pos_vuelta, "txt_TiempoUltimo", {140, 44}, {200, 30}, "", 22);
    auto& mejor = hud::text(*h.tiempo_pos_vuelta, "txt_TiempoMejor", {140, 78}, {200, 30}, "", 22);
    // The two clock classes are separate types with fields of the same names, so a generic lambda
    // binds either one. Renaming a field in one class breaks the build for that class alone.
    auto bind_clock = [&](auto& reloj) {
        reloj.g_txt_VueltaActualUsr = &vuelta;
        reloj.g_txt_TiempoActual = &tiempo;
        reloj.g_txt_TiempoUltimo = &ultimo;
        reloj.g_txt_TiempoMejor = &mejor;
    };
    // Without an object of this name the labels exist but no clock is bound to them, and they keep
    // the texts given above.
    if (auto* meta = named(b, "Meta")) {
        if (checkpoint) {
            bind_clock(*meta->get<cls_ActivadorTimer_ChekPoint>());
        } else {
            bind_clock(*meta->get<cls_ActivadorTimer>());
        }
    }
    // Positions are counted only in races without checkpoints. The label starts at "4/4", the last
    // place among the player and three robots.
    if (!checkpoint) {
        auto& pos = hud::text(*h.tiempo_pos_vuelta, "txt_PosicionActualUsr", {0, 44}, {120, 40}, "4/4", 32);
        h.tiempo_pos_vuelta->add<cls_Pocicionometro>().g_txt_PosicionActualUsr = &pos;
    }

    h.contador = &hud::panel(canvas, "PanelContador", {440, 20}, {400, 60});
    auto& bar_text = hud::text(*h.contador, "txt_ValorTiempo", {0, 0}, {100, 40}, "", 32);
    auto& bar = h.contador->create_child("ScrollbarBarraTiempo").add<platform::ScrollBar>();
    auto& bar_img = hud::image(*h.contador, "img_BarraTiempoContador", {110, 10}, {280, 24}, "");
    auto bind_bar = [&](auto& barra) {
        barra.g_txtValorTiempo = &bar_text;
        barra.g_scrollbarBarraTiempoBase = &bar;
        barra.g_imgBarraTiempoContador = &bar_img;
    };
    // Just one of the two time-bar components is added, and both receive the same label, scroll
    // bar and image through the lambda above.
    if (checkpoint) {
        bind_bar(h.contador->add<cls_BarraTiempoContador_CheckPoint>());
    } else {
        bind_bar(h.contador->add<cls_BarraTiempoContador>());
    }

    h.conteo = &hud::panel(canvas, "PanelConteoArranque", {490, 260}, {300, 160});
    h.conteo_text = &hud::text(*h.conteo, "txt_ConteoArranque", {0, 0}, {300, 160}, "", 96);

    b.wrong_way_panel = &hud::panel(canvas, "pnlSentidoContrario", {540, 300}, {200, 80});
    b.wrong_way_image = &hud::image(*b.wrong_way_panel, "img_WrongWay", {0, 0}, {200, 80}, "");
    // The image is disabled while its panel stays active, so the warning is hidden at the start.
    // Every position trigger receives both the panel and the image.
    b.wrong_way_image->set_enabled(false);
    // This waits until now because the triggers were created before the warning panel. In a
    // checkpoint event no object has the component, so the loop changes nothing.
    for (const auto& [name, obj] : b.objects) {
        if (auto* t = obj->get<cls_ActivadorPosicion>()) {
            t->g_pnlSentidoContrario = b.wrong_way_panel->handle();
            t->g_obj_ImgWrongWay = b.wrong_way_image;
        }
    }

    // Result windows and pause menu.
    h.ventanas = &hud::panel(canvas, "PanelVentanas", {0, 0}, {1280, 720});
    h.ventanas->add<platform::Image>().colour = {0.0f, 0.0f, 0.0f, 0.5f};
    h.win = &hud::panel(*h.ventanas, "PanelVentana_Win", {290, 110}, {700, 500});
    h.lost = &hud::panel(*h.ventanas, "PanelVentana_Lost", {290, 110}, {700, 500});
    h.menu = &hud::panel(*h.ventanas, "PanelMainMenuGame", {390, 160}, {500, 400});
    // The lost window and the pause menu start hidden. The win window and the panel around them
    // are left active here, and the controller gets handles to all four.
    h.lost->set_active(false);
    h.menu->set_active(false);
    h.best_final = &hud::text(*h.win, "txt_BestLap_Final", {40, 120}, {300, 40}, "", 28);
    h.left_final = &hud::text(*h.win, "txt_TimeLeft_Final", {40, 170}, {300, 40}, "", 28);
    if (!checkpoint) {
        h.position_final = &hud::text(*h.win, "txt_Position_Final", {40, 60}, {300, 50}, "", 40);
        const char* cups[3] = {"img_Copa_Oro", "img_Copa_Plata", "img_Copa_Bronce"};
        // No pictures of the cups are generated: each is a plate of its metal, not a white square.
        const glm::vec4 metals[3] = {
            {0.93f, 0.76f, 0.20f, 1.0f}, {0.75f, 0.77f, 0.80f, 1.0f}, {0.72f, 0.45f, 0.20f, 1.0f}};
        // The three cups share one rectangle, one on top of another, and the controller receives
        // each separately. Index 0 is gold, 1 silver and 2 bronze, as build_controller expects.
        for (int i = 0; i < 3; ++i) {
            h.cups[i] = &hud::image(*h.win, cups[i], {460, 60}, {180, 180}, "", metals[i]);
        }
    }
    hud::text(*h.lost, "txt_Perdiste", {40, 60}, {600, 50}, "You lost", 40);
}

// ---- 4. Controller -----------------------------------------------------------------------------

template <class C>
void bind_buttons(SceneObject& canvas, const Hud& h, C& controller) {
    // Every button holds this reference instead of the controller itself, so a click after the
    // controller has gone is ignored.
    const platform::ComponentRef<C> ref(&controller);
    // Turns a method of the common base class into a click action. The method takes no arguments
    // and is called through the real controller type, so one list of buttons serves both kinds of
    // race.
    auto call = [ref](void (cls_LogicaCarreraComun::*op)()) {
        return [ref, op] {
            if (C* c = ref.get()) {
                (c->*op)();
            }
        };
    };
    // Both result windows get the same row of three buttons. The names repeat, and so does
    // "btn_Leave" in the menu, so a search by name has to start from the right window.
    for (SceneObject* window : {h.win, h.lost}) {
        hud::button(*window, "btn_Next", {40, 400}, {200, 60}, "Next",
                    call(&cls_LogicaCarreraComun::mtd_MENU_Next));
        hud::button(*window, "btn_Leave", {260, 400}, {200, 60}, "Leave",
                    call(&cls_LogicaCarreraComun::mtd_MENU_LeaveGame));
        hud::button(*window, "btn_Exit", {480, 400}, {180, 60}, "Exit",
                    call(&cls_LogicaCarreraComun::mtd_MENU_ExitGame));
    }
    hud::button(*h.menu, "btn_Continue", {50, 30}, {400, 70}, "Continue",
                call(&cls_LogicaCarreraComun::mtd_MENU_Continue));
    hud::button(*h.menu, "btn_ResetCar", {50, 120}, {400, 70}, "Reset car",
                call(&cls_LogicaCarreraComun::mtd_MENU_ResetCarPosition));
    hud::button(*h.menu, "btn_Leave", {50, 210}, {400, 70}, "Leave race",
                call(&cls_LogicaCarreraComun::mtd_MENU_LeaveGame));
    hud::button(*h.menu, "btn_Exit", {50, 300}, {400, 70}, "Exit game",
                call(&cls_LogicaCarreraComun::mtd_MENU_ExitGame));
    hud::button(canvas, "btn_Pausa", {1200, 240}, {60, 60}, "II",
                call(&cls_LogicaCarreraComun::mtd_MENU_Show_pnlMainMenuGame));
    hud::button(canvas, "btn_CambiarVista", {1200, 310}, {60, 60}, "View",
                call(&cls_LogicaCarreraComun::mtd_BOTON_ChangeView));
    // The rear-view method takes a number, which the helper above cannot carry, so it has a helper
    // of its own: 1 for the back view, 0 to return to the front.
    auto back = [ref](int setter) {
        return [ref, setter] {
            if (C* c = ref.get()) {
                c->mtd_BOTON_CameraViewBack(setter);
            }
        };
    };
    hud::button(canvas, "btn_VistaAtras", {1200, 380}, {60, 60}, "Back", back(1));
    hud::button(canvas, "btn_VistaFrente", {1200, 450}, {60, 60}, "Front", back(0));
}

// Fills in what both controllers share, and so needs the cameras and the whole HUD built first.
// Scene objects are passed as handles, while texts, images and the camera go as plain pointers to
// components. Fields for only one kind of race are set by build_controller.
void bind_common(cls_LogicaCarreraComun& c, const Built& b, const Hud& h) {
    // A circuit without a player's grid slot leaves this handle unset, and the rest of the binding
    // goes on.
    if (auto* slot = named(b, "PosicionCarro_Usr")) {
        c.g_obj_PosicionCarro_Usr = slot->handle();
    }
    c.g_obj_CameraPrincipal = b.camera->get<platform::Camera>();
    c.g_obj_PanelVentanas = h.ventanas->handle();
    c.g_obj_PanelVentana_Win = h.win->handle();
    c.g_obj_PanelVentana_Lost = h.lost->handle();
    c.g_obj_PanelMainMenuGame = h.menu->handle();
    c.g_obj_PanelControles = h.controles->handle();
    c.g_obj_PanelConteoArranque = h.conteo->handle();
    c.g_obj_PanelControlesPantallas = h.pantallas->handle();
    c.g_obj_PanelControlesJoistick = h.joystick->handle();
    c.g_obj_PanelControlesFlechas = h.flechas->handle();
    c.g_txt_BestLap_Final = h.best_final;
    c.g_txt_TimeLeft_Final = h.left_final;
    c.g_txt_ConteoArranque = h.conteo_text;
    c.g_InfoEvento_NombreCircuito = h.info_texts[0];
    c.g_InfoEvento_Distancia = h.info_texts[1];
    c.g_InfoEvento_Laps = h.info_texts[2];
    c.g_InfoEvento_VelocidadViento = h.info_texts[3];
    c.g_InfoEvento_Temperatura = h.info_texts[4];
    c.g_InfoEvento_TiempoDelDia = h.info_texts[5];
    c.g_InfoEvento_MapaPista = h.info_map;
    c.g_txt_KmpMph = h.kmh;
    c.g_obj_FondoMiniMap_Mask = h.minimap->handle();
    c.g_obj_PanelVelocimetroRpm = h.velocimetro->handle();
    c.g_obj_PanelTimePositionLap = h.tiempo_pos_vuelta->handle();
    c.g_obj_PanelContador = h.contador->handle();
    c.g_obj_PanelShowInfoCircuito = h.info->handle();
}

// Runs last because it only connects what the other sections made. One controller is created, with
// its keys and minimap components on the same object; which class it is, and the object's name,
// depend on the kind of event.
void build_controller(platform::Scene& scene, bool checkpoint, const Built& b, const Hud& h) {
    SceneObject& logic = scene.create_object(checkpoint ? "LogicaChekPoint" : "LogicaPrincipalEscena");
    SceneObject* minicam = named(b, "CamaraMiniMap");
    if (checkpoint) {
        auto& c = logic.add<cls_LogicaChekPoint>();
        bind_common(c, b, h);
        // The first segment is found by the fixed id "1", not by its place in the track's list, so
        // a checkpoint circuit needs a marker numbered 1 for this handle to be set.
        if (auto* first = named(b, "UbicacionSegmento_1")) {
            c.g_obj_ObjetoUbicacion_Primero = first->handle();
        }
        bind_buttons(*b.canvas, h, c);
        auto& teclas = logic.add<cls_TeclasCarrera>();
        teclas.g_obj_Logica = &c;
        // Tells the key component which kind of controller it has been given; the other branch
        // leaves the flag at its default.
        teclas.g_bol_ChekPoint = true;
        auto& mapa = logic.add<cls_LogicaMiniMap_ChekPoint>();
        mapa.g_objPointerBlue = b.minimap_blue->handle();
        if (minicam != nullptr) {
            mapa.g_objCamaraMiniMap = minicam->get<platform::Camera>();
        }
        return;
    }
    auto& c = logic.add<cls_LogicaPrincipalEscena>();
    bind_common(c, b, h);
    // Missing slots and targets are skipped without leaving a gap: if slot 1 does not exist, slot
    // 2 is stored at index 1. A slot and a target share an index only when the circuit has all of
    // them.
    for (int i = 0; i < 3; ++i) {
        if (auto* slot = named(b, "PosicionCarro_Rbt_" + std::to_string(i))) {
            c.g_obj_vPosicionesCarros_Rbt.push_back(slot->handle());
        }
        if (auto* target = named(b, "TargetFollowAi_" + std::to_string(i))) {
            c.g_obj_vTargetFollowAi.push_back(target->handle());
        }
    }
    // The final position and the cups exist only in this kind of race, which is why bind_common
    // does not touch them.
    c.g_txt_Position_Final = h.position_final;
    c.g_img_Copa_Oro = h.cups[0];
    c.g_img_Copa_Plata = h.cups[1];
    c.g_img_Copa_Bronce = h.cups[2];
    bind_buttons(*b.canvas, h, c);
    logic.add<cls_TeclasCarrera>().g_obj_Logica = &c;
    auto& mapa = logic.add<cls_LogicaMiniMap>();
    mapa.g_objPointerBlue = b.minimap_blue->handle();
    if (minicam != nullptr) {
        mapa.g_objCamaraMiniMap = minicam->get<platform::Camera>();
    }
    // The order matches the robots' numbers: element 0 is "PointerCarro_0".
    for (SceneObject* marker : b.minimap_robots) {
        mapa.g_obj_PointerCarro.push_back(marker->handle());
    }
}

// ---- 5. Registration ----------------------------------------------------------------------------

platform::AudioClip mono_clip(std::vector<float> samples) {
    return platform::AudioClip{platform::clip_sample_rate, 1, std::move(samples)};
}

// The engine-sound component makes the engine's tone itself; its source only needs a clip to run.
platform::AudioClip engine_idle_clip() {
    // Half a second of sound. At 60 cycles per second that is 30 whole cycles, so the end meets
    // the beginning without a jump when the clip repeats.
    std::vector<float> s(static_cast<std::size_t>(platform::clip_sample_rate / 2));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(platform::clip_sample_rate);
        // The first factor keeps the tone at a fifth of full volume; 6.2831853 is two pi, which
        // turns cycles into radians.
        s[i] = 0.2f * std::sin(6.2831853f * 60.0f * t);
    }
    return mono_clip(std::move(s));
}

// Calls the maker only when the path is free, so registering again costs no synthesis and a clip
// already present under that path is kept. The maker is a plain function pointer, so the lambdas
// passed in cannot capture anything.
void register_once_clip(platform::Resources& r, const char* path, platform::AudioClip (*make)()) {
    if (!r.has_audio_clip(path)) {
        r.add_audio_clip(path, make());
    }
}

// Copies the pixels, so the picture given to the engine is independent of the circuit kept in the
// cache.
platform::Picture minimap_picture(const MinimapPicture& m) {
    platform::Picture p;
    p.width = m.width;
    p.height = m.height;
    p.rgba = m.rgba;
    return p;
}

platform::Picture plain_picture(std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
    platform::Picture p;
    p.width = 4;
    p.height = 4;
    // Sixteen pixels for a picture of 4 by 4, four bytes each, 64 bytes in all. The fixed 255
    // makes every pixel opaque. Changing the size above means changing this count too.
    for (int i = 0; i < 16; ++i) {
        p.rgba.insert(p.rgba.end(), {r, g, bl, 255});
    }
    return p;
}

// Follows the same rule as the clips: a material already registered under the path is kept. The
// kind defaults to opaque, and only the lit yellow lamp asks for another.
void register_once_material(platform::Resources& r, const char* path, glm::vec4 colour,
                            platform::MaterialKind kind = platform::MaterialKind::opaque) {
    if (!r.has_material(path)) {
        platform::Material m;
        m.colour = colour;
        m.kind = kind;
        r.add_material(path, m);
    }
}

}  // namespace

void build_race_scene(platform::Scene& scene, const std::shared_ptr<const BuiltTrack>& track) {
    const bool checkpoint = is_checkpoint_event();
    // Tested before anything is added to the scene, so a failure leaves no half-built race.
    // Without segment ends no object would receive the component that closes a segment. The
    // message names both the circuit and the event.
    if (checkpoint && track->objects_of(TrackObjectKind::segment_trigger).empty()) {
        throw std::runtime_error("circuit " + track->layout.code +
                                 " has no segments for checkpoint event \"" +
                                 cls_ControlGeneral::g_objEventoActual.prd_cod + "\"");
    }
    Built b;
    Hud h;
    // The order matters: the HUD binds to components on the circuit's objects and to the button
    // holder made with the cameras, and the controller binds to all of them.
    build_circuit(scene, track, checkpoint, b);
    build_cameras_and_sounds(scene, b);
    build_hud(scene, checkpoint, b, h);
    build_controller(scene, checkpoint, b, h);
}

// Has to run before a race scene is loaded, since scenes refer to clips, pictures and materials by
// path. It also registers one scene for each circuit, under the circuit's code.
void register_race_content(platform::Engine& engine) {
    register_car_resources(engine, fit_race_car);
    platform::Resources& r = engine.resources();
    register_once_clip(r, kClipConteo, [] { return mono_clip(platform::make_countdown_beep()); });
    register_once_clip(r, kClipGo, [] { return mono_clip(platform::make_start_sound()); });
    register_once_clip(r, kTyreScreechClip, [] { return mono_clip(platform::make_tyre_screech()); });
    register_once_clip(r, kWheelClip, [] { return mono_clip(platform::make_wheel_roll()); });
    register_once_clip(r, kCrashClip, [] { return mono_clip(platform::make_crash()); });
    register_once_clip(r, kBoostClip, [] { return mono_clip(platform::make_boost()); });
    register_once_clip(r, kEngineClip, engine_idle_clip);
    platform::register_touch_pictures(r);
    // The speed and engine-speed bars refer to these two pictures by name: yellow for lit, dark
    // grey for unlit.
    if (!r.has_picture(kHudOn)) {
        r.add_picture(kHudOn, plain_picture(255, 200, 0));
    }
    if (!r.has_picture(kHudOff)) {
        r.add_picture(kHudOff, plain_picture(60, 60, 60));
    }
    register_once_material(r, road_material, {0.22f, 0.22f, 0.24f, 1.0f});
    register_once_material(r, verge_material, {0.45f, 0.36f, 0.22f, 1.0f});
    register_once_material(r, barrier_material, {0.85f, 0.85f, 0.85f, 1.0f});
    register_once_material(r, finish_material, {0.95f, 0.95f, 0.95f, 1.0f});
    register_once_material(r, kMatLuzAmarilla, {1.0f, 0.85f, 0.1f, 1.0f}, platform::MaterialKind::emissive);
    register_once_material(r, kMatLuzApagada, {0.25f, 0.22f, 0.1f, 1.0f});

    for (const std::string& code : track_codes()) {
        // Each circuit is built at its first race and kept for the next ones.
        auto cache = std::make_shared<std::shared_ptr<const BuiltTrack>>();
        // The cache is a shared pointer to a shared pointer so that all copies of this function
        // fill and read the same slot. If loading or building throws, the slot stays empty and the
        // next race on the circuit tries again.
        auto built = [cache, code]() -> std::shared_ptr<const BuiltTrack> {
            if (!*cache) {
                *cache = std::make_shared<const BuiltTrack>(build_track(load_track(code)));
            }
            return *cache;
        };
        const auto circuitos =
            cls_LogicaNegocio::mtd_Obtener_Circuitos(code, cls_LogicaNegocio::enum_CmdBusqueda::ID);
        // The path is looked up once, at registration. An unknown circuit gives an empty path, and
        // the scene is then built without registering a map picture.
        const std::string map_path =
            circuitos.empty() ? std::string() : circuitos.front().prd_img_resource_mapa_pista;
        // The engine is captured by reference and used at each load, so it must outlive the
        // registered scene. The other captures are copies, because the loop's variables are gone
        // by then.
        engine.scenes().register_scene(code, [built, map_path, &engine](platform::Scene& scene) {
            const std::shared_ptr<const BuiltTrack> track = built();
            // The picture comes from the built circuit, so it can only be added once the circuit
            // exists. The first race on a circuit adds it and later ones find it in place.
            if (!map_path.empty() && !engine.resources().has_picture(map_path)) {
                engine.resources().add_picture(map_path, minimap_picture(track->minimap));
            }
            build_race_scene(scene, track);
        });
    }
}

}  // namespace content
