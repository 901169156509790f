/*
 * Turns a built track into a tree of scene objects under one root. Physics is installed first,
 * then come the road, verge, barriers and finish stripe, and last one object per track object. The
 * child names matter: add_track_scenery() looks up the road, verge, barriers and stripe by name to
 * change their materials.
 */
#include "content/tracks/track_scene.h"

#include <memory>

#include "platform/core/scene_object.h"
#include "platform/physics/bullet_physics_system.h"
#include "platform/physics/physics_components.h"
#include "platform/render/mesh_renderer.h"

namespace content {
namespace {

// Uses one mesh for both collision and drawing. An empty mesh creates no object at all.
void add_ground(platform::SceneObject& parent, const char* name, const platform::Mesh& mesh,
                const platform::MaterialDesc& material, std::uint32_t group, const char* look) {
    if (mesh.empty()) {
        return;
    }
    platform::SceneObject& o = parent.create_child(name);
    auto& collider = o.add<platform::StaticMeshCollider>();
    collider.positions = mesh.positions;
    collider.indices = mesh.indices;
    collider.material = material;
    collider.group = group;
    o.add<platform::MeshRenderer>(std::make_shared<const platform::Mesh>(mesh), look);
}

}  // namespace

platform::SceneObject& build_track_scene(platform::Scene& scene, const BuiltTrack& track) {
    scene.set_physics(std::make_unique<platform::BulletPhysicsSystem>());
    platform::SceneObject& root = scene.create_object("Pista");
    {
        // Road and verge collide as one mesh with a surface per triangle; each draws on its own.
        platform::SceneObject& road = root.create_child("Carretera");
        // A local mesh made for the collider, so its arrays can be moved out; the track is const
        // and its meshes are copied for drawing.
        GroundMesh ground = ground_mesh(track);
        auto& collider = road.add<platform::StaticMeshCollider>();
        collider.positions = std::move(ground.mesh.positions);
        collider.indices = std::move(ground.mesh.indices);
        collider.material = {0.9f, 0.0f, platform::Surface::asphalt};
        collider.triangle_surfaces = std::move(ground.surfaces);
        road.add<platform::MeshRenderer>(std::make_shared<const platform::Mesh>(track.road), road_material);
        // Without a verge there is no such child, so lookups by name must allow for its absence.
        if (!track.verge.empty()) {
            root.create_child("Arcen").add<platform::MeshRenderer>(
                std::make_shared<const platform::Mesh>(track.verge), verge_material);
        }
    }
    add_ground(root, "Barreras", track.barriers, {0.15f, 0.0f, platform::Surface::barrier},
               platform::collision_group::barrier, barrier_material);
    {
        // Drawn only: with no collider here, the stripe adds nothing to collide with above the
        // road.
        platform::SceneObject& stripe = root.create_child("LineaMeta");
        stripe.add<platform::MeshRenderer>(std::make_shared<const platform::Mesh>(track.finish_stripe),
                                           finish_material);
    }
    for (const TrackObject& t : track.objects) {
        platform::SceneObject& o = root.create_child(t.name);
        o.set_local_position(t.pose.position);
        o.set_local_rotation(t.pose.rotation);
        // Zero half extents mark an object that is just a named pose, so it gets no trigger.
        if (t.half_extents != glm::vec3(0.0f)) {
            auto& volume = o.add<platform::TriggerVolume>();
            volume.half_extents = t.half_extents;
            // Overturn volumes respond to the roof layer, all other volumes to the car's front.
            volume.accepts =
                t.kind == TrackObjectKind::overturn_volume ? track_layer::car_roof : track_layer::car_front;
        }
    }
    return root;
}

}  // namespace content
