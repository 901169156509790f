#pragma once
// Draws a RenderFrame once per camera, onto the screen or into the named panel targets the UI later
// shows: the sun's shadow map (high setting), opaque surfaces near to far, the sky where nothing
// covers it, blob shadows (low setting), tyre marks, then glass back to front. Items and instances
// outside a camera's view are left out, and panel cameras leave out instanced scenery. On the high
// setting the screen's cameras draw into a texture that an edge-smoothing pass puts on the screen
// (multisampling costs a software rasteriser several times more); on the low setting a race's world
// is drawn smaller and stretched over the screen.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/sdl/gl_mesh.h"
#include "platform/backend/sdl/gl_program.h"
#include "platform/backend/sdl/gl_render_target.h"
#include "platform/backend/sdl/gl_texture.h"
#include "platform/render/graphics_quality.h"
#include "platform/render/picture.h"
#include "platform/render/render_frame.h"

namespace platform::sdl {

// Finds a picture by resource path; throws for an unknown path.
using PictureSource = std::function<const Picture&(std::string_view path)>;

class SceneRenderer {
  public:
    SceneRenderer(GlFlavour flavour, PictureSource pictures);
    ~SceneRenderer();

    // Draws every camera of the frame; screen cameras into `screen_framebuffer` (0: the window),
    // of `screen_width` x `screen_height` pixels.
    void draw(const RenderFrame& frame, int screen_width, int screen_height, GLuint screen_framebuffer = 0);

    // What a panel camera drew last (kept while the camera is off), or null when no camera has
    // ever drawn into `panel`.
    const GlTexture* panel_texture(const std::string& panel) const;
    // Size of the texture a panel camera draws into.
    void set_panel_size(int width, int height) { panel_size_ = {width, height}; }

    // Textures the UI also uses, cached by resource path.
    const GlTexture& texture(const std::string& path);

    std::size_t cached_meshes() const { return meshes_.size(); }
    std::size_t draw_calls_last_frame() const { return draw_calls_; }

    // Automatic starts high and times the first frames that draw a sky (a race); when they are
    // slow it settles on low. Repeatable pictures ask for a setting outright.
    void set_quality(GraphicsQuality quality);
    GraphicsQuality requested_quality() const { return requested_; }
    // What is drawn now: low or high.
    GraphicsQuality quality() const { return current_; }

  private:
    struct CachedMesh {
        std::weak_ptr<const Mesh> source;
        std::uint64_t revision = 0;
        std::unique_ptr<GlMesh> gpu;
        // Bounding sphere in the mesh's own space, for drawing order.
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    const CachedMesh& gpu_mesh(const DrawItem& item);
    // Distance from the camera to the far side of the item's bounding sphere.
    float far_distance(const DrawItem& item, glm::vec3 camera);
    void draw_camera(const RenderFrame& frame, const CameraView& camera, int width, int height, int x, int y,
                     bool screen);
    void draw_shadow_map(const RenderFrame& frame, const CameraView& focus);
    void measure(double world_milliseconds);
    // Draws the item's mesh with its material once for each of `count` model matrices from
    // `first` on in this camera's instance list.
    void draw_instances(const DrawItem& item, std::size_t first, std::size_t count);
    void sweep_meshes();
    // The surface program for a variant (see scene_shaders.h), compiled on first use, in use and
    // set up for the current camera.
    const GlProgram& use_lit(unsigned variant);

    // What every surface program takes from the camera and the sun.
    struct LitCamera {
        glm::mat4 view_projection{1.0f};
        glm::vec3 position{0.0f};
        glm::vec3 light_direction{0.0f};
        glm::vec3 light_colour{0.0f};
        glm::vec3 sky_ambient{0.0f};
        glm::vec3 ground_ambient{0.0f};
        glm::vec2 fog_range{0.0f};
        glm::vec3 fog_colour{0.0f};
    };
    struct LitVariant {
        std::unique_ptr<GlProgram> program;
        // The camera its uniforms were last set for.
        std::uint64_t camera = 0;
    };

    GlFlavour flavour_;
    PictureSource pictures_;
    std::map<unsigned, LitVariant> lit_;
    LitCamera lit_camera_;
    std::uint64_t camera_serial_ = 0;
    // The surface program bound last within this camera's draws (other programs come between).
    const GlProgram* lit_in_use_ = nullptr;
    // Whether this camera's surfaces take the sun's shadow map.
    bool shadows_in_view_ = false;
    GlProgram depth_;
    GlProgram sky_;
    GLuint sky_vao_ = 0;
    // The hills' heights by bearing for the seed they were worked out for.
    std::unique_ptr<GlTexture> hills_;
    float hills_seed_ = 0.0f;
    std::unique_ptr<GlShadowMap> shadow_map_;
    glm::mat4 light_matrix_{1.0f};
    bool shadows_drawn_ = false;
    GlProgram smooth_flat_;
    GlProgram smooth_;
    // What the screen's cameras draw into on the high setting, before it is smoothed.
    std::unique_ptr<GlRenderTarget> frame_target_;
    GraphicsQuality requested_ = GraphicsQuality::automatic;
    GraphicsQuality current_ = GraphicsQuality::high;
    std::vector<double> measured_;
    GLuint instance_buffer_ = 0;
    // Every model matrix of a camera's draws, uploaded once per camera.
    std::vector<glm::mat4> instances_;
    std::unique_ptr<GlMesh> blob_quad_;
    std::map<const Mesh*, CachedMesh> meshes_;
    std::map<std::string, std::unique_ptr<GlTexture>, std::less<>> textures_;
    // A panel camera's picture is redrawn every other frame (and at once when it is new or resized):
    // the minimap follows the player's car, so nothing of it can be kept, and at a frame's age its
    // lag does not show.
    struct Panel {
        std::unique_ptr<GlRenderTarget> target;
        std::uint64_t drawn_at = 0;
    };
    std::map<std::string, Panel, std::less<>> panels_;
    std::uint64_t frame_serial_ = 0;
    glm::ivec2 panel_size_{256, 256};
    std::size_t draw_calls_ = 0;
};

}  // namespace platform::sdl
