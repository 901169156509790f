/*
 * Turns the scene's components into one RenderFrame: draw items, cameras, sun, atmosphere and blob
 * shadows. Tyre marks go in first and are the only part with memory: their ribbons live in the
 * RenderCache and are rebuilt when a wheel's points change. Shadow projectors are read twice:
 * early on to learn which objects cast no mapped shadow, which has to be known before mesh
 * renderers become draw items, and at the end for the blobs.
 */
#include "platform/render/scene_gather.h"

#include <cmath>
#include <unordered_set>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/instanced_mesh_renderer.h"
#include "platform/render/line_trail.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shadow_projector.h"
#include "platform/render/sky.h"
#include "platform/render/tyre_mark_trail.h"
#include "platform/vehicle/vehicle_components.h"

namespace platform {

namespace {

void gather_tyre_marks(Engine& engine, RenderCache& cache, RenderFrame& frame) {
    // Each enabled wheel's entry is stamped with this counter, so the last step can tell current
    // entries from stale ones.
    ++cache.frame;
    for (TyreMarkComponent* wheel : engine.scene().find_components<TyreMarkComponent>()) {
        // A disabled wheel is not stamped, so its entry is dropped below and its ribbons are built
        // anew once it is enabled again.
        if (!wheel->enabled()) {
            continue;
        }
        RenderCache::Marks& shown = cache.marks[wheel->serial()];
        shown.seen_frame = cache.frame;
        const std::vector<MarkPoint> points = wheel->points();
        // Count and both ends stand in for comparing every point: a growing trail changes the
        // count, and a full one that drops its oldest point keeps the count but moves its ends. A
        // new entry has count 0, so a wheel without marks already matches it.
        const bool same = points.size() == shown.count &&
                          (points.empty() ||
                           (points.front().position == shown.first && points.back().position == shown.last));
        if (!same) {
            shown.count = points.size();
            shown.first = points.empty() ? glm::vec3(0.0f) : points.front().position;
            shown.last = points.empty() ? glm::vec3(0.0f) : points.back().position;
            ++shown.revision;
            shown.ribbons.clear();
            const auto material_for = [wheel](MarkKind kind) { return wheel->material_for(kind); };
            for (MarkRibbon& r : tyre_mark_ribbons(points, material_for, tyre_mark_width)) {
                shown.ribbons.emplace_back(r.material, std::make_shared<const Mesh>(std::move(r.mesh)));
            }
        }
        for (const auto& [material, mesh] : shown.ribbons) {
            // The identity model leaves the vertices where the points put them, so laid marks do
            // not follow the wheel.
            frame.items.push_back(
                {mesh, shown.revision, glm::mat4(1.0f), &engine.resources().material(material)});
        }
    }
    // Must run after the loop, when all enabled wheels are stamped; it also drops wheels that have
    // left the scene.
    std::erase_if(cache.marks, [&](const auto& kv) { return kv.second.seen_frame != cache.frame; });
}

}  // namespace

RenderFrame gather_render_frame(Engine& engine, RenderCache* cache) {
    RenderFrame frame;
    if (cache != nullptr) {
        gather_tyre_marks(engine, *cache, frame);
    }
    const Scene& scene = engine.scene();
    const Resources& resources = engine.resources();
    // Cars whose shadow projector is off cast no mapped shadow either.
    std::unordered_set<const SceneObject*> shadowless;
    for (ShadowProjector* s : scene.find_components<ShadowProjector>(true)) {
        // The activity of the owner is tested here too, so a projector on an inactive object
        // counts as off.
        if (!s->enabled() || !s->owner().active_in_hierarchy()) {
            if (const SceneObject* caster = engine.resolve(s->caster)) {
                shadowless.insert(caster);
            }
        }
    }
    // Walks from the object up to the root, so one entry covers a whole subtree: with a car in the
    // set, a wheel under its body finds the car two steps up and casts nothing.
    const auto casts = [&shadowless](const SceneObject& o) {
        if (shadowless.empty()) {
            return true;
        }
        for (const SceneObject* p = &o; p != nullptr; p = p->parent()) {
            if (shadowless.contains(p)) {
                return false;
            }
        }
        return true;
    };
    for (MeshRenderer* r : scene.find_components<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh() || r->mesh()->empty())
            continue;
        DrawItem item{};
        item.mesh = r->mesh();
        item.mesh_revision = r->revision();
        item.model = r->owner().world_matrix();
        item.material = &resources.material(r->material);
        item.casts_shadow = r->casts_shadows && casts(r->owner());
        frame.items.push_back(std::move(item));
    }
    for (InstancedMeshRenderer* r : scene.find_components<InstancedMeshRenderer>()) {
        if (!r->enabled() || !r->mesh || r->mesh->empty() || !r->places || r->places->empty())
            continue;
        DrawItem item{};
        item.mesh = r->mesh;
        item.instances = r->places;
        item.max_distance = r->max_distance;
        item.low_share = r->low_share;
        item.model = r->owner().world_matrix();
        item.material = &resources.material(r->material);
        item.casts_shadow = r->casts_shadows;
        frame.items.push_back(std::move(item));
    }
    // The first enabled sky wins; with none, the frame keeps its default atmosphere.
    for (Sky* sky : scene.find_components<Sky>()) {
        if (sky->enabled()) {
            frame.atmosphere = sky->atmosphere;
            break;
        }
    }
    for (LineTrail* t : scene.find_components<LineTrail>()) {
        // Fewer than two points make no segment to draw.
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
    // As with the sky, only the first enabled light counts.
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
        // The drop is taken along world y, so a tilted object still has its blob straight below.
        blob.position = o.world_position() - glm::vec3(0.0f, s->drop, 0.0f);
        blob.size = s->size;
        // Yaw is measured from +z towards +x: heading (0, 0, 1) gives 0 and (1, 0, 0) gives half
        // pi. Pitch is ignored.
        blob.yaw_radians = std::atan2(heading.x, heading.z);
        blob.strength = s->strength;
        frame.shadows.push_back(blob);
    }
    return frame;
}

}  // namespace platform
