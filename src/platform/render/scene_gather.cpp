#include "platform/render/scene_gather.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/line_trail.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shadow_projector.h"

namespace platform {

RenderFrame gather_render_frame(Engine& engine) {
    RenderFrame frame;
    const Scene& scene = engine.scene();
    const Resources& resources = engine.resources();
    for (MeshRenderer* r : scene.find_components<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh() || r->mesh()->empty())
            continue;
        frame.items.push_back(
            {r->mesh(), r->revision(), r->owner().world_matrix(), &resources.material(r->material)});
    }
    for (LineTrail* t : scene.find_components<LineTrail>()) {
        if (!t->enabled() || t->points().size() < 2)
            continue;
        frame.items.push_back({t->mesh(), t->revision(), glm::mat4(1.0f), &resources.material(t->material)});
    }
    for (Camera* c : scene.find_components<Camera>()) {
        if (!c->enabled())
            continue;
        CameraView view;
        view.position = c->owner().world_position();
        view.rotation = c->owner().world_rotation();
        view.fov_degrees = c->fov_degrees;
        view.near_plane = c->near_plane;
        view.far_plane = c->far_plane;
        view.aspect = c->aspect;
        view.rect = c->rect;
        view.clear_colour = c->clear_colour;
        view.clear = c->clear;
        view.target = c->target_panel;
        view.depth = c->depth;
        frame.cameras.push_back(std::move(view));
    }
    for (DirectionalLight* l : scene.find_components<DirectionalLight>()) {
        if (!l->enabled())
            continue;
        frame.sun.direction = l->owner().forward();
        frame.sun.colour = l->colour;
        frame.sun.intensity = l->intensity;
        frame.sun.ambient = l->ambient;
        break;
    }
    for (ShadowProjector* s : scene.find_components<ShadowProjector>()) {
        if (!s->enabled())
            continue;
        const SceneObject& o = s->owner();
        const glm::vec3 heading = o.forward();
        BlobShadow blob;
        blob.position = o.world_position() - glm::vec3(0.0f, s->drop, 0.0f);
        blob.size = s->size;
        blob.yaw_radians = std::atan2(heading.x, heading.z);
        blob.strength = s->strength;
        frame.shadows.push_back(blob);
    }
    return frame;
}

}  // namespace platform
