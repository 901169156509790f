// Draws the UI's draw list in as few batches as the order allows. Sections:
//   1. Shaders
//   2. Limits and small helpers: colours, UTF-8
//   3. Set-up and batches: which quads share a draw
//   4. The atlas of glyphs and small pictures
//   5. Texts and images
//   6. A frame's drawing
#include "platform/backend/sdl/ui_renderer.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// ---- 1. Shaders ---------------------------------------------------------------------------------

// Positions arrive in window pixels (top-left origin); the shader maps them to clip space.
// What is the same over a quad is flat, so that the software rasteriser interpolates only the
// texture coordinates and the position within the shape.
constexpr const char* ui_vertex = R"(
layout(location = 0) in vec4 a_pos_uv;
layout(location = 1) in vec4 a_top;
layout(location = 2) in vec4 a_bottom;
layout(location = 3) in vec4 a_border;
layout(location = 4) in vec2 a_local;
layout(location = 5) in vec4 a_shape;
layout(location = 6) in vec2 a_mode;
uniform vec2 u_window;
out vec2 v_uv;
out vec2 v_local;
flat out vec4 v_top;
flat out vec4 v_bottom;
flat out vec4 v_border;
flat out vec4 v_shape;
flat out vec2 v_mode;
void main() {
    v_uv = a_pos_uv.zw;
    v_local = a_local;
    v_top = a_top;
    v_bottom = a_bottom;
    v_border = a_border;
    v_shape = a_shape;
    v_mode = a_mode;
    gl_Position = vec4(a_pos_uv.x / u_window.x * 2.0 - 1.0, 1.0 - a_pos_uv.y / u_window.y * 2.0, 0.0, 1.0);
}
)";

// v_shape: half width, half height, corner radius, border width (pixels); v_mode: 1 when the
// quad has a shape, and the softness of a shadow's edge. A rounded box's signed distance
// (negative inside) gives corners, borders and shadows alike.
constexpr const char* ui_fragment = R"(
in vec2 v_uv;
in vec2 v_local;
flat in vec4 v_top;
flat in vec4 v_bottom;
flat in vec4 v_border;
flat in vec4 v_shape;
flat in vec2 v_mode;
uniform sampler2D u_texture;
out vec4 out_colour;
float rounded_box(vec2 p, vec2 half_size, float r) {
    vec2 q = abs(p) - half_size + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    vec4 c = v_top;
    if (v_top != v_bottom) {
        c = mix(v_top, v_bottom, clamp(v_local.y / max(2.0 * v_shape.y, 1.0) + 0.5, 0.0, 1.0));
    }
#ifdef TEXTURED
    c *= texture(u_texture, v_uv);
#endif
    if (v_mode.x > 0.5) {
        float d = rounded_box(v_local, v_shape.xy, v_shape.z);
        if (v_mode.y > 0.0) {
            c.a *= 1.0 - smoothstep(-v_mode.y, v_mode.y, d);
        } else {
            if (v_shape.w > 0.0) {
                float inside = clamp(0.5 - (d + v_shape.w), 0.0, 1.0);
                c = mix(v_border, c, inside);
            }
            c.a *= clamp(0.5 - d, 0.0, 1.0);
        }
    }
    out_colour = c;
}
)";

// Glyphs, pictures and plain rectangles, the bulk of the pixels, take the simplest program there
// is, a texture times a colour: on a software rasteriser every step a pixel takes costs.
constexpr const char* plain_vertex = R"(
layout(location = 0) in vec4 a_pos_uv;
layout(location = 1) in vec4 a_top;
uniform vec2 u_window;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_pos_uv.zw;
    v_colour = a_top;
    gl_Position = vec4(a_pos_uv.x / u_window.x * 2.0 - 1.0, 1.0 - a_pos_uv.y / u_window.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* plain_fragment = R"(
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 out_colour;
void main() {
    out_colour = v_colour * texture(u_texture, v_uv);
}
)";

constexpr const char* flat_fragment = R"(
in vec4 v_colour;
out vec4 out_colour;
void main() {
    out_colour = v_colour;
}
)";

// ---- 2. Limits and small helpers: colours, UTF-8 ------------------------------------------------

// Texts not shown in the last frame give their layout back at once: a HUD's clock and speed
// change every frame, and keeping their old layouts costs memory for nothing.
constexpr std::uint64_t text_keep_frames = 1;
constexpr std::size_t max_quads = 65536 / 4;
// Up to this many pixels a plain quad may join a batch of shaped ones.
constexpr float small_quad_pixels = 64.0f * 64.0f;
// Texture coordinates of a quad that shows no picture.
constexpr glm::vec4 untextured{-1.0f, -1.0f, -1.0f, -1.0f};

void to_bytes(const glm::vec4& c, std::uint8_t out[4]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
    }
}

// UTF-8 to code points; a broken sequence reads as U+FFFD.
std::u32string decode_utf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t code = c;
        if (c >= 0x80) {
            if ((c >> 5) == 0x6) {
                extra = 1;
                code = c & 0x1F;
            } else if ((c >> 4) == 0xE) {
                extra = 2;
                code = c & 0x0F;
            } else if ((c >> 3) == 0x1E) {
                extra = 3;
                code = c & 0x07;
            } else {
                extra = s.size();  // not a lead byte
            }
        }
        bool ok = i + extra < s.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + k]);
            ok = (n & 0xC0) == 0x80;
            code = (code << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

}  // namespace

// ---- 3. Set-up and batches: which quads share a draw --------------------------------------------

UiRenderer::UiRenderer(GlFlavour flavour, SceneRenderer& scene, TextRasteriser& text, PictureSource pictures)
    : scene_(scene),
      text_(text),
      pictures_(std::move(pictures)),
      program_(flavour, "ui", ui_vertex, ui_fragment),
      textured_program_(flavour, "ui_textured", ui_vertex, std::string("#define TEXTURED\n") + ui_fragment),
      plain_program_(flavour, "ui_plain", plain_vertex, plain_fragment),
      flat_program_(flavour, "ui_flat", plain_vertex, flat_fragment) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    std::vector<std::uint16_t> indices(max_quads * 6);
    for (std::size_t q = 0; q < max_quads; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t quad[6] = {
            base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
            base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)};
        std::copy_n(quad, 6, indices.data() + q * 6);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, top)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, bottom)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, border)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, local_x)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, half_w)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, shaped)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Batch::overlaps(const glm::vec4& r) const {
    const auto meet = [&](const glm::vec4& a) { return r.x < a.z && a.x < r.z && r.y < a.w && a.y < r.w; };
    if (!meet(bounds))
        return false;
    return std::any_of(rects.begin(), rects.end(), meet);
}

// Drawing a quad in an earlier batch than its place in the list changes nothing on screen as
// long as no quad drawn after that batch overlaps it. The look back is short: a HUD has a few
// batches, and a long list of them is cheaper to draw than to search.
UiRenderer::Batch& UiRenderer::batch_for(const glm::vec4& rect, Kind kind, GLuint texture, bool small) {
    constexpr std::size_t look_back = 8;
    const GLuint atlas = atlas_.texture().id();
    Batch* ride = nullptr;
    for (std::size_t i = open_batches_, seen = 0; i-- > 0 && seen < look_back; ++seen) {
        Batch& b = batches_[i];
        // A program that samples gives an untextured quad the atlas's white patch.
        const bool same_texture = texture != 0 ? b.texture == 0 || b.texture == texture
                                               : !samples(b.kind) || b.texture == atlas;
        if (b.kind == kind && same_texture) {
            if (texture != 0)
                b.texture = texture;
            return b;
        }
        // Small quads (glyphs, icons) may ride along in a batch of a heavier program when none
        // of their own is in reach: a few pixels more on it cost less than a call.
        const bool heavier = b.kind == Kind::shaped_textured ||
                             (b.kind == Kind::shaped && kind == Kind::flat) ||
                             (b.kind == Kind::textured && kind == Kind::flat);
        const bool rides = small && heavier && same_texture;
        if (rides && ride == nullptr)
            ride = &b;
        if (b.overlaps(rect))
            break;
    }
    if (ride != nullptr) {
        if (texture != 0)
            ride->texture = texture;
        return *ride;
    }
    if (open_batches_ == batches_.size())
        batches_.emplace_back();
    Batch& b = batches_[open_batches_++];
    b.kind = kind;
    b.texture = texture;
    b.vertices.clear();
    b.rects.clear();
    b.bounds = rect;
    return b;
}

void UiRenderer::flush() {
    if (pending_quads_ == 0)
        return;
    // One upload for every batch; each draws its own range of quads.
    upload_.clear();
    for (std::size_t i = 0; i < open_batches_; ++i)
        upload_.insert(upload_.end(), batches_[i].vertices.begin(), batches_[i].vertices.end());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Vertex)), upload_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    const GlProgram* in_use = nullptr;
    GLuint bound = 0;
    std::size_t first_quad = 0;
    for (std::size_t i = 0; i < open_batches_; ++i) {
        const Batch& b = batches_[i];
        const std::size_t quads = b.vertices.size() / 4;
        if (quads == 0)
            continue;
        const GlProgram* program = b.kind == Kind::shaped            ? &program_
                                   : b.kind == Kind::shaped_textured ? &textured_program_
                                   : b.kind == Kind::textured        ? &plain_program_
                                                                     : &flat_program_;
        if (program != in_use) {
            program->use();
            in_use = program;
        }
        if (b.texture != 0 && b.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            bound = b.texture;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(first_quad * 6 * sizeof(std::uint16_t)));
        ++draw_calls_;
        first_quad += quads;
    }
    open_batches_ = 0;
    pending_quads_ = 0;
}

void UiRenderer::push(const Quad& q, GLuint texture) {
    // Clipped here rather than per pixel: the quads are upright rectangles, so cutting one cuts
    // its texture coordinates in proportion; gradients and shapes follow the position within the
    // shape and stay where they were.
    const float x0 = std::max(q.pos.x, q.clip.x);
    const float y0 = std::max(q.pos.y, q.clip.y);
    const float x1 = std::min(q.pos.x + q.size.x, q.clip.z);
    const float y1 = std::min(q.pos.y + q.size.y, q.clip.w);
    if (x1 <= x0 || y1 <= y0)
        return;
    if (pending_quads_ + 1 > max_quads)
        flush();
    // The flat and textured programs take a colour that runs linearly between the vertices, so
    // a vertical gradient is the colours of the quad's top and bottom edges.
    const bool textured = q.uv.x >= 0.0f;
    const Kind wanted = q.shaped ? (textured ? Kind::shaped_textured : Kind::shaped)
                                 : (textured ? Kind::textured : Kind::flat);
    const bool small = q.size.x * q.size.y <= small_quad_pixels;
    Batch& batch = batch_for({x0, y0, x1, y1}, wanted, textured ? texture : 0, small);
    const bool shaped = batch.kind == Kind::shaped || batch.kind == Kind::shaped_textured;
    const auto across = [&](float x) { return (x - q.pos.x) / q.size.x; };
    const auto down = [&](float y) { return (y - q.pos.y) / q.size.y; };
    const glm::vec4 uv = samples(batch.kind) && !textured ? atlas_.white_uv() : q.uv;
    const float u0 = uv.x + (uv.z - uv.x) * across(x0);
    const float u1 = uv.x + (uv.z - uv.x) * across(x1);
    const float v0 = uv.y + (uv.w - uv.y) * down(y0);
    const float v1 = uv.y + (uv.w - uv.y) * down(y1);
    Vertex v{};
    to_bytes(q.top, v.top);
    to_bytes(q.bottom, v.bottom);
    to_bytes(q.border, v.border);
    const bool own_shape = q.shape_size.x <= 0.0f;
    const glm::vec2 shape_pos = own_shape ? q.pos : q.shape_pos;
    const glm::vec2 shape_size = own_shape ? q.size : q.shape_size;
    const glm::vec2 shape_centre = shape_pos + shape_size * 0.5f;
    v.half_w = shape_size.x * 0.5f;
    v.half_h = shape_size.y * 0.5f;
    if (q.shaped) {
        v.radius = std::clamp(q.radius, 0.0f, std::min(v.half_w, v.half_h));
        v.border_w = q.border_width;
        v.shaped = 1.0f;
        v.soft = q.soft;
    }
    // As the shaped program mixes the two colours: by the position down the shape.
    const bool gradient = !shaped && q.top != q.bottom;
    const auto colour_at = [&](float y) {
        const float t = std::clamp((y - shape_centre.y) / std::max(shape_size.y, 1.0f) + 0.5f, 0.0f, 1.0f);
        return glm::mix(q.top, q.bottom, t);
    };
    std::uint8_t top_row[4], bottom_row[4];
    if (gradient) {
        to_bytes(colour_at(y0), top_row);
        to_bytes(colour_at(y1), bottom_row);
    }
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        v.x = xs[i];
        v.y = ys[i];
        v.u = us[i];
        v.v = vs[i];
        v.local_x = xs[i] - shape_centre.x;
        v.local_y = ys[i] - shape_centre.y;
        if (gradient)
            std::copy_n(i < 2 ? top_row : bottom_row, 4, v.top);
        batch.vertices.push_back(v);
    }
    batch.rects.push_back({x0, y0, x1, y1});
    const double area = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    (shaped ? pixels_.shaped : batch.kind == Kind::textured ? pixels_.textured : pixels_.flat) += area;
    batch.bounds = {std::min(batch.bounds.x, x0), std::min(batch.bounds.y, y0), std::max(batch.bounds.z, x1),
                    std::max(batch.bounds.w, y1)};
    ++pending_quads_;
}

glm::vec4 UiRenderer::flat_middle(const Quad& q) {
    if (!q.shaped)
        return {q.pos, q.pos + q.size};
    // Deeper inside than this the shader's result is the flat fill (or a shadow's full colour):
    // past the corners' radius, past the border and its antialiased pixel, past a soft edge.
    const glm::vec2 shape_pos = q.shape_size.x > 0.0f ? q.shape_pos : q.pos;
    const glm::vec2 shape_size = q.shape_size.x > 0.0f ? q.shape_size : q.size;
    const float radius = std::clamp(q.radius, 0.0f, std::min(shape_size.x, shape_size.y) * 0.5f);
    const float inset = q.soft > 0.0f ? std::max(radius, q.soft) : std::max(radius, q.border_width + 0.5f);
    const glm::vec2 in0 = shape_pos + glm::vec2(inset);
    const glm::vec2 in1 = shape_pos + shape_size - glm::vec2(inset);
    // A small shape is not worth the calls its parts may take.
    if (in1.x <= in0.x || in1.y <= in0.y || (in1.x - in0.x) * (in1.y - in0.y) < small_quad_pixels)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return {in0, in1};
}

void UiRenderer::push_shape(const Quad& q, GLuint texture, const glm::vec4& hole) {
    const glm::vec4 middle = flat_middle(q);
    if (middle.z <= middle.x) {
        push(q, texture);
        return;
    }
    const glm::vec2 in0{middle.x, middle.y};
    const glm::vec2 in1{middle.z, middle.w};
    const glm::vec2 out0 = q.pos;
    const glm::vec2 out1 = q.pos + q.size;
    const auto part = [&](glm::vec2 a, glm::vec2 b, bool shaped) {
        Quad p = q;
        p.pos = a;
        p.size = b - a;
        p.shape_pos = q.shape_size.x > 0.0f ? q.shape_pos : q.pos;
        p.shape_size = q.shape_size.x > 0.0f ? q.shape_size : q.size;
        p.shaped = shaped;
        const auto u = [&](float x) { return q.uv.x + (q.uv.z - q.uv.x) * (x - q.pos.x) / q.size.x; };
        const auto v = [&](float y) { return q.uv.y + (q.uv.w - q.uv.y) * (y - q.pos.y) / q.size.y; };
        p.uv = {u(a.x), v(a.y), u(b.x), v(b.y)};
        push(p, texture);
    };
    if (q.shaped) {
        part(out0, {out1.x, in0.y}, true);            // top strip, corners included
        part({out0.x, in0.y}, {in0.x, in1.y}, true);  // left
        part({in1.x, in0.y}, {out1.x, in1.y}, true);  // right
        part({out0.x, in1.y}, out1, true);            // bottom strip
    }
    if (hole.z <= hole.x) {
        part(in0, in1, false);
        return;
    }
    // The middle around the hole (which lies inside it).
    part(in0, {in1.x, hole.y}, false);
    part({in0.x, hole.y}, {hole.x, hole.w}, false);
    part({hole.z, hole.y}, {in1.x, hole.w}, false);
    part({in0.x, hole.w}, in1, false);
}

glm::vec4 UiRenderer::clip_of(const CanvasRect& clip, const CanvasScale& scale) const {
    const glm::vec2 a = scale.to_window({clip.x, clip.y});
    const glm::vec2 b = scale.to_window({clip.x + clip.width, clip.y + clip.height});
    return {a.x, a.y, b.x, b.y};
}

// ---- 4. The atlas of glyphs and small pictures --------------------------------------------------

void UiRenderer::reset_atlas() {
    flush();
    atlas_.clear();
    glyphs_.clear();
    atlas_pictures_.clear();
}

bool UiRenderer::atlas_add(const Picture& picture, glm::vec4& uv) {
    if (atlas_.add(picture, uv))
        return true;
    reset_atlas();
    return atlas_.add(picture, uv);
}

const UiRenderer::AtlasGlyph& UiRenderer::glyph(char32_t code, int pixel_size, bool bold, int outline) {
    const GlyphKey key{code, pixel_size, bold, outline};
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;
    const TextRasteriser::Glyph g = text_.glyph(code, pixel_size, bold, outline);
    AtlasGlyph entry;
    entry.advance = g.advance;
    const Picture& p = g.picture;
    int left = p.width, top = p.height, right = -1, bottom = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return glyphs_.emplace(key, entry).first->second;
    Picture ink{right - left + 1, bottom - top + 1, {}};
    ink.rgba.resize(static_cast<std::size_t>(ink.width) * ink.height * 4);
    for (int y = 0; y < ink.height; ++y) {
        std::copy_n(p.rgba.data() + (static_cast<std::size_t>(y + top) * p.width + left) * 4,
                    static_cast<std::size_t>(ink.width) * 4,
                    ink.rgba.data() + static_cast<std::size_t>(y) * ink.width * 4);
    }
    if (atlas_add(ink, entry.uv)) {
        entry.offset = {left, top};
        entry.size = {ink.width, ink.height};
    }
    return glyphs_.emplace(key, entry).first->second;
}

// ---- 5. Texts and images ------------------------------------------------------------------------

UiRenderer::TextLayout& UiRenderer::layout(const TextKey& key) {
    auto it = layouts_.find(key);
    if (it != layouts_.end() && it->second.atlas_generation == atlas_.generation())
        return it->second;
    if (it == layouts_.end())
        it = layouts_.emplace(key, TextLayout{}).first;
    TextLayout& out = it->second;
    const std::u32string codes = decode_utf8(key.text);
    const int size = key.pixel_size;
    int digit_advance = 0;
    if (key.tabular) {
        for (char32_t d = U'0'; d <= U'9'; ++d)
            digit_advance = std::max(digit_advance, text_.advance(d, size, key.bold));
    }
    // The atlas may fill up while the glyphs come in; then every one of them is fetched again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t generation = atlas_.generation();
        struct Item {
            char32_t code;
            int x;  // pen position in the line
            int cell;
        };
        std::vector<std::vector<Item>> lines(1);
        std::vector<int> widths(1, 0);
        int pen = 0;
        char32_t previous = 0;
        std::size_t last_space = std::string::npos;  // index in the current line
        for (char32_t c : codes) {
            if (c == U'\n') {
                widths.back() = pen;
                lines.emplace_back();
                widths.push_back(0);
                pen = 0;
                previous = 0;
                last_space = std::string::npos;
                continue;
            }
            const bool fixed = key.tabular && is_digit(c);
            const int advance = fixed ? digit_advance : glyph(c, size, key.bold, 0).advance;
            const int kern = previous != 0 && !fixed && !(key.tabular && is_digit(previous))
                                 ? text_.kerning(previous, c, size, key.bold)
                                 : 0;
            int x = pen + kern;
            if (key.wrap_width > 0 && c != U' ' && x + advance > key.wrap_width && !lines.back().empty()) {
                auto& line = lines.back();
                std::vector<Item> carried;
                if (last_space != std::string::npos) {
                    // Break at the last space: the words after it start the next line.
                    carried.assign(line.begin() + static_cast<std::ptrdiff_t>(last_space) + 1, line.end());
                    widths.back() = line[last_space].x;
                    line.resize(last_space);
                } else {
                    widths.back() = pen;
                }
                lines.emplace_back();
                widths.push_back(0);
                const int shift = carried.empty() ? 0 : carried.front().x;
                for (Item item : carried) {
                    item.x -= shift;
                    lines.back().push_back(item);
                }
                pen = lines.back().empty() ? 0 : lines.back().back().x + lines.back().back().cell;
                x = pen;
                last_space = std::string::npos;
            }
            if (c == U' ')
                last_space = lines.back().size();
            lines.back().push_back({c, x, advance});
            pen = x + advance;
            previous = c;
        }
        widths.back() = pen;
        // Spaces at the end of a line take no room.
        for (std::size_t l = 0; l < lines.size(); ++l) {
            while (!lines[l].empty() && lines[l].back().code == U' ') {
                widths[l] = lines[l].back().x;
                lines[l].pop_back();
            }
        }

        const int skip = text_.line_height(size, key.bold);
        const int height = text_.font_height(size, key.bold);
        int block_w = 0;
        for (int w : widths) block_w = std::max(block_w, w);
        out.fill.clear();
        out.outline.clear();
        out.size = {static_cast<float>(block_w + 2 * key.outline),
                    static_cast<float>(static_cast<int>(lines.size() - 1) * skip + height + 2 * key.outline)};
        for (std::size_t l = 0; l < lines.size(); ++l) {
            int offset = 0;
            if (key.align == TextAlignH::centre)
                offset = (block_w - widths[l]) / 2;
            else if (key.align == TextAlignH::right)
                offset = block_w - widths[l];
            const int top = static_cast<int>(l) * skip + key.outline;
            for (const Item& item : lines[l]) {
                const AtlasGlyph& g = glyph(item.code, size, key.bold, 0);
                int x = key.outline + offset + item.x;
                if (key.tabular && is_digit(item.code))
                    x += (item.cell - g.advance) / 2;
                if (g.size.x > 0) {
                    out.fill.push_back({glm::vec2(x, top) + glm::vec2(g.offset), glm::vec2(g.size), g.uv});
                }
                if (key.outline > 0) {
                    const AtlasGlyph& o = glyph(item.code, size, key.bold, key.outline);
                    if (o.size.x > 0)
                        out.outline.push_back(
                            {glm::vec2(x - key.outline, top - key.outline) + glm::vec2(o.offset),
                             glm::vec2(o.size), o.uv});
                }
            }
        }
        if (atlas_.generation() == generation)
            break;
    }
    out.atlas_generation = atlas_.generation();
    return out;
}

void UiRenderer::draw_text(const UiText& t, const CanvasScale& scale) {
    if (t.text.empty() || t.colour.a <= 0.0f)
        return;
    // Laid out at the window's pixel size, so text stays sharp at every resolution.
    const int pixel_size = std::clamp(static_cast<int>(std::lround(t.size * scale.text_scale())), 1, 512);
    const int wrap = t.wrap ? std::max(1, static_cast<int>(std::floor(t.rect.width * scale.scale.x))) : 0;
    const int outline = t.outline_width > 0.0f
                            ? std::max(1, static_cast<int>(std::lround(t.outline_width * scale.text_scale())))
                            : 0;
    TextLayout& l = layout({t.text, pixel_size, t.bold, wrap, t.align_h, t.tabular, outline});
    l.last_frame = frame_;
    if (l.fill.empty() && l.outline.empty())
        return;
    const glm::vec2 box_pos = scale.to_window({t.rect.x, t.rect.y});
    const glm::vec2 box_size = glm::vec2(t.rect.width, t.rect.height) * scale.scale;
    glm::vec2 pos = box_pos - glm::vec2(static_cast<float>(outline));
    if (t.align_h == TextAlignH::centre)
        pos.x = box_pos.x + (box_size.x - l.size.x) * 0.5f;
    if (t.align_h == TextAlignH::right)
        pos.x = box_pos.x + box_size.x - l.size.x + static_cast<float>(outline);
    if (t.align_v == TextAlignV::middle)
        pos.y = box_pos.y + (box_size.y - l.size.y) * 0.5f;
    if (t.align_v == TextAlignV::bottom)
        pos.y = box_pos.y + box_size.y - l.size.y + static_cast<float>(outline);
    // Whole pixels keep glyph edges crisp.
    pos = glm::round(pos);
    const GLuint atlas = atlas_.texture().id();
    Quad q;
    q.clip = clip_of(t.clip, scale);
    const auto pass = [&](const std::vector<PlacedGlyph>& glyphs, glm::vec2 at, const glm::vec4& colour) {
        q.top = q.bottom = colour;
        for (const PlacedGlyph& g : glyphs) {
            q.pos = at + g.pos;
            q.size = g.size;
            q.uv = g.uv;
            push(q, atlas);
        }
    };
    if (t.shadow_colour.a > 0.0f)
        pass(l.fill, pos + glm::round(t.shadow_offset * scale.text_scale()), t.shadow_colour);
    if (outline > 0 && t.outline_colour.a > 0.0f)
        pass(l.outline, pos, t.outline_colour);
    pass(l.fill, pos, t.colour);
}

void UiRenderer::draw_image(const UiImage& image, const CanvasScale& scale) {
    const float fill = std::clamp(image.fill, 0.0f, 1.0f);
    const glm::vec2 pos = scale.to_window({image.rect.x, image.rect.y});
    const glm::vec2 size = glm::vec2(image.rect.width * fill, image.rect.height) * scale.scale;
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    const float px = scale.text_scale();
    const float radius = image.corner_radius * px;
    const float border = image.border_width > 0.0f ? std::max(1.0f, image.border_width * px) : 0.0f;
    const glm::vec4 clip = clip_of(image.clip, scale);
    const GLuint atlas = atlas_.texture().id();

    Quad s;
    const bool shadow = image.shadow_colour.a > 0.0f;
    if (shadow) {
        const float soft = std::max(1.0f, image.shadow_softness * px);
        s.shaped = true;
        s.shape_pos = pos + image.shadow_offset * px;
        s.shape_size = size;
        s.pos = s.shape_pos - glm::vec2(soft);
        s.size = size + glm::vec2(2.0f * soft);
        s.uv = untextured;
        s.top = s.bottom = image.shadow_colour;
        s.radius = radius;
        s.soft = soft;
        s.clip = clip;
    }

    const glm::vec4 bottom = image.has_gradient() ? image.bottom_colour : image.colour;
    if (image.colour.a <= 0.0f && bottom.a <= 0.0f && (border <= 0.0f || image.border_colour.a <= 0.0f)) {
        if (shadow)
            push_shape(s, atlas);
        return;
    }
    Quad q;
    q.pos = pos;
    q.size = size;
    q.top = image.colour;
    q.bottom = bottom;
    q.border = image.border_colour;
    q.shaped = radius > 0.0f || border > 0.0f;
    q.shape_pos = pos;
    q.shape_size = size;
    q.radius = radius;
    q.border_width = border;
    q.clip = clip;

    const std::string& source = !image.panel.empty() ? image.panel : image.picture;
    if (source.empty()) {
        q.uv = untextured;
        if (shadow && !image.has_gradient()) {
            // Where the flat middles of the shadow and of the panel over it meet, one quad of
            // the colour the two blends leave draws both.
            const glm::vec4 a = flat_middle(s);
            const glm::vec4 b = flat_middle(q);
            const glm::vec4 both{std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
            if (a.z > a.x && b.z > b.x && (both.z - both.x) * (both.w - both.y) >= small_quad_pixels) {
                push_shape(s, atlas, both);
                push_shape(q, atlas, both);
                const glm::vec4 under = image.shadow_colour;
                const glm::vec4 over = image.colour;
                const float alpha = 1.0f - (1.0f - under.a) * (1.0f - over.a);
                Quad m;
                m.pos = {both.x, both.y};
                m.size = {both.z - both.x, both.w - both.y};
                m.uv = untextured;
                const glm::vec3 rgb = (glm::vec3(over) * over.a + glm::vec3(under) * under.a * (1.0f - over.a)) / alpha;
                m.top = m.bottom = glm::vec4(rgb, alpha);
                m.clip = clip;
                push(m, atlas);
                return;
            }
        }
        if (shadow)
            push_shape(s, atlas);
        push_shape(q, atlas);
        return;
    }
    if (shadow)
        push_shape(s, atlas);
    // A picture path that names a camera's panel shows what that camera drew; render targets
    // are stored bottom row first.
    if (const GlTexture* panel = scene_.panel_texture(source)) {
        q.uv = {0.0f, 1.0f, fill, 0.0f};
        push_shape(q, panel->id());
        return;
    }
    if (!image.panel.empty())
        return;  // no camera has drawn into it yet
    if (pictures_) {
        auto it = atlas_pictures_.find(image.picture);
        if (it == atlas_pictures_.end()) {
            const Picture& p = pictures_(image.picture);
            glm::vec4 uv{0.0f};
            const bool small = p.width <= atlas_picture_limit && p.height <= atlas_picture_limit;
            if (small && !p.empty() && atlas_add(p, uv))
                it = atlas_pictures_.emplace(image.picture, uv).first;
        }
        if (it != atlas_pictures_.end()) {
            const glm::vec4 uv = it->second;
            q.uv = {uv.x, uv.y, uv.x + (uv.z - uv.x) * fill, uv.w};
            push_shape(q, atlas);
            return;
        }
    }
    q.uv = {0.0f, 0.0f, fill, 1.0f};
    push_shape(q, scene_.texture(image.picture).id());
}

// ---- 6. A frame's drawing -----------------------------------------------------------------------

void UiRenderer::draw(const UiDrawList& list, int window_width, int window_height, GLuint framebuffer) {
    ++frame_;
    draw_calls_ = 0;
    pixels_ = {};
    const CanvasScale scale = CanvasScale::fit(window_width, window_height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, window_width, window_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const GlProgram* p : {&textured_program_, &plain_program_}) {
        p->use();
        p->set("u_window", glm::vec2(window_width, window_height));
        p->set("u_texture", 0);
    }
    for (const GlProgram* p : {&program_, &flat_program_}) {
        p->use();
        p->set("u_window", glm::vec2(window_width, window_height));
    }
    glBindVertexArray(vao_);
    for (const auto& command : list.commands) {
        if (const auto* image = std::get_if<UiImage>(&command))
            draw_image(*image, scale);
        else
            draw_text(std::get<UiText>(command), scale);
    }
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    std::erase_if(layouts_, [&](const auto& kv) { return frame_ - kv.second.last_frame > text_keep_frames; });
}

}  // namespace platform::sdl
