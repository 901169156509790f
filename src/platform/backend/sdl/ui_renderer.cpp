#include "platform/backend/sdl/ui_renderer.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// Positions arrive in window pixels (top-left origin); the shader maps them to clip space.
constexpr const char* ui_vertex = R"(
layout(location = 0) in vec2 a_corner;
uniform vec4 u_rect;
uniform vec2 u_window;
uniform float u_flip_v;
uniform float u_u_max;
out vec2 v_uv;
void main() {
    vec2 p = u_rect.xy + a_corner * u_rect.zw;
    v_uv = vec2(a_corner.x * u_u_max, mix(a_corner.y, 1.0 - a_corner.y, u_flip_v));
    gl_Position = vec4(p.x / u_window.x * 2.0 - 1.0, 1.0 - p.y / u_window.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* ui_fragment = R"(
in vec2 v_uv;
uniform vec4 u_colour;
uniform int u_textured;
uniform sampler2D u_texture;
out vec4 out_colour;
void main() {
    vec4 c = u_colour;
    if (u_textured == 1) {
        c *= texture(u_texture, v_uv);
    }
    out_colour = c;
}
)";

// Texts not shown in the last frame give their texture back at once: a HUD's clock and speed
// change every frame, and keeping their old pictures costs memory for nothing.
constexpr std::uint64_t text_keep_frames = 1;

}  // namespace

UiRenderer::UiRenderer(GlFlavour flavour, SceneRenderer& scene, TextRasteriser& text)
    : scene_(scene), text_(text), program_(flavour, "ui", ui_vertex, ui_fragment) {
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void UiRenderer::quad(glm::vec2 top_left, glm::vec2 size, const glm::vec4& colour, const GlTexture* texture,
                      bool flip_v, float u_max) {
    if (colour.a <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    program_.set("u_u_max", u_max);
    program_.set("u_rect", glm::vec4(top_left, size));
    program_.set("u_colour", colour);
    program_.set("u_flip_v", flip_v ? 1.0f : 0.0f);
    if (texture != nullptr) {
        texture->bind(0);
        program_.set("u_textured", 1);
    } else {
        program_.set("u_textured", 0);
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void UiRenderer::draw_text(const UiText& t, const CanvasScale& scale) {
    if (t.text.empty() || t.colour.a <= 0.0f)
        return;
    // Rasterised at the window's pixel size, so text stays sharp at every resolution.
    const int pixel_size = std::max(1, static_cast<int>(std::lround(t.size * scale.text_scale())));
    const int wrap = t.wrap ? std::max(1, static_cast<int>(std::floor(t.rect.width * scale.scale.x))) : 0;
    TextKey key{t.text, pixel_size, t.bold, wrap, t.align_h};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        const Picture p = text_.render(t.text, pixel_size, t.bold, wrap, t.align_h);
        CachedText cached;
        if (!p.empty())
            cached.texture = std::make_unique<GlTexture>(p.width, p.height, p.rgba.data(), false);
        it = texts_.emplace(std::move(key), std::move(cached)).first;
    }
    it->second.last_frame = frame_;
    const GlTexture* tex = it->second.texture.get();
    if (tex == nullptr)
        return;
    const glm::vec2 box_pos = scale.to_window({t.rect.x, t.rect.y});
    const glm::vec2 box_size = glm::vec2(t.rect.width, t.rect.height) * scale.scale;
    const glm::vec2 size{static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    glm::vec2 pos = box_pos;
    if (t.align_h == TextAlignH::centre)
        pos.x += (box_size.x - size.x) * 0.5f;
    if (t.align_h == TextAlignH::right)
        pos.x += box_size.x - size.x;
    if (t.align_v == TextAlignV::middle)
        pos.y += (box_size.y - size.y) * 0.5f;
    if (t.align_v == TextAlignV::bottom)
        pos.y += box_size.y - size.y;
    // Whole pixels keep glyph edges crisp with nearest sampling.
    quad(glm::round(pos), size, t.colour, tex);
}

void UiRenderer::draw(const UiDrawList& list, int window_width, int window_height, GLuint framebuffer) {
    ++frame_;
    window_width_ = window_width;
    window_height_ = window_height;
    const CanvasScale scale = CanvasScale::fit(window_width, window_height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, window_width, window_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("u_window", glm::vec2(window_width, window_height));
    program_.set("u_texture", 0);
    glBindVertexArray(vao_);
    for (const auto& command : list.commands) {
        if (const auto* image = std::get_if<UiImage>(&command)) {
            const float fill = std::clamp(image->fill, 0.0f, 1.0f);
            const glm::vec2 pos = scale.to_window({image->rect.x, image->rect.y});
            const glm::vec2 size = glm::vec2(image->rect.width * fill, image->rect.height) * scale.scale;
            if (!image->panel.empty()) {
                // Render targets are stored bottom row first.
                if (const GlTexture* panel = scene_.panel_texture(image->panel)) {
                    quad(pos, size, image->colour, panel, true, fill);
                }
            } else if (!image->picture.empty()) {
                // A picture path that names a camera's panel shows what that camera drew.
                if (const GlTexture* panel = scene_.panel_texture(image->picture)) {
                    quad(pos, size, image->colour, panel, true, fill);
                } else {
                    quad(pos, size, image->colour, &scene_.texture(image->picture), false, fill);
                }
            } else {
                quad(pos, size, image->colour, nullptr);
            }
        } else {
            draw_text(std::get<UiText>(command), scale);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    std::erase_if(texts_, [&](const auto& kv) { return frame_ - kv.second.last_frame > text_keep_frames; });
}

}  // namespace platform::sdl
