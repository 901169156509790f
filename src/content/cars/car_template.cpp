#include "content/cars/car_template.h"

#include <array>
#include <utility>

#include <glm/gtc/quaternion.hpp>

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

using platform::SceneObject;

SceneObject& part(SceneObject& parent, std::string name, glm::vec3 position,
                  const std::shared_ptr<const platform::Mesh>& mesh, const std::string& material) {
    SceneObject& o = parent.create_child(std::move(name));
    o.set_local_position(position);
    o.add<platform::MeshRenderer>(mesh, material);
    return o;
}

void body_parts(SceneObject& body, const CarModel& model, const CarLayout& l, const CarMeshes& meshes,
                const CarLook& look) {
    const float window_y = l.belt_height + (model.height - l.belt_height) * 0.45f;
    SceneObject& glass = body.create_child("Vidrios");
    part(glass, "Vidrio_Frontal", {0.0f, window_y, l.cabin_front + 0.02f}, meshes.windscreen, look.glass);
    part(glass, "Vidrio_Trasero", {0.0f, window_y, l.cabin_rear - 0.02f}, meshes.rear_window, look.glass);
    const float side = l.cabin_width * 0.5f + 0.02f;
    const float side_z = (l.cabin_front + l.cabin_rear) * 0.5f;
    part(glass, "Vidrio_Izquierdo", {side, window_y, side_z}, meshes.side_window, look.glass);
    part(glass, "Vidrio_Derecho", {-side, window_y, side_z}, meshes.side_window, look.glass);

    SceneObject& lamps = body.create_child("StopLights");
    const float lamp_x = l.body_width * 0.5f - l.body_width * 0.14f;
    const glm::vec3 lamp{lamp_x, l.belt_height - 0.12f, -model.length * 0.5f - 0.02f};
    part(lamps, "StopLight_Izquierda", lamp, meshes.stop_light, kStopLightMaterial);
    part(lamps, "StopLight_Derecha", {-lamp.x, lamp.y, lamp.z}, meshes.stop_light, kStopLightMaterial);

    SceneObject& shadow = body.create_child("BlobShadowProjector");
    shadow.set_local_position({0.0f, 0.5f, 0.0f});
    auto& projector = shadow.add<platform::ShadowProjector>();
    projector.size = {l.body_width + 0.3f, model.length + 0.35f};
    projector.drop = 0.5f;
    shadow.add<car_parts::ShadowProjectorMaterial>().material = kShadowMaterial;
}

void sound(SceneObject& root, const char* name, const char* clip, bool loop) {
    auto& source = root.create_child(name).add<platform::AudioSource>();
    source.clip = clip;
    source.loop = loop;
}

void drivable_parts(SceneObject& root, const CarModel& model, const CarLayout& l, const CarMeshes& meshes,
                    CarRole role, const CarLook& look) {
    // Same order as the layout's wheels and the vehicle's WheelPosition.
    static constexpr std::array<std::pair<const char*, platform::WheelPosition>, 4> kSuspensions = {{
        {"suspensionFL", platform::WheelPosition::front_left},
        {"suspensionFR", platform::WheelPosition::front_right},
        {"suspensionRL", platform::WheelPosition::rear_left},
        {"suspensionRR", platform::WheelPosition::rear_right},
    }};
    for (int i = 0; i < 4; ++i) {
        const auto& [name, position] = kSuspensions[static_cast<std::size_t>(i)];
        SceneObject& suspension = root.create_child(name);
        suspension.set_local_position(l.wheel(i));
        SceneObject& wheel = suspension.create_child("wheel");
        auto& marks = wheel.add<platform::TyreMarkComponent>();
        marks.wheel = position;
        marks.mark_materials = tyre_mark_materials();
        SceneObject& rim = part(wheel, "rim", glm::vec3(0.0f), meshes.rim, look.rim);
        part(rim, "tire", glm::vec3(0.0f), meshes.tyre, kTyreMaterial);
    }

    SceneObject& engine = root.create_child("engine");
    engine.set_local_position({0.0f, model.height * 0.4f, model.length * 0.3f});
    auto& engine_sound = engine.add<platform::AudioSource>();
    engine_sound.clip = kEngineClip;
    engine_sound.loop = true;
    root.create_child("transmission").set_local_position({0.0f, model.height * 0.3f, 0.0f});

    sound(root, "tirescreech", kTyreScreechClip, true);
    sound(root, "wheelsnd", kWheelClip, true);
    sound(root, "crashsnd", kCrashClip, false);
    sound(root, "boostsnd", kBoostClip, false);

    const bool player = role == CarRole::player;
    const float chock_z = l.half_wheelbase + l.wheel_radius + 0.15f;
    part(root, player ? "usr_cunia_01" : "bot_cunia_01", {0.0f, 0.09f, chock_z}, meshes.chock,
         kChockMaterial);
    part(root, player ? "usr_cunia_02" : "bot_cunia_02", {0.0f, 0.09f, -chock_z}, meshes.chock,
         kChockMaterial);
    root.create_child(player ? "frontcollider_CarIdUsr" : "frontcollider_Bots_XX")
        .set_local_position({0.0f, model.height * 0.45f, model.length * 0.5f - 0.25f});

    if (!player) {
        return;
    }
    root.create_child("Engine_Sound").add<platform::EngineSound>();
    SceneObject& front = root.create_child("Camara_Front");
    front.set_local_position({0.35f, model.height * 0.85f, l.cabin_front - 0.35f});
    front.add<platform::Camera>().near_plane = 0.1f;
    SceneObject& back = root.create_child("Camara_Back");
    back.set_local_position({0.0f, model.height + 0.15f, l.cabin_rear});
    back.set_local_rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    back.add<platform::Camera>().near_plane = 0.1f;
}

}  // namespace

void build_car(SceneObject& root, const CarModel& model, const CarMeshes& meshes, CarRole role,
               const CarLook& look) {
    const CarLayout l = car_layout(model);
    SceneObject& body = part(root, "body", glm::vec3(0.0f), meshes.body, look.paint);
    body_parts(body, model, l, meshes, look);
    if (role == CarRole::showroom) {
        static constexpr std::array<const char*, 4> kRims = {"rim_1", "rim_2", "rim_3", "rim_4"};
        for (int i = 0; i < 4; ++i) {
            SceneObject& rim =
                part(body, kRims[static_cast<std::size_t>(i)], l.wheel(i), meshes.rim, look.rim);
            part(rim, "tire", glm::vec3(0.0f), meshes.tyre, kTyreMaterial);
        }
        return;
    }
    drivable_parts(root, model, l, meshes, role, look);
}

}  // namespace content
