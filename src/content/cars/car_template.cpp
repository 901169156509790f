/*
 * Builds a car as a tree of named scene objects from a model's sizes and ready-made meshes.
 * build_car works out the layout and adds the body with its layers; a showroom car then gets four
 * rims on the body and is done, while the others go on to suspensions, sounds and chocks, and the
 * player's car to cameras and cockpit. Meshes are shared between cars, but objects and components
 * are made anew on each call. In car space +X is left, +Y up and +Z forward.
 */
#include "content/cars/car_template.h"

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/cars/brake_lights.h"
#include "content/materials/car_materials.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shadow_projector.h"
#include "platform/vehicle/vehicle_components.h"
#include "rules/vehicle_assembly_parts.h"

namespace content {
namespace {

using platform::ObjectHandle;
using platform::SceneObject;

// The position is relative to the parent. The new object is returned so that callers can hang
// further parts under it.
SceneObject& part(SceneObject& parent, std::string name, glm::vec3 position,
                  const std::shared_ptr<const platform::Mesh>& mesh, const std::string& material) {
    SceneObject& o = parent.create_child(std::move(name));
    o.set_local_position(position);
    o.add<platform::MeshRenderer>(mesh, material);
    return o;
}

// The cockpit's parts are seen only from inside, where the body's shadow already falls on them.
SceneObject& inside(SceneObject& parent, std::string name, glm::vec3 position,
                    const std::shared_ptr<const platform::Mesh>& mesh, const std::string& material) {
    SceneObject& o = part(parent, std::move(name), position, mesh, material);
    o.get<platform::MeshRenderer>()->casts_shadows = false;
    return o;
}

void body_parts(SceneObject& root, SceneObject& body, const CarModel& model, const CarLayout& l,
                const CarMeshes& meshes, const CarLook& look, bool glowing) {
    // Layers over the paint that assembly leaves alone: plastic trim and the headlamps.
    part(body, "Molduras", glm::vec3(0.0f), meshes.trim, kTrimMaterial);
    part(body, "Faros", glm::vec3(0.0f), meshes.head_lamps, kHeadLampMaterial);

    SceneObject& glass = body.create_child("Vidrios");
    // The panes all sit at the body's origin because their vertices already hold their place on
    // the car.
    part(glass, "Vidrio_Frontal", glm::vec3(0.0f), meshes.windscreen, look.glass);
    part(glass, "Vidrio_Trasero", glm::vec3(0.0f), meshes.rear_window, look.glass);
    part(glass, "Vidrio_Izquierdo", glm::vec3(0.0f), meshes.side_left, look.glass);
    part(glass, "Vidrio_Derecho", glm::vec3(0.0f), meshes.side_right, look.glass);

    // Each stop light is a housing in the paint (assembly puts the paint on it) with a red lens
    // over it that glows while the car brakes.
    SceneObject& lamps = body.create_child("StopLights");
    const glm::vec3 lamp = l.tail_lamp;
    std::vector<ObjectHandle> lenses;
    // The layout gives one lamp position, the left one; the right lamp mirrors it across the car's
    // middle by negating x.
    for (auto [name, x] : {std::pair{"StopLight_Izquierda", lamp.x}, std::pair{"StopLight_Derecha", -lamp.x}}) {
        SceneObject& housing = part(lamps, name, {x, lamp.y, lamp.z}, meshes.stop_light, kStopLightMaterial);
        lenses.push_back(part(housing, "Luz", glm::vec3(0.0f), meshes.stop_lens, kStopLensMaterial).handle());
    }
    // Showroom cars keep the lenses but get no BrakeLights, so the collected handles are dropped.
    if (glowing) {
        auto& brake = root.add<BrakeLights>();
        brake.lenses = std::move(lenses);
    }

    SceneObject& shadow = body.create_child("BlobShadowProjector");
    shadow.set_local_position({0.0f, 0.5f, 0.0f});
    auto& projector = shadow.add<platform::ShadowProjector>();
    // The shadow reaches a little past the body on each side: a car 4.5 m long gets 4.85 m.
    projector.size = {l.body_width + 0.3f, model.length + 0.35f};
    // This is the same 0.5 by which the projector was raised above; change the two together.
    projector.drop = 0.5f;
    projector.caster = root.handle();
    shadow.add<car_parts::ShadowProjectorMaterial>().material = kShadowMaterial;
}

// A wheel's rim (rim style on its faces), the rim's barrel named "tire" as assembly expects, and
// the rubber over it.
void wheel_parts(SceneObject& parent, const char* rim_name, glm::vec3 at, const CarMeshes& meshes,
                 const CarLook& look) {
    // Tyre and sidewall nest under the rim at zero offset, so whatever moves or turns the rim
    // carries them along.
    SceneObject& rim = part(parent, rim_name, at, meshes.rim, look.rim);
    SceneObject& tire = part(rim, "tire", glm::vec3(0.0f), meshes.tyre, kTyreMaterial);
    part(tire, "Flanco", glm::vec3(0.0f), meshes.sidewall, kTyreMaterial);
}

void sound(SceneObject& root, const char* name, const char* clip, bool loop) {
    auto& source = root.create_child(name).add<platform::AudioSource>();
    source.clip = clip;
    source.loop = loop;
}

void drivable_parts(SceneObject& root, const CarModel& model, const CarLayout& l, const CarMeshes& meshes,
                    CarRole role, const CarLook& look, const CockpitMeshes* cockpit_meshes) {
    // Same order as the layout's wheels and the vehicle's WheelPosition.
    static constexpr std::array<std::pair<const char*, platform::WheelPosition>, 4> kSuspensions = {{
        {"suspensionFL", platform::WheelPosition::front_left},
        {"suspensionFR", platform::WheelPosition::front_right},
        {"suspensionRL", platform::WheelPosition::rear_left},
        {"suspensionRR", platform::WheelPosition::rear_right},
    }};
    // The index ties a suspension's name, its WheelPosition and the layout's wheel together.
    // Reordering one of them alone would put a wheel, or its tyre marks, at the wrong corner.
    for (int i = 0; i < 4; ++i) {
        const auto& [name, position] = kSuspensions[static_cast<std::size_t>(i)];
        SceneObject& suspension = root.create_child(name);
        // The suspension carries the whole offset; wheel and rim below it stay at zero and so
        // share its centre.
        suspension.set_local_position(l.wheel(i));
        SceneObject& wheel = suspension.create_child("wheel");
        auto& marks = wheel.add<platform::TyreMarkComponent>();
        marks.wheel = position;
        marks.mark_materials = tyre_mark_materials();
        wheel_parts(wheel, "rim", glm::vec3(0.0f), meshes, look);
    }

    SceneObject& engine = root.create_child("engine");
    // Ahead of the middle and below half height: a car 1.4 high and 4.5 long puts it 0.56 up and
    // 1.35 forward.
    engine.set_local_position({0.0f, model.height * 0.4f, model.length * 0.3f});
    auto& engine_sound = engine.add<platform::AudioSource>();
    engine_sound.clip = kEngineClip;
    engine_sound.loop = true;
    root.create_child("transmission").set_local_position({0.0f, model.height * 0.3f, 0.0f});

    // Screech and rolling noise last as long as their cause, so they loop; crash and boost are
    // single events.
    sound(root, "tirescreech", kTyreScreechClip, true);
    sound(root, "wheelsnd", kWheelClip, true);
    sound(root, "crashsnd", kCrashClip, false);
    sound(root, "boostsnd", kBoostClip, false);

    const bool player = role == CarRole::player;
    // The chocks lie 0.15 beyond the tyres' outer edge, one ahead of the front axle and one behind
    // the rear. With a half wheelbase of 1.35 and a radius of 0.34, that is 1.84 from the car's
    // middle.
    const float chock_z = l.half_wheelbase + l.wheel_radius + 0.15f;
    part(root, player ? "usr_cunia_01" : "bot_cunia_01", {0.0f, 0.09f, chock_z}, meshes.chock,
         kChockMaterial);
    part(root, player ? "usr_cunia_02" : "bot_cunia_02", {0.0f, 0.09f, -chock_z}, meshes.chock,
         kChockMaterial);
    // Set 0.25 back from the nose, so 2.0 ahead of the middle on a 4.5 m car.
    root.create_child(player ? "frontcollider_CarIdUsr" : "frontcollider_Bots_XX")
        .set_local_position({0.0f, model.height * 0.45f, model.length * 0.5f - 0.25f});

    // Robots are complete here; everything below serves the player's view and hearing.
    if (!player) {
        return;
    }
    root.create_child("Engine_Sound").add<platform::EngineSound>();
    // The driver's eyes over the dashboard, its dials and the steering wheel, built round them.
    const DriverSeat seat = driver_seat(model, l);
    SceneObject& front = root.create_child("Camara_Front");
    front.set_local_position(seat.eye);
    // The near plane has to stay closer than the nearest part of the cockpit, the dash's lip 0.30
    // ahead of the eye, or that part would be cut away.
    front.add<platform::Camera>().near_plane = 0.08f;
    // car_template makes the cockpit before it builds a player's car, so this stops other callers
    // that pass none. By then the root already holds the parts added above.
    if (cockpit_meshes == nullptr) {
        throw std::invalid_argument("the player's car of model \"" + model.model +
                                    "\" was built without its cockpit");
    }
    const CockpitMeshes& cockpit = *cockpit_meshes;
    // The cockpit meshes are modelled with the eye as origin. The dash alone takes the eye's
    // position, and the parts under it inherit it.
    SceneObject& dash = inside(root, "Tablero", seat.eye, cockpit.dash, kDashboardMaterial);
    inside(dash, "Borde", glm::vec3(0.0f), cockpit.dash_edge, kCockpitEdgeMaterial);
    SceneObject& binnacle =
        inside(dash, "Instrumentos", glm::vec3(0.0f), cockpit.binnacle, kCockpitPanelMaterial);
    inside(binnacle, "Borde", glm::vec3(0.0f), cockpit.brim, kCockpitEdgeMaterial);
    SceneObject& dials = inside(dash, "Relojes", glm::vec3(0.0f), cockpit.dials, kCockpitDialMaterial);
    // This belongs on the root because its update looks for VehicleRoot on its own object and for
    // EngineModel among the children.
    auto& needles = root.add<CockpitNeedles>();
    needles.camera = front.handle();
    needles.frames = cockpit.dial_frames;
    for (std::size_t i = 0; i < 2; ++i) {
        SceneObject& needle = inside(dials, i == 0 ? "AgujaVelocidad" : "AgujaRpm", cockpit.dial_centres[i],
                                     cockpit.needle, kCockpitAccentMaterial);
        // Needles start at zero, since updates are skipped while the front camera is inactive.
        // angle(0) is 180 - 210 = -30 degrees, a turn about the dial's own normal; the dial's
        // frame, applied on the left, then tilts it into the plane of the face.
        needle.set_local_rotation(cockpit.dial_frames[i] *
                                  glm::angleAxis(CockpitNeedles::angle(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
        needles.needles[i] = needle.handle();
    }
    SceneObject& wheel = inside(dash, "Volante", glm::vec3(0.0f), cockpit.wheel, kCockpitWheelMaterial);
    inside(wheel, "Marca", glm::vec3(0.0f), cockpit.mark, kCockpitAccentMaterial);
    SceneObject& back = root.create_child("Camara_Back");
    back.set_local_position({0.0f, model.height + 0.15f, l.cabin_rear});
    // Half a turn about the vertical makes this camera look back along -Z, from 0.15 above the
    // roof line at the cabin's rear.
    back.set_local_rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    back.add<platform::Camera>().near_plane = 0.1f;
}

}  // namespace

void build_car(SceneObject& root, const CarModel& model, const CarMeshes& meshes, CarRole role,
               const CarLook& look, const CockpitMeshes* cockpit) {
    const CarLayout l = car_layout(model);
    SceneObject& body = part(root, "body", glm::vec3(0.0f), meshes.body, look.paint);
    body_parts(root, body, model, l, meshes, look, role != CarRole::showroom);
    if (role == CarRole::showroom) {
        static constexpr std::array<const char*, 4> kRims = {"rim_1", "rim_2", "rim_3", "rim_4"};
        for (int i = 0; i < 4; ++i) {
            // Without suspensions, the rims hang straight on the body at the layout's wheel
            // positions, so rim_1 to rim_4 run front left, front right, rear left, rear right.
            wheel_parts(body, kRims[static_cast<std::size_t>(i)], l.wheel(i), meshes, look);
        }
        return;
    }
    drivable_parts(root, model, l, meshes, role, look, cockpit);
}

}  // namespace content
