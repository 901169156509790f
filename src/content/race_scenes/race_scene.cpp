// The race scenes. Sections:
//   1. The circuit: geometry, trigger volumes and the components on them
//   2. Cameras, sounds and driving-control holders
//   3. The HUD, the result windows and the pause menu (from their layout file)
//   4. The controller and the circuit's objects it is bound to
//   5. Registration
#include "content/race_scenes/race_scene.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "content/assets_dir.h"
#include "content/cars/car_resources.h"
#include "content/pictures/hud_pictures.h"
#include "content/race_scenes/car_components.h"
#include "content/race_scenes/race_keys.h"
#include "content/race_scenes/race_track.h"
#include "content/screens/behaviour_types.h"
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
#include "platform/ui/touch_pictures.h"
#include "race/checkpoint_race.h"
#include "race/cls_ActivadorPosicion.h"
#include "race/cls_ActivadorTimer.h"
#include "race/cls_BarraTiempoContador.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_Pocicionometro.h"
#include "race/lights_and_presentation.h"
#include "race/minimap.h"
#include "race/obj_IndicadorValores.h"
#include "race/track_aids.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace content {

namespace {

using platform::SceneObject;

// Both paths are used by the lamps and by register_race_content, which gives them their materials.
constexpr const char* kMatLuzAmarilla = "Material/Pista/LuzAmarilla";
constexpr const char* kMatLuzApagada = "Material/Pista/LuzApagada";

// Reads the globally selected event, which must therefore be set before the scene is built.
// build_race_scene asks once and passes the answer down, so all sections agree on the kind of
// race.
bool is_checkpoint_event() {
    return cls_ControlGeneral::g_objEventoActual.prd_tipo ==
           cls_GeneralDataModel::cls_Evento::enum_TipoEvento::SEGMENTOS;
}

// What the builder hands from one section to the next.
struct Built {
    // Filled by build_circuit from the objects found under "Pista". Track objects that share a
    // name share one entry.
    std::map<std::string, SceneObject*> objects;  // track objects by name
    SceneObject* camera = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* wrong_way_panel = nullptr;
    platform::Image* wrong_way_image = nullptr;
    // Set by build_hud and dereferenced by bind_world without a check, so the HUD has to come
    // first.
    SceneObject* minimap_blue = nullptr;
    // Three markers are made for either kind of race, but only the lap race's minimap is given
    // them.
    std::vector<SceneObject*> minimap_robots;
};

// Returns null for an unknown name, which callers use for objects a circuit may lack. Code that
// requires the object uses objects.at() instead, which throws.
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
    for (const TrackObject& o : track->objects) {
        // Names not found under "Pista" stay out of the map. The next loop looks up each track
        // object with at(), so one without a scene object ends the build with std::out_of_range.
        if (SceneObject* obj = pista.find_child(o.name)) {
            b.objects[o.name] = obj;
        }
    }

    // Wrong-way warning, filled in by the HUD section.
    for (const TrackObject& o : track->objects) {
        SceneObject& obj = *b.objects.at(o.name);
        switch (o.kind) {
            case TrackObjectKind::finish_line:
                // build_hud later fetches the clock from the object named "Meta" by this same type
                // and dereferences it, so the choice here and the one there must stay in step.
                if (checkpoint) {
                    obj.add<cls_ActivadorTimer_ChekPoint>();
                } else {
                    obj.add<cls_ActivadorTimer>();
                }
                break;
            case TrackObjectKind::position_trigger:
                // Only lap races get this component. In a checkpoint race build_hud therefore
                // finds no trigger to connect to the wrong-way sign.
                if (!checkpoint) {
                    auto& t = obj.add<cls_ActivadorPosicion>();
                    t.g_int_ValorMaxActivadorPosicion = track->last_number;
                    t.g_int_ValorMidadActivadorPosicion = track->half_way_number;
                }
                break;
            case TrackObjectKind::half_way:
                if (checkpoint) {
                    obj.add<cls_ActivadorMitadCircuito_ChekPoint>();
                }
                break;
            case TrackObjectKind::segment_marker:
                // Markers start hidden. The map already holds them, so the segment triggers below
                // can still take their handles.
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
                // The name of a HUD panel that exists only once the layout is built. It must match
                // the layout's object, which build_hud also reaches by path.
                cam.target_panel = "FondoMiniMap_Mask";
                cam.fov_degrees = 40.0f;
                break;
            }
            case TrackObjectKind::lamp:
                // Lamps start with the unlit material. The blinking component added at the end of
                // this function receives both material names and the handles of the lamps.
                obj.add<platform::MeshRenderer>(nullptr, kMatLuzApagada);
                break;
            default:
                break;
        }
    }
    // Segment ends: each closes its segment and points at the next one's marker.
    std::vector<const TrackObject*> ends = track->objects_of(TrackObjectKind::segment_trigger);
    if (checkpoint) {
        const std::string prefix = "Segmento_";
        // The order of ends sets the order of the segments, and the modulo closes the ring. With
        // Segmento_1, Segmento_2 and Segmento_3, the last trigger has i = 2, so its next index is
        // (2 + 1) % 3 = 0 and it points at marker 1. A single segment points at itself.
        for (std::size_t i = 0; i < ends.size(); ++i) {
            // Drops the nine characters of "Segmento_", so "Segmento_2" gives "2", the same suffix
            // its marker "UbicacionSegmento_2" carries. A name shorter than the prefix makes
            // substr throw.
            const std::string id = ends[i]->name.substr(prefix.size());
            const std::string next_id = ends[(i + 1) % ends.size()]->name.substr(prefix.size());
            auto& t = b.objects.at(ends[i]->name)->add<cls_ActivadorSegmento_CheckPoint>();
            t.g_str_NombreSegemento = id;
            // A missing marker is tolerated: the trigger is still added and its handle keeps its
            // default value.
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
    for (const TrackObject* lamp : track->objects_of(TrackObjectKind::lamp)) {
        luces.g_PanelLucesAmarillas.push_back(b.objects.at(lamp->name)->handle());
    }
}

// ---- 2. Cameras, sounds, control holders --------------------------------------------------------

void build_cameras_and_sounds(platform::Scene& scene, Built& b) {
    SceneObject& cam = scene.create_object("CameraPrincipal");
    auto& camera = cam.add<platform::Camera>();
    // Sound is heard from the main camera; the minimap camera is not made a listener.
    camera.audio_listener = true;
    cam.add<RaceFollowCamera>();
    b.camera = &cam;
    // Each sound gets an object and source of its own. The clip paths are the ones
    // register_race_content registers makers for.
    for (auto [name, clip] :
         {std::pair{"Sonido_CarreraConteo", kClipConteo}, std::pair{"Sonido_CarreraGo", kClipGo}}) {
        scene.create_object(name).add<platform::AudioSource>().clip = clip;
    }
    // Has to exist before build_hud, which searches the scene for RaceTouchButtons to connect the
    // layout's held controls to.
    SceneObject& botones = scene.create_object("ControlesTactiles");
    botones.add<RaceTouchButtons>();
    botones.add<RaceKeysToButtons>();
    scene.create_object("Volante").add<RaceJoystick>().name = "Volante";
}

// ---- 3. HUD ----------------------------------------------------------------------------------
// The HUD, the result windows and the pause menu come from the layout file; what ties them to the
// circuit's own objects (the lap clock on the finish line, the wrong-way sign of the position
// triggers, the minimap's markers in the world) is done here.

// What the layout's held controls (`"hold": NAME`) press on the scene's button holder.
std::function<void(platform::TouchButtonState&, bool)> held_action(std::string_view name) {
    using S = platform::TouchButtonState;
    // Each returned function writes a single field of the state: the full value while held and the
    // rest value on release. Throttle, for example, goes from 0.0 to 1.0 and back, leaving brake
    // and steering as they were.
    if (name == "throttle") {
        return [](S& s, bool on) { s.throttle = on ? 1.0f : 0.0f; };
    }
    if (name == "brake") {
        return [](S& s, bool on) { s.brake = on ? 1.0f : 0.0f; };
    }
    if (name == "handbrake") {
        return [](S& s, bool on) { s.handbrake = on ? 1.0f : 0.0f; };
    }
    if (name == "boost") {
        return [](S& s, bool on) { s.boost = on; };
    }
    if (name == "left") {
        // Left and right write the same steering field, so the latest change counts: pressing
        // right over a held left turns -1.0 into 1.0.
        return [](S& s, bool on) { s.steering = on ? -1.0f : 0.0f; };
    }
    if (name == "right") {
        return [](S& s, bool on) { s.steering = on ? 1.0f : 0.0f; };
    }
    // bind_hold calls this function while the layout is being built, so a misspelt name in the
    // layout file stops the scene there instead of leaving a control that does nothing.
    throw std::invalid_argument("no held control is called \"" + std::string(name) +
                                "\" (throttle, brake, handbrake, boost, left, right)");
}

void bind_hold(platform::SceneObject& o, std::string_view name,
               const platform::ComponentRef<RaceTouchButtons>& holder) {
    // Held by any finger at once; the picture and place come from the layout.
    auto press = held_action(name);
    // The press function is chosen once, here, but the holder is resolved again at every change.
    // If the reference is null, the control simply has no effect.
    o.add<platform::TouchButton>().on_change = [holder, press](bool on) {
        if (auto* h = holder.get()) {
            press(h->pressed, on);
        }
    };
}

// For objects the race cannot do without. A layout lacking one fails at build time with the path
// in the message, so renaming an object in the layout means changing its path here too.
SceneObject& hud_object(platform::Scene& scene, const char* path) {
    SceneObject* o = scene.find(path);
    if (o == nullptr) {
        throw std::runtime_error(std::string("the race HUD has no object \"") + path + "\"");
    }
    return *o;
}

void build_hud(platform::Scene& scene, bool checkpoint, Built& b, RaceControllerBase& controller,
               const RaceHud& hud) {
    // A copy, because one RaceHud serves the scenes of all circuits, while the variant and the
    // hold binding set below belong to this scene alone.
    LayoutServices services = hud.services;
    services.variant = checkpoint ? "checkpoint" : "lap";
    const auto holders = scene.find_components<RaceTouchButtons>(true);
    // With no holder in the scene the reference is null and the held controls are still built,
    // without effect.
    const platform::ComponentRef<RaceTouchButtons> holder(holders.empty() ? nullptr : holders.front());
    services.bind_hold = [holder](SceneObject& o, std::string_view name) { bind_hold(o, name, holder); };
    // Everything below finds its objects by path, so the layout has to be built first. The
    // controller is passed in so that the layout can bind panels and buttons to it.
    hud.layout->build(scene, services, &controller);
    b.canvas = &hud_object(scene, "Canvas");
    // The arrows and Enter drive the car: no focus moves over the HUD's buttons (its menus, being
    // modal windows, are navigable all the same).
    b.canvas->get<platform::Canvas>()->focus_navigation = false;

    // The lap clock lives on the finish line and writes the lap panel's texts.
    auto text = [&](const char* path) { return hud_object(scene, path).get<platform::TextLabel>(); };
    // Takes auto& because the lap clock and the checkpoint clock are separate types whose text
    // fields have the same names; one lambda fills either.
    auto bind_clock = [&](auto& reloj) {
        reloj.g_txt_VueltaActualUsr = text("Canvas/PanelTimePositionLap/txt_VueltaActualUsr");
        reloj.g_txt_TiempoActual = text("Canvas/PanelTimePositionLap/txt_TiempoActual");
        reloj.g_txt_TiempoUltimo = text("Canvas/PanelTimePositionLap/txt_TiempoUltimo");
        reloj.g_txt_TiempoMejor = text("Canvas/PanelTimePositionLap/txt_TiempoMejor");
    };
    // A circuit without an object named "Meta" gets no clock, and the lap panel's texts stay as
    // the layout made them.
    if (auto* meta = named(b, "Meta")) {
        if (checkpoint) {
            bind_clock(*meta->get<cls_ActivadorTimer_ChekPoint>());
        } else {
            bind_clock(*meta->get<cls_ActivadorTimer>());
        }
    }

    b.wrong_way_panel = &hud_object(scene, "Canvas/pnlSentidoContrario");
    b.wrong_way_image = hud_object(scene, "Canvas/pnlSentidoContrario/img_WrongWay").get<platform::Image>();
    // Only the image is switched off; its panel is left as the layout set it. The position
    // triggers are handed both.
    b.wrong_way_image->set_enabled(false);
    for (const auto& [name, obj] : b.objects) {
        if (auto* t = obj->get<cls_ActivadorPosicion>()) {
            t->g_pnlSentidoContrario = b.wrong_way_panel->handle();
            t->g_obj_ImgWrongWay = b.wrong_way_image;
        }
    }

    // The markers are objects of the world, high above the road, that only the minimap camera sees.
    SceneObject& marcadores = scene.create_object("MarcadoresMiniMapa");
    // Markers hang 20 units below the minimap camera: with the camera at y = 80 they sit at 60.
    // The starting value applies only when the circuit has no such camera, and then the minimap
    // picture is hidden.
    float altura = 60.0f;
    if (SceneObject* camara = named(b, "CamaraMiniMap")) {
        altura = camara->world_position().y - 20.0f;
    } else {
        hud_object(scene, "Canvas/FondoMiniMap_Mask/img_MiniMapa").set_active(false);
    }
    b.minimap_blue = &marcadores.create_child("PointerBlue");
    b.minimap_blue->set_local_position({0.0f, altura, 0.0f});
    for (int i = 0; i < 3; ++i) {
        b.minimap_robots.push_back(&marcadores.create_child("PointerCarro_" + std::to_string(i)));
        b.minimap_robots.back()->set_local_position({0.0f, altura, 0.0f});
    }
}

// ---- 4. Controller -----------------------------------------------------------------------------
// Made before the HUD, so the layout binds its panels and buttons to it; the circuit's objects are
// bound here.

RaceControllerBase& make_controller(platform::Scene& scene, bool checkpoint) {
    // The type made here must match the checkpoint flag later given to bind_world, which casts the
    // base reference back with static_cast and no runtime check.
    SceneObject& logic = scene.create_object(checkpoint ? "LogicaChekPoint" : "LogicaPrincipalEscena");
    if (checkpoint) {
        return logic.add<cls_LogicaChekPoint>();
    }
    return logic.add<cls_LogicaPrincipalEscena>();
}

// Runs last, since it needs the camera from build_cameras_and_sounds and the minimap markers from
// build_hud. Slots, segment markers and the minimap camera may be missing, in which case their
// fields are left untouched.
void bind_world(RaceControllerBase& controller, bool checkpoint, const Built& b) {
    SceneObject& logic = controller.owner();
    if (auto* slot = named(b, "PosicionCarro_Usr")) {
        controller.g_obj_PosicionCarro_Usr = slot->handle();
    }
    controller.g_obj_CameraPrincipal = b.camera->get<platform::Camera>();
    SceneObject* minicam = named(b, "CamaraMiniMap");
    if (checkpoint) {
        auto& c = static_cast<cls_LogicaChekPoint&>(controller);
        if (auto* first = named(b, "UbicacionSegmento_1")) {
            c.g_obj_ObjetoUbicacion_Primero = first->handle();
        }
        auto& teclas = logic.add<RaceKeys>();
        teclas.controller = &c;
        // Without this RaceKeys would read the lap race's started and finished flags, and pausing
        // and resetting would follow the wrong race.
        teclas.checkpoint = true;
        auto& mapa = logic.add<cls_LogicaMiniMap_ChekPoint>();
        mapa.g_objPointerBlue = b.minimap_blue->handle();
        if (minicam != nullptr) {
            mapa.g_objCamaraMiniMap = minicam->get<platform::Camera>();
        }
        // A checkpoint race stops here: the robots' grid slots, driving targets and minimap
        // markers below are for the lap race only.
        return;
    }
    auto& c = static_cast<cls_LogicaPrincipalEscena&>(controller);
    for (int i = 0; i < 3; ++i) {
        // Entries go in as they are found, not by number. If slot 1 were missing, slot 2 would
        // land at index 1, while the targets, gathered separately, would keep their own positions.
        if (auto* slot = named(b, "PosicionCarro_Rbt_" + std::to_string(i))) {
            c.g_obj_vPosicionesCarros_Rbt.push_back(slot->handle());
        }
        if (auto* target = named(b, "TargetFollowAi_" + std::to_string(i))) {
            c.g_obj_vTargetFollowAi.push_back(target->handle());
        }
    }
    logic.add<RaceKeys>().controller = &c;
    auto& mapa = logic.add<cls_LogicaMiniMap>();
    mapa.g_objPointerBlue = b.minimap_blue->handle();
    if (minicam != nullptr) {
        mapa.g_objCamaraMiniMap = minicam->get<platform::Camera>();
    }
    for (SceneObject* marker : b.minimap_robots) {
        mapa.g_obj_PointerCarro.push_back(marker->handle());
    }
}

// ---- 5. Registration ----------------------------------------------------------------------------

platform::AudioClip mono_clip(std::vector<float> samples) {
    return platform::AudioClip{platform::clip_sample_rate, 1, std::move(samples)};
}

// Used both for the number of samples and for the length given at registration, so the two agree.
constexpr double engine_idle_seconds = 0.5;

// The engine-sound component makes the engine's tone itself; its source only needs a clip to run.
platform::AudioClip engine_idle_clip() {
    std::vector<float> s(static_cast<std::size_t>(engine_idle_seconds * platform::clip_sample_rate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(platform::clip_sample_rate);
        // A 60 Hz sine at a fifth of full scale; 6.2831853 is two pi. Half a second holds 60 * 0.5
        // = 30 whole cycles, so the end of the clip meets its beginning without a jump.
        s[i] = 0.2f * std::sin(6.2831853f * 60.0f * t);
    }
    return mono_clip(std::move(s));
}

// Whatever already holds the path is kept, so an earlier registration wins. The samples are left
// to the maker, and seconds has to match the length of what it returns. The maker is a plain
// function pointer, so a lambda passed here cannot capture anything.
void register_once_clip(platform::Resources& r, const char* path, double seconds,
                        platform::AudioClip (*make)()) {
    if (!r.has_audio_clip(path)) {
        r.add_audio_clip_maker(path, seconds, make);
    }
}

// Takes its argument by value so that the pixel buffer can be moved out instead of copied.
platform::Picture minimap_picture(MinimapPicture m) {
    platform::Picture p;
    p.width = m.width;
    p.height = m.height;
    p.rgba = std::move(m.rgba);
    return p;
}

// Sixteen opaque pixels of one colour, four bytes each, which makes 64 bytes for the 4 by 4
// picture.
platform::Picture plain_picture(std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
    platform::Picture p;
    p.width = 4;
    p.height = 4;
    for (int i = 0; i < 16; ++i) {
        p.rgba.insert(p.rgba.end(), {r, g, bl, 255});
    }
    return p;
}

// Like the clips, a material already registered under the path is left alone. The kind is opaque
// unless the caller asks for another.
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

// The order of the calls matters. The circuit fills the object map the later steps search, the
// button holder and the controller must exist before the layout binds to them, and bind_world
// needs what all the others made.
void build_race_scene(platform::Scene& scene, const std::shared_ptr<const BuiltTrack>& track,
                      const RaceHud& hud) {
    const bool checkpoint = is_checkpoint_event();
    // Checked before anything is created, so this failure leaves the scene as it was and names
    // both the circuit and the event.
    if (checkpoint && track->objects_of(TrackObjectKind::segment_trigger).empty()) {
        throw std::runtime_error("circuit " + track->layout.code +
                                 " has no segments for checkpoint event \"" +
                                 cls_ControlGeneral::g_objEventoActual.prd_cod + "\"");
    }
    Built b;
    build_circuit(scene, track, checkpoint, b);
    build_cameras_and_sounds(scene, b);
    RaceControllerBase& controller = make_controller(scene, checkpoint);
    build_hud(scene, checkpoint, b, controller, hud);
    bind_world(controller, checkpoint, b);
}

// Registers the race's resources and one scene per circuit. The scene builders keep a reference to
// the engine, so it must outlive them.
void register_race_content(platform::Engine& engine) {
    // The HUD's layout is read once and kept by the scene builders, with the race's behaviour types.
    auto types = std::make_shared<platform::BehaviourTypes>();
    // The types are registered before the layout services are made from them.
    register_race_types(*types);
    auto hud = std::make_shared<RaceHud>();
    // The layout is read here, at registration, so a bad file shows up now and not at the first
    // race.
    hud->layout =
        std::make_shared<const ScreenLayout>(ScreenLayout::load(assets_dir() / "screens" / "race_hud.json"));
    // Keeps the type registry alive for as long as the HUD whose services were made from it.
    hud->types = types;
    hud->services = game_layout_services(*types);
    register_car_resources(engine, fit_race_car);
    platform::Resources& r = engine.resources();
    register_once_clip(r, kClipConteo, platform::clip_length_seconds(platform::countdown_beep_seconds),
                       [] { return mono_clip(platform::make_countdown_beep()); });
    register_once_clip(r, kClipGo, platform::clip_length_seconds(platform::start_sound_seconds),
                       [] { return mono_clip(platform::make_start_sound()); });
    register_once_clip(r, kTyreScreechClip, platform::clip_length_seconds(platform::tyre_screech_seconds),
                       [] { return mono_clip(platform::make_tyre_screech()); });
    register_once_clip(r, kWheelClip, platform::clip_length_seconds(platform::wheel_roll_seconds),
                       [] { return mono_clip(platform::make_wheel_roll()); });
    register_once_clip(r, kCrashClip, platform::clip_length_seconds(platform::crash_seconds),
                       [] { return mono_clip(platform::make_crash()); });
    register_once_clip(r, kBoostClip, platform::clip_length_seconds(platform::boost_seconds),
                       [] { return mono_clip(platform::make_boost()); });
    register_once_clip(r, kEngineClip, platform::clip_length_seconds(engine_idle_seconds), engine_idle_clip);
    platform::register_touch_pictures(r);
    register_hud_pictures(engine);
    // The plain colours are a fallback: this comes after register_hud_pictures, so a picture
    // registered there stays.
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
    // The lit lamp is the one emissive material of the group, which sets it apart from the unlit
    // one beyond its colour.
    register_once_material(r, kMatLuzAmarilla, {1.0f, 0.85f, 0.1f, 1.0f}, platform::MaterialKind::emissive);
    register_once_material(r, kMatLuzApagada, {0.25f, 0.22f, 0.1f, 1.0f});

    for (const std::string& code : track_codes()) {
        // Each circuit is built at its first race and kept for the next ones.
        auto cache = std::make_shared<std::shared_ptr<const BuiltTrack>>();
        // The cache is a shared pointer to a shared pointer, so copies of this lambda see the same
        // slot. It is empty until the first call, and if loading or building throws it stays empty
        // and the next race tries again.
        auto built = [cache, code]() -> std::shared_ptr<const BuiltTrack> {
            if (!*cache) {
                *cache = std::make_shared<const BuiltTrack>(build_track(load_track(code)));
            }
            return *cache;
        };
        // An unknown code gives an empty result and so an empty map path, which makes the scene
        // builder skip the minimap picture.
        const auto circuitos =
            cls_LogicaNegocio::mtd_Obtener_Circuitos(code, cls_LogicaNegocio::enum_CmdBusqueda::ID);
        const std::string map_path =
            circuitos.empty() ? std::string() : circuitos.front().prd_img_resource_mapa_pista.str();
        // The circuit's code doubles as the scene's name. One registration serves both kinds of
        // race, since build_race_scene looks at the current event each time the scene is built.
        engine.scenes().register_scene(code, [built, map_path, hud, &engine](platform::Scene& scene) {
            const std::shared_ptr<const BuiltTrack> track = built();
            if (!map_path.empty() && !engine.resources().has_picture(map_path)) {
                // The maker holds its own share of the track, so the geometry is still there when
                // the picture is drawn, however late that is.
                engine.resources().add_picture_maker(
                    map_path, [track] { return minimap_picture(draw_minimap(*track)); });
            }
            build_race_scene(scene, track, *hud);
        });
    }
}

}  // namespace content
