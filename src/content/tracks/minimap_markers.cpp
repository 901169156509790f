/*
 * Gives the minimap's pointer objects something to show: flat discs, coloured on top of a slightly
 * larger ring. The discs are added once, at start, to markers found by name under a root object.
 * Opponents take the material of their car's body, so the static list of robot cars must be filled
 * before on_start runs; robots missing from it get no disc.
 */
#include "content/tracks/minimap_markers.h"

#include <cmath>
#include <string>

#include "platform/core/scene.h"
#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "race/cls_LogicaPrincipalEscena.h"

namespace content {

// Builds a horizontal fan of 16 triangles round a centre vertex, 17 vertices in total, at height
// lift. One shared texture coordinate gives the disc a single even tone.
platform::Mesh marker_disc(float radius, float lift) {
    platform::Mesh m;
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    const auto centre = m.add_vertex({0.0f, lift, 0.0f}, up, {0.5f, 0.5f});
    constexpr int segments = 16;
    for (int i = 0; i < segments; ++i) {
        const float a = static_cast<float>(i) / segments * 6.2831853f;
        m.add_vertex({std::cos(a) * radius, lift, std::sin(a) * radius}, up, {0.5f, 0.5f});
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = static_cast<std::uint32_t>(1 + i);
        // The mesh starts empty, so the centre is vertex 0 and the rim runs from 1 to 16. The
        // remainder closes the circle: for i = 15, a is 16 and b wraps round to 1.
        const auto b = static_cast<std::uint32_t>(1 + (i + 1) % segments);
        // Counter-clockwise seen from above is outward-up for cross(b - a, c - a).
        m.add_triangle(centre, b, a);
    }
    return m;
}

void MinimapMarkers::on_start() {
    platform::SceneObject* markers = nullptr;
    // The search does not stop at a match, so the last root of this name is used; without one, no
    // marker gets a disc.
    for (const auto& root : engine().scene().roots()) {
        if (root->name() == "MarcadoresMiniMapa") {
            markers = root.get();
        }
    }
    if (markers == nullptr) {
        return;
    }
    const auto add = [](platform::SceneObject& at, float radius, float lift, const std::string& material) {
        auto& r = at.add<platform::MeshRenderer>(std::make_shared<const platform::Mesh>(marker_disc(radius, lift)),
                                                 material);
        r.casts_shadows = false;
    };
    if (platform::SceneObject* player = markers->find_child("PointerBlue")) {
        // The ring goes on a child, leaving the marker itself for the coloured disc. That disc is
        // smaller and 0.05 higher, which leaves a rim 0.2 wide and keeps the two surfaces from
        // flickering into each other.
        platform::SceneObject& ring = player->create_child("Aro");
        add(ring, 0.75f, 0.0f, kMarkerRingMaterial);
        add(*player, 0.55f, 0.05f, kMarkerPlayerMaterial);
    }
    const auto& robots = cls_LogicaPrincipalEscena::g_lst_CarrosRobots;
    for (std::size_t i = 0; i < robots.size(); ++i) {
        // The list index ties the car to its marker: robot 0 belongs to PointerCarro_0.
        platform::SceneObject* marker = markers->find_child("PointerCarro_" + std::to_string(i));
        platform::SceneObject* car = engine().resolve(robots[i].prd_Carro);
        platform::SceneObject* body = car == nullptr ? nullptr : car->find_child("body");
        const auto* paint = body == nullptr ? nullptr : body->get<platform::MeshRenderer>();
        // The lookups above pass null along, so a car that is gone, has no body or has no renderer
        // just leaves its marker without discs, and the loop goes on to the next robot.
        if (marker != nullptr && paint != nullptr) {
            platform::SceneObject& ring = marker->create_child("Aro");
            add(ring, 0.6f, 0.0f, kMarkerRingMaterial);
            add(*marker, 0.45f, 0.05f, paint->material);
        }
    }
}

}  // namespace content
