#include "platform/backend/sdl/scene_renderer.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/backend/sdl/scene_shaders.h"
#include "platform/render/mesh_builders.h"

namespace platform::sdl {

SceneRenderer::SceneRenderer(GlFlavour flavour, PictureSource pictures)
    : flavour_(flavour),
      pictures_(std::move(pictures)),
      lit_(flavour, "world", shaders::lit_vertex, shaders::lit_fragment) {
    glGenBuffers(1, &instance_buffer_);
    blob_quad_ = std::make_unique<GlMesh>(make_quad({1.0f, 1.0f}), instance_buffer_);
}

SceneRenderer::~SceneRenderer() {
    meshes_.clear();
    blob_quad_.reset();
    glDeleteBuffers(1, &instance_buffer_);
}

const GlTexture& SceneRenderer::texture(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end()) {
        const Picture& picture = pictures_(path);
        it = textures_
                 .emplace(path, std::make_unique<GlTexture>(picture.width, picture.height,
                                                            picture.rgba.data(), true, true))
                 .first;
    }
    return *it->second;
}

const GlTexture* SceneRenderer::panel_texture(const std::string& panel) const {
    const auto it = panels_.find(panel);
    return it == panels_.end() || !it->second ? nullptr : &it->second->texture();
}

const SceneRenderer::CachedMesh& SceneRenderer::gpu_mesh(const DrawItem& item) {
    auto& entry = meshes_[item.mesh.get()];
    // The same address may come back for a new mesh after the old one died; the weak
    // pointer tells the two apart.
    const bool fresh = !entry.gpu || entry.source.expired() || entry.source.lock() != item.mesh;
    if (fresh) {
        entry.source = item.mesh;
        entry.gpu = std::make_unique<GlMesh>(*item.mesh, instance_buffer_);
    } else if (entry.revision != item.mesh_revision) {
        entry.gpu->update(*item.mesh);
    }
    if (fresh || entry.revision != item.mesh_revision) {
        entry.revision = item.mesh_revision;
        const Bounds b = item.mesh->bounds();
        entry.centre = (b.min + b.max) * 0.5f;
        entry.radius = glm::length(b.max - b.min) * 0.5f;
    }
    return entry;
}

float SceneRenderer::far_distance(const DrawItem& item, glm::vec3 camera) {
    const CachedMesh& m = gpu_mesh(item);
    const glm::vec3 centre = glm::vec3(item.model * glm::vec4(m.centre, 1.0f));
    const float scale =
        std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                  glm::length(glm::vec3(item.model[2]))});
    return glm::distance(centre, camera) + m.radius * scale;
}

void SceneRenderer::sweep_meshes() {
    std::erase_if(meshes_, [](const auto& kv) { return kv.second.source.expired(); });
}

void SceneRenderer::draw(const RenderFrame& frame, int screen_width, int screen_height,
                         GLuint screen_framebuffer) {
    draw_calls_ = 0;
    std::vector<const CameraView*> order;
    for (const auto& c : frame.cameras) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    for (const CameraView* camera : order) {
        if (camera->target.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, screen_framebuffer);
            const PixelRect r = viewport_pixels(camera->rect, screen_width, screen_height);
            if (r.width == 0 || r.height == 0)
                continue;
            draw_camera(frame, *camera, r.width, r.height, r.x, r.y);
        } else {
            auto& target = panels_[camera->target];
            if (!target || target->width() != panel_size_.x || target->height() != panel_size_.y) {
                target = std::make_unique<GlRenderTarget>(panel_size_.x, panel_size_.y);
            }
            target->bind();
            draw_camera(frame, *camera, target->width(), target->height(), 0, 0);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screen_framebuffer);
    glBindVertexArray(0);
    // Meshes replaced every frame (growing tyre marks) give their buffers back at once.
    sweep_meshes();
}

void SceneRenderer::draw_instances(const DrawItem& item, std::size_t first, std::size_t count) {
    assert(item.material != nullptr && "a draw item needs a material");
    const Material& m = *item.material;
    lit_.set("u_colour", m.colour);
    lit_.set("u_emission", m.emission);
    lit_.set("u_mode", m.kind == MaterialKind::emissive ? 1 : (m.kind == MaterialKind::mark ? 3 : 0));
    lit_.set("u_specular", m.specular);
    lit_.set("u_shininess", std::max(m.shininess, 1.0f));
    lit_.set("u_uv_scale", m.uv_scale);
    lit_.set("u_two_sided", m.kind == MaterialKind::glass ? 1 : 0);
    if (!m.texture.empty()) {
        texture(m.texture).bind(0);
        lit_.set("u_textured", 1);
    } else {
        lit_.set("u_textured", 0);
    }
    gpu_mesh(item).gpu->draw(static_cast<GLsizei>(count), static_cast<GLintptr>(first * sizeof(glm::mat4)));
    ++draw_calls_;
}

void SceneRenderer::draw_camera(const RenderFrame& frame, const CameraView& camera, int width, int height,
                                int x, int y) {
    glViewport(x, y, width, height);
    if (camera.clear) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
        glClearColor(camera.clear_colour.r, camera.clear_colour.g, camera.clear_colour.b,
                     camera.clear_colour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    const float aspect =
        camera.aspect > 0.0f ? camera.aspect : static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 view_projection =
        projection_matrix(camera.fov_degrees, aspect, camera.near_plane, camera.far_plane) *
        view_matrix(camera.position, camera.rotation);

    lit_.use();
    lit_.set("u_view_projection", view_projection);
    lit_.set("u_camera_position", camera.position);
    lit_.set("u_light_direction", frame.sun.direction);
    lit_.set("u_light_colour", frame.sun.colour * frame.sun.intensity);
    lit_.set("u_ambient", frame.sun.ambient);
    lit_.set("u_texture", 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are wound so that cross(b - a, c - a) points out; in the left-handed view that is
    // clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    std::vector<std::pair<float, const DrawItem*>> opaque;
    std::vector<std::pair<float, const DrawItem*>> glass;
    std::vector<const DrawItem*> marks;
    for (const auto& item : frame.items) {
        if (!item.mesh || item.mesh->empty() || item.material == nullptr) {
            continue;
        }
        if (item.material->kind == MaterialKind::glass) {
            glass.emplace_back(far_distance(item, camera.position), &item);
        } else if (item.material->kind == MaterialKind::mark) {
            marks.push_back(&item);
        } else {
            opaque.emplace_back(far_distance(item, camera.position), &item);
        }
    }
    // Items that share a mesh and a material go in one instanced draw; batches go near first,
    // so the depth test spares the pixels behind them (the road last of all).
    struct Batch {
        float nearest = 0.0f;
        const DrawItem* first = nullptr;
        std::vector<glm::mat4> models;
    };
    std::vector<Batch> batches;
    std::map<std::tuple<const Mesh*, std::uint64_t, const Material*>, std::size_t> batch_of;
    for (const auto& [distance, item] : opaque) {
        const auto key = std::make_tuple(item->mesh.get(), item->mesh_revision, item->material);
        auto [it, added] = batch_of.try_emplace(key, batches.size());
        if (added) {
            batches.push_back({distance, item, {}});
        }
        Batch& batch = batches[it->second];
        batch.nearest = std::min(batch.nearest, distance);
        batch.models.push_back(item->model);
    }
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    // Glass farthest first.
    std::stable_sort(glass.begin(), glass.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    // One upload of every matrix this camera draws with, in the order of the draws below.
    instances_.clear();
    std::vector<std::size_t> batch_first;
    for (const Batch& batch : batches) {
        batch_first.push_back(instances_.size());
        instances_.insert(instances_.end(), batch.models.begin(), batch.models.end());
    }
    const std::size_t shadows_first = instances_.size();
    for (const auto& s : frame.shadows) {
        glm::mat4 model = glm::translate(glm::mat4(1.0f), s.position + glm::vec3(0.0f, 0.02f, 0.0f));
        model = glm::rotate(model, s.yaw_radians, up_axis);
        instances_.push_back(glm::scale(model, glm::vec3(s.size.x, 1.0f, s.size.y)));
    }
    const std::size_t marks_first = instances_.size();
    for (const DrawItem* item : marks) {
        instances_.push_back(item->model);
    }
    const std::size_t glass_first = instances_.size();
    for (const auto& [distance, item] : glass) {
        instances_.push_back(item->model);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(glm::mat4)),
                 instances_.data(), GL_STREAM_DRAW);

    for (std::size_t i = 0; i < batches.size(); ++i) {
        draw_instances(*batches[i].first, batch_first[i], batches[i].models.size());
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!frame.shadows.empty()) {
        // Lifted a little and pulled towards the camera in depth so the road does not swallow it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        lit_.set("u_mode", 2);
        lit_.set("u_textured", 0);
        lit_.set("u_emission", glm::vec3(0.0f));
        for (std::size_t i = 0; i < frame.shadows.size(); ++i) {
            lit_.set("u_colour", glm::vec4(0.0f, 0.0f, 0.0f, frame.shadows[i].strength));
            blob_quad_->draw(1, static_cast<GLintptr>((shadows_first + i) * sizeof(glm::mat4)));
            ++draw_calls_;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        draw_instances(*marks[i], marks_first + i, 1);
    }
    glDisable(GL_CULL_FACE);
    for (std::size_t i = 0; i < glass.size(); ++i) {
        draw_instances(*glass[i].second, glass_first + i, 1);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace platform::sdl
