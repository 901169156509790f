#pragma once
// Draws a UiDrawList over the world in as few draw calls as the pictures allow: every rectangle,
// glyph and small picture samples one atlas; only large pictures and camera panels need a batch
// of their own. Rounded corners, borders and soft shadows are worked out per pixel by a shader
// that only their edges pay for: a large shape is cut into a frame of edge strips and a plain
// middle, which takes the cheapest program there is. A quad joins the latest batch of its kind
// that nothing drawn since overlaps, so the picture is as if drawn in order. Text is laid out
// from glyphs rasterised once per (character, size, face, outline) into the atlas, and each
// text's layout is kept while it is being shown.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/gl_program.h"
#include "platform/backend/sdl/gl_texture.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/text_rasteriser.h"
#include "platform/backend/sdl/ui_atlas.h"
#include "platform/render/camera_math.h"
#include "platform/render/ui_draw_list.h"

namespace platform::sdl {

class UiRenderer {
  public:
    // `scene` supplies the panels cameras drew into and textures of large pictures; `pictures`,
    // when given, lets small pictures join the atlas (without it every picture is a batch).
    UiRenderer(GlFlavour flavour, SceneRenderer& scene, TextRasteriser& text, PictureSource pictures = {});
    ~UiRenderer();

    // Over what `framebuffer` holds (0: the window).
    void draw(const UiDrawList& list, int window_width, int window_height, GLuint framebuffer = 0);

    // Texts laid out and kept for the next frame.
    std::size_t cached_texts() const { return layouts_.size(); }
    // Draw calls of the last draw().
    int last_draw_calls() const { return draw_calls_; }
    // Pixels the last draw() covered (before the rasteriser's own clipping), by program: what
    // the rasteriser's time follows, counted the same on a busy machine as on an idle one.
    struct Pixels {
        double flat = 0.0, textured = 0.0, shaped = 0.0;
    };
    const Pixels& last_pixels() const { return pixels_; }
    // How often the atlas filled up and started again.
    std::uint64_t atlas_restarts() const { return atlas_.generation(); }

    // Pictures up to this size (each side) go into the atlas.
    static constexpr int atlas_picture_limit = 512;

  private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t top[4], bottom[4], border[4];  // colours at the shape's top and bottom edges
        float local_x, local_y;                     // from the shape's centre, pixels
        float half_w, half_h, radius, border_w;
        float shaped, soft;  // 1 for rounded or bordered quads and shadows; a shadow's softness
    };
    struct Quad {
        glm::vec2 pos{0.0f}, size{0.0f};
        glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
        glm::vec4 top{1.0f}, bottom{1.0f};
        glm::vec4 border{0.0f};
        // The rounded shape, in pixels: its rectangle (may differ from the quad's: shadows, and
        // the parts of a cut shape). A size of 0 means the quad's own rectangle; a gradient runs
        // over the shape whether or not it is `shaped`.
        bool shaped = false;
        glm::vec2 shape_pos{0.0f}, shape_size{0.0f};
        float radius = 0.0f, border_width = 0.0f, soft = 0.0f;
        glm::vec4 clip{-1e6f, -1e6f, 1e6f, 1e6f};  // left, top, right, bottom in pixels
    };
    struct GlyphKey {
        char32_t code;
        int pixel_size;
        bool bold;
        int outline;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const {
            return std::hash<std::uint64_t>()(
                (static_cast<std::uint64_t>(k.code) << 24) ^ (static_cast<std::uint64_t>(k.pixel_size) << 4) ^
                (static_cast<std::uint64_t>(k.outline) << 1) ^ (k.bold ? 1u : 0u));
        }
    };
    // Only the glyph's ink goes into the atlas: the rasteriser's box is a line high and mostly
    // empty, and every empty pixel would cost a texture fetch and a blend on every frame.
    struct AtlasGlyph {
        glm::vec4 uv{0.0f};
        glm::ivec2 offset{0};  // of the ink from the rasteriser's box's top left
        glm::ivec2 size{0};    // 0: no ink
        int advance = 0;
    };
    struct PlacedGlyph {
        glm::vec2 pos;  // pixels from the block's top left
        glm::vec2 size;
        glm::vec4 uv;
    };
    struct TextKey {
        std::string text;
        int pixel_size;
        bool bold;
        int wrap_width;
        TextAlignH align;
        bool tabular;
        int outline;
        auto operator<=>(const TextKey&) const = default;
    };
    struct TextLayout {
        std::vector<PlacedGlyph> fill;
        std::vector<PlacedGlyph> outline;
        glm::vec2 size{0.0f};
        std::uint64_t atlas_generation = 0;
        std::uint64_t last_frame = 0;
    };

    // Which program a batch takes. On a software rasteriser a pixel of a texture times a colour
    // costs about three of a flat colour, one of a rounded shape about one and a half, and one
    // of a textured rounded shape more than both together (a sample is paid for even where a
    // branch skips it, so the programs that sample and those that do not are apart).
    enum class Kind { flat, textured, shaped, shaped_textured };
    static bool samples(Kind k) { return k == Kind::textured || k == Kind::shaped_textured; }
    // A batch: one program and at most one texture, drawn in order with the others.
    struct Batch {
        Kind kind = Kind::flat;
        GLuint texture = 0;  // 0: none yet (flat quads and untextured shapes need none)
        std::vector<Vertex> vertices;
        std::vector<glm::vec4> rects;  // of its quads, left, top, right, bottom in pixels
        glm::vec4 bounds{0.0f};
        bool overlaps(const glm::vec4& r) const;
    };

    void push(const Quad& q, GLuint texture);
    // Cuts a large shape into its edge strips and its flat middle, less `hole` (left, top,
    // right, bottom in pixels; empty for none), which must lie inside the middle.
    void push_shape(const Quad& q, GLuint texture, const glm::vec4& hole = glm::vec4(0.0f));
    // Where the shader would give the shape's fill unchanged: left, top, right, bottom in
    // pixels; empty when the shape is too small to be cut.
    static glm::vec4 flat_middle(const Quad& q);
    Batch& batch_for(const glm::vec4& rect, Kind kind, GLuint texture, bool small);
    void flush();
    void draw_image(const UiImage& image, const CanvasScale& scale);
    void draw_text(const UiText& t, const CanvasScale& scale);
    const AtlasGlyph& glyph(char32_t code, int pixel_size, bool bold, int outline);
    bool atlas_add(const Picture& picture, glm::vec4& uv);
    void reset_atlas();
    TextLayout& layout(const TextKey& key);
    glm::vec4 clip_of(const CanvasRect& clip, const CanvasScale& scale) const;

    SceneRenderer& scene_;
    TextRasteriser& text_;
    PictureSource pictures_;
    GlProgram program_;        // corners, borders, shadows and gradients
    GlProgram textured_program_;  // the same over a texture
    GlProgram plain_program_;  // a texture times a colour
    GlProgram flat_program_;   // a colour
    UiAtlas atlas_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    std::vector<Batch> batches_;  // the first open_batches_ are in use; the rest keep their memory
    std::size_t open_batches_ = 0;
    std::size_t pending_quads_ = 0;
    std::vector<Vertex> upload_;
    int draw_calls_ = 0;
    Pixels pixels_;
    std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> glyphs_;
    std::map<std::string, glm::vec4, std::less<>> atlas_pictures_;
    std::map<TextKey, TextLayout> layouts_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform::sdl
