#pragma once
// One texture for the whole UI: glyphs, small pictures and a white patch for plain rectangles,
// packed on shelves. Quads that sample only this texture draw in one call. When it is full it is
// emptied and filled again from what is drawn next; the first times at twice the height or the
// width, up to `largest` a side (a race's HUD fits in 1024 x 512, and the driver zero-fills all of
// a texture).
#include <cstdint>
#include <memory>

#include <glm/vec4.hpp>

#include "platform/backend/sdl/gl_texture.h"
#include "platform/render/picture.h"

namespace platform::sdl {

class UiAtlas {
  public:
    explicit UiAtlas(int width = 1024, int height = 512, int largest = 2048);

    // Texture coordinates (u0, v0, u1, v1) of the picture's pixels, or nothing when it does not
    // fit in what is left: empty the atlas and try again.
    bool add(const Picture& picture, glm::vec4& uv);
    // Throws everything away but the white patch, in a texture twice as tall (or, once square,
    // twice as wide) while a side is short of the largest; `generation` counts the times.
    void clear();
    std::uint64_t generation() const { return generation_; }

    const GlTexture& texture() const { return *texture_; }
    // The middle of the white patch.
    glm::vec4 white_uv() const { return white_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void empty();

    int width_;
    int height_;
    int largest_;
    std::unique_ptr<GlTexture> texture_;
    glm::vec4 white_{0.0f};
    int shelf_x_ = 0;
    int shelf_y_ = 0;
    int shelf_height_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace platform::sdl
