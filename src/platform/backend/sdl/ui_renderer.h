#pragma once
// Draws a UiDrawList over the world: canvas units scaled to the window, pictures tinted, text
// rasterised once per (text, size, face, wrap, alignment) and kept while it is being shown.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/backend/sdl/gl_program.h"
#include "platform/backend/sdl/gl_texture.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/text_rasteriser.h"
#include "platform/render/camera_math.h"
#include "platform/render/ui_draw_list.h"

namespace platform::sdl {

class UiRenderer {
  public:
    // `scene` supplies cached picture textures and the panels cameras drew into.
    UiRenderer(GlFlavour flavour, SceneRenderer& scene, TextRasteriser& text);
    ~UiRenderer();

    // Over what `framebuffer` holds (0: the window).
    void draw(const UiDrawList& list, int window_width, int window_height, GLuint framebuffer = 0);

    std::size_t cached_texts() const { return texts_.size(); }

  private:
    struct TextKey {
        std::string text;
        int pixel_size;
        bool bold;
        int wrap_width;
        TextAlignH align;
        auto operator<=>(const TextKey&) const = default;
    };
    struct CachedText {
        std::unique_ptr<GlTexture> texture;
        std::uint64_t last_frame = 0;
    };
    void quad(glm::vec2 top_left, glm::vec2 size, const glm::vec4& colour, const GlTexture* texture,
              bool flip_v = false, float u_max = 1.0f);
    void draw_text(const UiText& t, const CanvasScale& scale);

    SceneRenderer& scene_;
    TextRasteriser& text_;
    GlProgram program_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    int window_width_ = 0;
    int window_height_ = 0;
    std::map<TextKey, CachedText> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform::sdl
