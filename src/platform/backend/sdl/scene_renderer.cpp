/*
 * Turns each RenderFrame into OpenGL draws: draw sorts the cameras, may render one shadow map seen
 * along the sun, runs draw_camera for each camera due, then copies or smooths the off-screen
 * picture to the target framebuffer. Within draw_camera, items are culled, sorted and batched,
 * their matrices go up in one buffer, and every draw refers to a range of it by offset. GPU
 * meshes, textures and shader variants are made on first use and cached. The passes share GL state
 * and the fields lit_camera_, instances_ and lit_in_use_, so the order of steps matters: camera
 * values and matrices must be in place before the first surface is drawn. In automatic mode, timed
 * frames choose between high and low.
 */
#include "platform/backend/sdl/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "platform/backend/sdl/pass_clock.h"
#include "platform/backend/sdl/scene_shaders.h"
#include "platform/render/mesh_builders.h"

namespace platform::sdl {

namespace {

// 768 texels over the 76 m square: 10 cm each. At 1024 the map (4 MB) no longer stays in the
// processor's caches while a software rasteriser samples it, and every lit pixel pays.
constexpr int shadow_map_size = 768;
// Half the side of the square of ground around the view that the shadow map covers, in metres.
constexpr float shadow_half_extent = 38.0f;
// Frames that decide the automatic setting: a few to settle, then the ones that are timed.
constexpr std::size_t measure_skip = 6;
constexpr std::size_t measure_frames = 18;
// On the low setting a world with a sky (a race) is drawn at this share of the window's width and
// height and stretched over it: a little softer, about half the pixels to shade. The HUD is drawn
// over it afterwards at the window's full size.
constexpr float low_world_scale = 0.75f;
// A high frame of the world slower than this (median) leaves too little for the HUD at 60 Hz.
constexpr double high_budget_ms = 11.0;

// sRGB's curve as the shaders take it: a square.
glm::vec3 to_linear(glm::vec3 srgb) {
    // Negatives are cut to zero first, because squaring would turn -0.5 into a positive 0.25.
    const glm::vec3 c = glm::max(srgb, glm::vec3(0.0f));
    return c * c;
}

glm::vec4 to_linear(glm::vec4 srgb) {
    // Alpha is coverage, not light, so it stays off the curve.
    return {to_linear(glm::vec3(srgb)), srgb.a};
}

// The six planes of a view volume, as (normal, distance) with the normal pointing inside.
using Planes = std::array<glm::vec4, 6>;

// In clip space a visible point has -w <= x, y, z <= w, so each plane is the matrix's fourth row
// plus or minus one of the others. GLM indexes columns, hence the transpose to reach rows. This
// near plane fits a depth range of -1 to 1, as orthoLH_NO produces.
Planes frustum_planes(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    Planes p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& plane : p) {
        // Dividing by the normal's length makes the plane equation give true distances, which
        // sphere_visible compares with a radius.
        plane /= glm::length(glm::vec3(plane));
    }
    return p;
}

// A sphere is rejected once it lies wholly outside one plane: with radius 2, a centre 2.5 outside
// goes and one 1.5 outside stays. Near a corner of the volume a sphere can pass although it is out
// of view, which costs a needless draw but loses nothing visible.
bool sphere_visible(const Planes& planes, glm::vec3 centre, float radius) {
    for (const glm::vec4& plane : planes) {
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) {
            return false;
        }
    }
    return true;
}

// Bits of a surface program's variant.
constexpr unsigned lit_mode_mask = 3u;  // MODE: 0 lit, 1 lamp, 2 blob shadow, 3 tyre mark
// The flags start above the two mode bits, so mode and flags combine with a plain OR into the key
// of lit_. A new flag takes the next free bit and needs its own line in lit_defines.
constexpr unsigned lit_textured = 4u;
constexpr unsigned lit_detail = 8u;
constexpr unsigned lit_shadows = 16u;
constexpr unsigned lit_two_sided = 32u;

// Spells a variant out as preprocessor lines to put before the shader source. Variant 20 (16 + 4)
// gives MODE 0, TEXTURED 1, DETAIL 0, SHADOWS 1 and TWO_SIDED 0. Each flag is written as 0 or 1,
// so it is defined in both cases.
std::string lit_defines(unsigned variant) {
    const auto flag = [variant](unsigned bit) { return (variant & bit) != 0 ? "1" : "0"; };
    return "#define MODE " + std::to_string(variant & lit_mode_mask) + "\n#define TEXTURED " + flag(lit_textured) +
           "\n#define DETAIL " + flag(lit_detail) + "\n#define SHADOWS " + flag(lit_shadows) +
           "\n#define TWO_SIDED " + flag(lit_two_sided) + "\n";
}

// Texels of the hills' row: the finest ridge wave (11 a turn) spans 90 of them, so filtering
// between them stays well under a pixel.
constexpr int hill_texels = 1024;

// Heights of the three rings of hills by bearing (texel i at its centre's bearing from -pi to pi),
// as shares of the nearest ring's greatest height: red the nearest, blue the farthest.
std::vector<std::uint8_t> hill_heights(float seed) {
    // Three of the four bytes per texel get heights below; alpha keeps the 255 set here.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(hill_texels) * 4, 255);
    for (int i = 0; i < hill_texels; ++i) {
        const double bearing = ((i + 0.5) / hill_texels - 0.5) * 2.0 * 3.14159265358979323846;
        for (int layer = 0; layer < 3; ++layer) {
            const double s = seed + layer * 2.3;
            // The waves make 2, 5 and 11 whole turns around the circle, so the row's two ends meet
            // without a step behind the viewer. The weights add up to 1.0, so h stays between 0.1
            // and 1.0; the layer factor then lowers the rings to 1.0, 0.72 and 0.44 of that.
            const double h = 0.55 + 0.25 * std::sin(bearing * 2.0 + s) + 0.13 * std::sin(bearing * 5.0 + s * 1.7) +
                             0.07 * std::sin(bearing * 11.0 + s * 3.1);
            const double share = std::clamp((1.0 - 0.28 * layer) * h, 0.0, 1.0);
            rgba[static_cast<std::size_t>(i) * 4 + layer] = static_cast<std::uint8_t>(std::lround(share * 255.0));
        }
    }
    return rgba;
}

// The lengths of the first three columns are the scales along the mesh's axes. Taking the greatest
// keeps a bounding sphere large enough under uneven scaling: scales of 1, 3 and 2 multiply the
// radius by 3.
float largest_scale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

}  // namespace

// Needs a current GL context, since it compiles programs and creates GL objects. The surface
// programs are left to use_lit, which builds each variant when a draw first asks for it.
SceneRenderer::SceneRenderer(GlFlavour flavour, PictureSource pictures)
    : flavour_(flavour),
      pictures_(std::move(pictures)),
      depth_(flavour, "sun depth", shaders::depth_vertex, shaders::depth_fragment),
      sky_(flavour, "sky", shaders::sky_vertex, shaders::sky_fragment),
      smooth_flat_(flavour, "smoothing's flat pixels", shaders::smooth_vertex,
                   std::string(shaders::smooth_common) + shaders::smooth_flat_fragment),
      smooth_(flavour, "smoothing", shaders::smooth_vertex,
              std::string(shaders::smooth_common) + shaders::smooth_fragment) {
    // The buffer has to exist before any GlMesh is made, as each mesh is constructed with its
    // name.
    glGenBuffers(1, &instance_buffer_);
    glGenVertexArrays(1, &sky_vao_);
    blob_quad_ = std::make_unique<GlMesh>(make_quad({1.0f, 1.0f}), instance_buffer_);
}

// Must run while the GL context is still current. Meshes are built around the shared instance
// buffer, so they are released before it is deleted; programs, textures and panels follow through
// their own destructors after this body.
SceneRenderer::~SceneRenderer() {
    meshes_.clear();
    blob_quad_.reset();
    shadow_map_.reset();
    frame_target_.reset();
    glDeleteVertexArrays(1, &sky_vao_);
    glDeleteBuffers(1, &instance_buffer_);
}

// Automatic draws as high until measure has decided. Clearing the samples makes a repeated request
// for automatic start its timing afresh.
void SceneRenderer::set_quality(GraphicsQuality quality) {
    requested_ = quality;
    current_ = quality == GraphicsQuality::low ? GraphicsQuality::low : GraphicsQuality::high;
    measured_.clear();
}

// Collects 24 samples, drops the first 6 and takes the middle of the other 18, so a few stray slow
// frames do not decide the setting.
void SceneRenderer::measure(double world_milliseconds) {
    measured_.push_back(world_milliseconds);
    if (measured_.size() < measure_skip + measure_frames) {
        return;
    }
    std::vector<double> timed(measured_.begin() + static_cast<std::ptrdiff_t>(measure_skip), measured_.end());
    // Puts the tenth smallest of the 18 times at index 9 without sorting the rest. Nine frames of
    // 10 ms and nine of 12 ms give 12, which is over budget and selects low; exactly 11 ms stays
    // high.
    std::nth_element(timed.begin(), timed.begin() + static_cast<std::ptrdiff_t>(timed.size() / 2), timed.end());
    current_ = timed[timed.size() / 2] > high_budget_ms ? GraphicsQuality::low : GraphicsQuality::high;
    // Replacing automatic with the outcome ends the timing, because draw measures only while
    // automatic is requested.
    requested_ = current_;
}

// Keeps two kinds of redundant work away: binding a program that is already bound, and setting
// camera uniforms again within one camera. It relies on draw_camera having filled lit_camera_ and
// raised camera_serial_, and on lit_in_use_ being nulled after any other program was used.
const GlProgram& SceneRenderer::use_lit(unsigned variant) {
    LitVariant& v = lit_[variant];
    if (!v.program) {
        const std::string defines = lit_defines(variant);
        v.program = std::make_unique<GlProgram>(flavour_, "world", defines + shaders::lit_vertex,
                                                defines + shaders::lit_fragment);
        v.program->use();
        // Sampler units belong to the program and stay set, so once is enough: surface textures go
        // on unit 0, the shadow map on unit 1.
        v.program->set("u_texture", 0);
        v.program->set("u_shadow_map", 1);
        lit_in_use_ = v.program.get();
    }
    const GlProgram& p = *v.program;
    if (lit_in_use_ != &p) {
        p.use();
        lit_in_use_ = &p;
    }
    // A new variant holds serial 0 and the first camera gets serial 1, so a program just compiled
    // always takes this branch.
    if (v.camera != camera_serial_) {
        v.camera = camera_serial_;
        const LitCamera& c = lit_camera_;
        p.set("u_view_projection", c.view_projection);
        p.set("u_camera_position", c.position);
        p.set("u_light_direction", c.light_direction);
        p.set("u_light_colour", c.light_colour);
        p.set("u_sky_ambient", c.sky_ambient);
        p.set("u_ground_ambient", c.ground_ambient);
        p.set("u_fog_range", c.fog_range);
        p.set("u_fog_colour", c.fog_colour);
        p.set("u_light_matrix", light_matrix_);
    }
    return p;
}

// Loads a picture the first time its path is asked for. If the source throws, nothing has been
// stored yet, and the next call tries again. Entries are not evicted, so the returned reference
// lasts as long as the renderer.
const GlTexture& SceneRenderer::texture(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end()) {
        const Picture& picture = pictures_(path);
        // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299
        // is 296. Pictures with any other side length are uploaded without mipmaps.
        const auto power_of_two = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
        const bool mipmaps = power_of_two(picture.width) && power_of_two(picture.height);
        it = textures_
                 .emplace(path, std::make_unique<GlTexture>(picture.width, picture.height,
                                                            picture.rgba.data(), true, true, mipmaps))
                 .first;
    }
    return *it->second;
}

// The pointer is good until draw replaces the panel's target after a change of panel size, so it
// should be fetched again each frame and not kept.
const GlTexture* SceneRenderer::panel_texture(const std::string& panel) const {
    const auto it = panels_.find(panel);
    return it == panels_.end() || !it->second.target ? nullptr : &it->second.target->texture();
}

// Returns the GPU copy of the item's mesh, creating it for a new mesh and updating it in place
// when the revision has moved on. The item must have a mesh. The reference stays valid while other
// meshes are added, until sweep_meshes drops the entry.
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
        // Half the diagonal of the bounding box: a box of 2 x 2 x 1 has a diagonal of 3 and so a
        // radius of 1.5. The sphere encloses the whole box, so culling by it cannot drop a visible
        // part.
        entry.radius = glm::length(b.max - b.min) * 0.5f;
    }
    return entry;
}

// Measuring to the far side puts large surfaces behind the things standing on them. A road piece
// centred at the camera with radius 50 gets 50, a car 5 m away with radius 2 gets 7, so the car
// sorts as nearer.
float SceneRenderer::far_distance(const DrawItem& item, glm::vec3 camera) {
    const CachedMesh& m = gpu_mesh(item);
    const glm::vec3 centre = glm::vec3(item.model * glm::vec4(m.centre, 1.0f));
    return glm::distance(centre, camera) + m.radius * largest_scale(item.model);
}

// The cache holds weak pointers and does not keep a mesh alive; entries whose mesh has no owner
// left are freed here.
void SceneRenderer::sweep_meshes() {
    std::erase_if(meshes_, [](const auto& kv) { return kv.second.source.expired(); });
}

void SceneRenderer::draw(const RenderFrame& frame, int screen_width, int screen_height,
                         GLuint screen_framebuffer) {
    PassClock& clock = PassClock::instance();
    clock.mark("game");
    const auto started = std::chrono::steady_clock::now();
    // Frames without a sky are not timed, so menus and the like do not count towards the choice
    // between high and low.
    const bool timing = requested_ == GraphicsQuality::automatic && frame.atmosphere.sky;
    draw_calls_ = 0;
    ++frame_serial_;
    std::vector<const CameraView*> order;
    for (const auto& c : frame.cameras) order.push_back(&c);
    // Lower depth is drawn first, and cameras of equal depth keep the frame's order.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->depth < b->depth; });

    const bool high = current_ == GraphicsQuality::high;
    shadows_drawn_ = false;
    if (high && frame.atmosphere.sky) {
        for (const CameraView* camera : order) {
            // The first screen camera in drawing order decides where the one shadow map lies. Any
            // further screen camera samples that same map.
            if (camera->target.empty()) {
                draw_shadow_map(frame, *camera);
                clock.mark("shadow map");
                break;
            }
        }
    }
    // The screen's cameras draw into a texture; on the high setting it is smoothed onto the screen.
    GLuint world_target = screen_framebuffer;
    const bool any_screen_camera =
        std::any_of(order.begin(), order.end(), [](const CameraView* c) { return c->target.empty(); });
    const bool scaled = !high && frame.atmosphere.sky;
    // A 1280 x 720 window gives 960 x 540, which is 0.5625 of the pixels. The lower bound of 1
    // keeps a tiny window from asking for a texture without size.
    const int world_width =
        scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(screen_width) * low_world_scale)))
               : screen_width;
    const int world_height =
        scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(screen_height) * low_world_scale)))
               : screen_height;
    // Low draws into the texture too and copies it out: straight onto the window, Mesa's software
    // rasteriser was seen to hold three times the memory.
    if (any_screen_camera) {
        if (!frame_target_ || frame_target_->width() != world_width || frame_target_->height() != world_height) {
            // The old target is released before the new one is made, so the two are not held in
            // memory together.
            frame_target_.reset();
            frame_target_ = std::make_unique<GlRenderTarget>(world_width, world_height);
        }
        world_target = frame_target_->framebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, world_target);
        glViewport(0, 0, world_width, world_height);
        // This clear covers what no camera's rectangle reaches, and gives cameras that do not
        // clear for themselves a defined start.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        clock.mark("frame clear");
    }
    for (const CameraView* camera : order) {
        if (camera->target.empty()) {
            // A panel camera earlier in the order may have left its own target bound, so the
            // binding is repeated for each screen camera.
            glBindFramebuffer(GL_FRAMEBUFFER, world_target);
            const PixelRect r = viewport_pixels(camera->rect, world_width, world_height);
            // An empty rectangle has nothing to draw, and its zero height would be a divisor in
            // draw_camera's aspect ratio.
            if (r.width == 0 || r.height == 0)
                continue;
            draw_camera(frame, *camera, r.width, r.height, r.x, r.y, true);
        } else {
            Panel& panel = panels_[camera->target];
            auto& target = panel.target;
            if (!target || target->width() != panel_size_.x || target->height() != panel_size_.y) {
                target = std::make_unique<GlRenderTarget>(panel_size_.x, panel_size_.y);
            } else if (frame_serial_ - panel.drawn_at == 1) {
                continue;
            }
            panel.drawn_at = frame_serial_;
            target->bind();
            draw_camera(frame, *camera, target->width(), target->height(), 0, 0, false);
            clock.mark("panels");
        }
    }
    // The two framebuffers differ only when a screen camera drew into the texture; otherwise the
    // screen is left untouched. Stretching blends neighbouring texels, while a copy at equal size
    // needs no filter.
    if (world_target != screen_framebuffer && !high) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, world_target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen_framebuffer);
        glBlitFramebuffer(0, 0, world_width, world_height, 0, 0, screen_width, screen_height, GL_COLOR_BUFFER_BIT,
                          scaled ? GL_LINEAR : GL_NEAREST);
    } else if (world_target != screen_framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, screen_framebuffer);
        glViewport(0, 0, screen_width, screen_height);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        frame_target_->texture().bind(0);
        glBindVertexArray(sky_vao_);
        // The flat pixels first, each leaving a nearer depth; the full pass then only runs where
        // the depth is still the cleared one: at the edges.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDepthFunc(GL_ALWAYS);
        smooth_flat_.use();
        smooth_flat_.set("u_frame", 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthFunc(GL_LESS);
        smooth_.use();
        smooth_.set("u_frame", 0);
        // On high the world is not scaled, so one step of the screen's size is also one texel of
        // the frame texture.
        smooth_.set("u_texel", glm::vec2(1.0f / static_cast<float>(screen_width), 1.0f / static_cast<float>(screen_height)));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        draw_calls_ += 2;
        // Back to the comparison the surface passes use.
        glDepthFunc(GL_LEQUAL);
    }
    clock.mark(high ? "smoothing" : "copy");
    glBindFramebuffer(GL_FRAMEBUFFER, screen_framebuffer);
    glBindVertexArray(0);
    // Meshes replaced every frame (growing tyre marks) give their buffers back at once.
    sweep_meshes();
    if (timing) {
        // GL queues its commands, so without waiting here the clock would mostly show the time to
        // submit them. The wait stalls the frame, which is why it happens only while timing.
        glFinish();
        measure(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
}

// Chooses the shader variant from the material, sets its uniforms and issues one instanced draw.
// The instance buffer must already hold the matrices that the range refers to. Mode 2 does not
// come out of this choice; draw_camera asks for it directly when it draws blobs.
void SceneRenderer::draw_instances(const DrawItem& item, std::size_t first, std::size_t count) {
    assert(item.material != nullptr && "a draw item needs a material");
    const Material& m = *item.material;
    unsigned variant = m.kind == MaterialKind::emissive ? 1u : (m.kind == MaterialKind::mark ? 3u : 0u);
    if (!m.texture.empty()) {
        variant |= lit_textured;
        if (m.detail_scale > 0.0f) {
            variant |= lit_detail;
        }
    }
    // Lamps shine by themselves and take no shadow. A textured, detailed opaque material in a view
    // with shadows ends up as 4 + 8 + 16 = 28.
    if (shadows_in_view_ && (variant & lit_mode_mask) != 1u) {
        variant |= lit_shadows;
    }
    if ((m.kind == MaterialKind::glass && m.glass_from_behind) || m.two_sided) {
        variant |= lit_two_sided;
    }
    const GlProgram& lit = use_lit(variant);
    lit.set("u_colour", to_linear(m.colour));
    lit.set("u_emission", m.emission);
    lit.set("u_specular", m.specular);
    lit.set("u_shininess", std::max(m.shininess, 1.0f));
    lit.set("u_gloss", m.gloss);
    lit.set("u_uv_scale", m.uv_scale);
    lit.set("u_detail_scale", m.detail_scale);
    if (!m.texture.empty()) {
        texture(m.texture).bind(0);
    }
    // The offset is in bytes: a matrix takes 64, so a range starting at index 3 begins at byte
    // 192.
    gpu_mesh(item).gpu->draw(static_cast<GLsizei>(count), static_cast<GLintptr>(first * sizeof(glm::mat4)));
    ++draw_calls_;
}

// Fits a box around the ground before the camera, collects the casters inside it and draws their
// depth as seen along the sun. It leaves light_matrix_ for use_lit and sets shadows_drawn_ for
// draw_camera. instances_ is borrowed here and refilled by each camera afterwards. The sun's
// direction must not be zero, since it is normalised.
void SceneRenderer::draw_shadow_map(const RenderFrame& frame, const CameraView& focus) {
    if (!shadow_map_) {
        shadow_map_ = std::make_unique<GlShadowMap>(shadow_map_size);
    }
    // The square of ground ahead of the camera, seen along the sun; its centre moves in whole
    // texels so that shadow edges stay put while the camera glides.
    glm::vec3 ahead = focus.rotation * forward_axis;
    ahead.y = 0.0f;
    // A camera looking straight up or down has no horizontal direction left, and normalising that
    // near-zero vector would give unusable numbers.
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : forward_axis;
    // The centre lies 22.8 m in front of the camera, so most of the map is spent on ground that
    // can be seen.
    glm::vec3 centre = focus.position + ahead * (shadow_half_extent * 0.6f);
    const glm::vec3 sun = glm::normalize(frame.sun.direction);
    // A nearly vertical sun is almost parallel to the up axis, from which no stable orientation
    // can be built; the forward axis takes its place.
    const glm::vec3 up = std::fabs(sun.y) > 0.95f ? forward_axis : up_axis;
    const glm::quat facing = glm::quatLookAtLH(sun, up);
    // Without a position, this view fixes the texel grid to the world. Snapping in a view that
    // moved with the camera would hold nothing still.
    const glm::mat4 light_view_at_origin = view_matrix(glm::vec3(0.0f), facing);
    const float texel = 2.0f * shadow_half_extent / static_cast<float>(shadow_map_size);
    glm::vec3 local = glm::vec3(light_view_at_origin * glm::vec4(centre, 1.0f));
    // A texel is 76 / 768, about 0.099 m. A local x of 1.234 falls in step 12 and becomes 1.1875,
    // and stays there until the camera has moved far enough for the next step.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = glm::vec3(glm::inverse(light_view_at_origin) * glm::vec4(local, 1.0f));
    const float reach = 150.0f;
    // The viewpoint stands 150 m towards the sun from the centre and the depth range runs from 1
    // to 300 m, so tall casters on the sun's side and ground beyond the centre both fit.
    const glm::mat4 light_view = view_matrix(centre - sun * reach, facing);
    const glm::mat4 light_projection = glm::orthoLH_NO(-shadow_half_extent, shadow_half_extent, -shadow_half_extent,
                                                       shadow_half_extent, 1.0f, 2.0f * reach);
    light_matrix_ = light_projection * light_view;
    const Planes planes = frustum_planes(light_matrix_);

    instances_.clear();
    std::vector<std::tuple<const DrawItem*, std::size_t, std::size_t>> draws;
    for (const auto& item : frame.items) {
        // Glass, lamps and tyre marks cast nothing; only opaque materials go into the map.
        if (!item.casts_shadow || !item.mesh || item.mesh->empty() || item.material == nullptr ||
            item.material->kind != MaterialKind::opaque) {
            continue;
        }
        const CachedMesh& m = gpu_mesh(item);
        const std::size_t first = instances_.size();
        if (item.instances) {
            for (const glm::mat4& place : *item.instances) {
                const glm::mat4 model = item.model * place;
                const glm::vec3 c = glm::vec3(model * glm::vec4(m.centre, 1.0f));
                if (sphere_visible(planes, c, m.radius * largest_scale(model))) {
                    instances_.push_back(model);
                }
            }
        } else {
            const glm::vec3 c = glm::vec3(item.model * glm::vec4(m.centre, 1.0f));
            if (sphere_visible(planes, c, m.radius * largest_scale(item.model))) {
                instances_.push_back(item.model);
            }
        }
        // An item whose instances were all culled gets no draw. The others remember which run of
        // instances_ is theirs.
        if (instances_.size() > first) {
            draws.emplace_back(&item, first, instances_.size() - first);
        }
    }
    shadow_map_->bind_target();
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (draws.empty()) {
        // An empty map still counts as drawn: screen cameras then sample a map without casters and
        // do not fall back to blobs.
        shadows_drawn_ = true;
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(glm::mat4)),
                 instances_.data(), GL_STREAM_DRAW);
    depth_.use();
    depth_.set("u_view_projection", light_matrix_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both faces: thin parts (a rail, a leaf crown's underside) still cast.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the sun, more on slanted faces, so that a lit
    // surface does not shade itself through rounding.
    glPolygonOffset(1.5f, 2.0f);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const auto& [item, first, count] : draws) {
        gpu_mesh(*item).gpu->draw(static_cast<GLsizei>(count), static_cast<GLintptr>(first * sizeof(glm::mat4)));
        ++draw_calls_;
    }
    // Colour writes must come back on here, or the cameras that follow would leave no picture.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadows_drawn_ = true;
}

// Draws one camera's view into the framebuffer that is already bound. It first publishes the
// camera's values for use_lit, then sorts the visible items into opaque, marks and glass, uploads
// all matrices at once and issues the draws in that order, with the sky and blobs after the opaque
// surfaces. Panel cameras get no sky and no shadow map.
void SceneRenderer::draw_camera(const RenderFrame& frame, const CameraView& camera, int width, int height,
                                int x, int y, bool screen) {
    glViewport(x, y, width, height);
    const Atmosphere& air = frame.atmosphere;
    const bool sky = air.sky && screen;
    if (camera.clear) {
        // glClear ignores the viewport, so without the scissor one camera would wipe the whole
        // target, including what earlier cameras drew.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
        const glm::vec3 clear = sky ? air.sky_horizon : glm::vec3(camera.clear_colour);
        glClearColor(clear.r, clear.g, clear.b, camera.clear_colour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    const float aspect =
        camera.aspect > 0.0f ? camera.aspect : static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 view_projection =
        projection_matrix(camera.fov_degrees, aspect, camera.near_plane, camera.far_plane) *
        view_matrix(camera.position, camera.rotation);
    const Planes planes = frustum_planes(view_projection);
    const bool shadows = screen && shadows_drawn_;

    LitCamera& lc = lit_camera_;
    lc.view_projection = view_projection;
    lc.position = camera.position;
    lc.light_direction = frame.sun.direction;
    lc.light_colour = to_linear(frame.sun.colour) * frame.sun.intensity;
    const glm::vec3 ambient = to_linear(frame.sun.ambient);
    if (air.sky) {
        // Light from the sky above and the ground below, each as bright as the scene's ambient.
        const float level = std::max({ambient.r, ambient.g, ambient.b, 1e-3f});
        // Mostly white: a strongly tinted fill turns every wall blue on one side, green on the other.
        const glm::vec3 sky_light = to_linear(glm::mix(air.sky_top, glm::vec3(1.0f), 0.55f));
        const glm::vec3 ground_light = to_linear(glm::mix(air.ground, glm::vec3(0.8f), 0.6f));
        // Scales the tint so that its brightest channel equals level: with level 0.25 and a
        // brightest channel of 0.5 the factor is 0.5. The ground's light ends at 0.7 of level in
        // the same way. The small floor keeps the divisor above zero.
        lc.sky_ambient = sky_light * (level / std::max({sky_light.r, sky_light.g, sky_light.b, 1e-3f}));
        lc.ground_ambient =
            ground_light * (level * 0.7f / std::max({ground_light.r, ground_light.g, ground_light.b, 1e-3f}));
    } else {
        lc.sky_ambient = ambient;
        lc.ground_ambient = ambient;
    }
    lc.fog_range = sky ? glm::vec2(air.fog_start, air.fog_end) : glm::vec2(0.0f);
    lc.fog_colour = to_linear(air.fog);
    // A new serial makes each variant load this camera's values at its next use. The bound program
    // is forgotten too, because the shadow and smoothing passes bind others without telling
    // use_lit, which would otherwise skip a bind it needs.
    ++camera_serial_;
    lit_in_use_ = nullptr;
    shadows_in_view_ = shadows;
    if (shadows) {
        shadow_map_->bind_texture(1);
    }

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
        // Panel cameras (the minimap, from high above) leave out the many small things.
        if (item.instances && !screen) {
            continue;
        }
        // Instanced items are tested one instance at a time further down, since the sphere of a
        // single mesh says nothing about where its copies stand.
        if (!item.instances) {
            const CachedMesh& m = gpu_mesh(item);
            const glm::vec3 c = glm::vec3(item.model * glm::vec4(m.centre, 1.0f));
            if (!sphere_visible(planes, c, m.radius * largest_scale(item.model))) {
                continue;
            }
        }
        if (item.material->kind == MaterialKind::glass) {
            glass.emplace_back(far_distance(item, camera.position), &item);
        } else if (item.material->kind == MaterialKind::mark) {
            marks.push_back(&item);
        } else {
            // Lamps are sorted in with the opaque items. Instanced items have no single distance
            // and take 0, which puts their batches at the front.
            opaque.emplace_back(item.instances ? 0.0f : far_distance(item, camera.position), &item);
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
        // Materials are compared by address, so two equal materials in separate objects make two
        // batches. The revision keeps different states of one mesh apart.
        const auto key = std::make_tuple(item->mesh.get(), item->mesh_revision, item->material);
        // The size before the push is the index the new batch will have. These indices hold only
        // until the batches are pruned and sorted below, after which batch_of must not be used.
        auto [it, added] = batch_of.try_emplace(key, batches.size());
        if (added) {
            batches.push_back({distance, item, {}});
        }
        Batch& batch = batches[it->second];
        batch.nearest = std::min(batch.nearest, distance);
        if (item->instances) {
            const CachedMesh& m = gpu_mesh(*item);
            // A max_distance of zero or less means no limit.
            const float limit = item->max_distance > 0.0f ? item->max_distance : 1e30f;
            const std::size_t count =
                current_ == GraphicsQuality::low
                    ? static_cast<std::size_t>(static_cast<float>(item->instances->size()) *
                                               std::clamp(item->low_share, 0.0f, 1.0f))
                    : item->instances->size();
            for (std::size_t k = 0; k < count; ++k) {
                const glm::mat4& place = (*item->instances)[k];
                const glm::mat4 model = item->model * place;
                const glm::vec3 c = glm::vec3(model * glm::vec4(m.centre, 1.0f));
                if (glm::distance(c, camera.position) <= limit &&
                    sphere_visible(planes, c, m.radius * largest_scale(model))) {
                    batch.models.push_back(model);
                }
            }
        } else {
            batch.models.push_back(item->model);
        }
    }
    std::erase_if(batches, [](const Batch& b) { return b.models.empty(); });
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    // Glass farthest first.
    std::stable_sort(glass.begin(), glass.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    // One upload of every matrix this camera draws with, in the order of the draws below.
    instances_.clear();
    // Each group notes where its matrices begin. Batches of 3 and 2 models, then one blob and one
    // mark, start at 0 and 3, at 5 and at 6, and glass follows at 7. A group added to the upload
    // needs its draws to use the matching start.
    std::vector<std::size_t> batch_first;
    for (const Batch& batch : batches) {
        batch_first.push_back(instances_.size());
        instances_.insert(instances_.end(), batch.models.begin(), batch.models.end());
    }
    // The sun's map replaces the blobs; a car with its projector off has neither.
    const bool blobs = !shadows && !frame.shadows.empty();
    const std::size_t shadows_first = instances_.size();
    if (blobs) {
        for (const auto& s : frame.shadows) {
            glm::mat4 model = glm::translate(glm::mat4(1.0f), s.position + glm::vec3(0.0f, 0.02f, 0.0f));
            // Built as translate, rotate, scale, so the unit quad is stretched along its own axes
            // first, then turned and placed.
            model = glm::rotate(model, s.yaw_radians, up_axis);
            instances_.push_back(glm::scale(model, glm::vec3(s.size.x, 1.0f, s.size.y)));
        }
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

    PassClock& clock = PassClock::instance();
    if (screen) {
        clock.mark("world cpu");
    }
    for (std::size_t i = 0; i < batches.size(); ++i) {
        draw_instances(*batches[i].first, batch_first[i], batches[i].models.size());
    }
    if (screen) {
        clock.mark("opaque");
    }

    if (sky) {
        // Only where nothing opaque was drawn: the sky sits at the far plane.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        sky_.use();
        sky_.set("u_inverse_view_projection", glm::inverse(view_projection));
        sky_.set("u_camera_position", camera.position);
        sky_.set("u_sky_top", air.sky_top);
        sky_.set("u_sky_horizon", air.sky_horizon);
        // The direction is the way the light travels, so its negative points at the sun.
        sky_.set("u_to_sun", -glm::normalize(frame.sun.direction));
        sky_.set("u_sun_colour", frame.sun.colour);
        sky_.set("u_hill_near", air.hills[0]);
        sky_.set("u_hill_middle", air.hills[1]);
        sky_.set("u_hill_far", air.hills[2]);
        sky_.set("u_hill_height", glm::radians(air.hill_degrees));
        // The row is worked out again only when the seed changes. The null test is needed as well,
        // because a first seed of 0 would match the initial hills_seed_.
        if (!hills_ || hills_seed_ != air.hill_seed) {
            const std::vector<std::uint8_t> heights = hill_heights(air.hill_seed);
            hills_ = std::make_unique<GlTexture>(hill_texels, 1, heights.data(), true, true);
            hills_seed_ = air.hill_seed;
        }
        hills_->bind(0);
        sky_.set("u_hills", 0);
        glBindVertexArray(sky_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++draw_calls_;
        glEnable(GL_CULL_FACE);
        // The sky program has replaced the surface program, so the next use_lit has to bind again.
        lit_in_use_ = nullptr;
        clock.mark("sky");
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are hidden by nearer opaque ones but write no depth, so they do not cut
    // each other out.
    glDepthMask(GL_FALSE);
    if (blobs) {
        // Lifted a little and pulled towards the camera in depth so the road does not swallow it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        // The plain blob mode without texture or shadow flags. Strength is the alpha of a uniform,
        // so each blob needs its own draw.
        const GlProgram& blob = use_lit(2u);
        blob.set("u_emission", glm::vec3(0.0f));
        for (std::size_t i = 0; i < frame.shadows.size(); ++i) {
            blob.set("u_colour", glm::vec4(0.0f, 0.0f, 0.0f, frame.shadows[i].strength));
            blob_quad_->draw(1, static_cast<GLintptr>((shadows_first + i) * sizeof(glm::mat4)));
            ++draw_calls_;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // Marks keep the frame's order and are drawn one by one, each with its own matrix.
        draw_instances(*marks[i], marks_first + i, 1);
    }
    for (std::size_t i = 0; i < glass.size(); ++i) {
        const DrawItem& item = *glass[i].second;
        // Glass that can be seen from behind needs its back faces too. Culling is set for each
        // item, because the one before may have left it either way.
        if (item.material->glass_from_behind) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        draw_instances(item, glass_first + i, 1);
    }
    glDisable(GL_CULL_FACE);
    // glClear obeys the depth mask: if it stayed off, the next clear would leave old depths in
    // place and hide the new picture.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (screen) {
        clock.mark("transparent");
    }
}

}  // namespace platform::sdl
