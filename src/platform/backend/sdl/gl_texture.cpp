#include "platform/backend/sdl/gl_texture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform::sdl {

namespace {

// Each smaller level as the mean of 2 x 2 texels of the one above (of 2 x 1 once a side is one
// texel), as glGenerateMipmap filters. Worked out here because Mesa's software driver makes its
// levels with a blit whose shaders it compiles at start, on top of the game's own.
void upload_smaller_levels(int width, int height, const std::uint8_t* rgba) {
    const std::uint8_t* above = rgba;
    std::vector<std::uint8_t> level;
    std::vector<std::uint8_t> kept;
    for (GLint index = 1; width > 1 || height > 1; ++index) {
        const int w = std::max(1, width / 2);
        const int h = std::max(1, height / 2);
        level.assign(static_cast<std::size_t>(w) * h * 4, 0);
        for (int y = 0; y < h; ++y) {
            const int y0 = std::min(2 * y, height - 1);
            const int y1 = std::min(2 * y + 1, height - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, width - 1);
                const int x1 = std::min(2 * x + 1, width - 1);
                const auto at = [&](int tx, int ty, int c) {
                    return static_cast<int>(above[(static_cast<std::size_t>(ty) * width + tx) * 4 + c]);
                };
                for (int c = 0; c < 4; ++c) {
                    const int sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
                    level[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                        static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        glTexSubImage2D(GL_TEXTURE_2D, index, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        kept.swap(level);
        above = kept.data();
        width = w;
        height = h;
    }
}

}  // namespace

GlTexture::GlTexture(int width, int height, const std::uint8_t* rgba, bool smooth, bool repeat, bool mipmaps)
    : width_(width), height_(height) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // Ground textures tile into the distance; without smaller levels they shimmer.
    const bool levels = mipmaps && smooth && rgba != nullptr;
    if (levels) {
        // Storage for every level at once: levels specified one by one make the driver move the
        // texture to a larger allocation as each arrives.
        GLsizei count = 1;
        while ((std::max(width, height) >> count) > 0) {
            ++count;
        }
        glTexStorage2D(GL_TEXTURE_2D, count, GL_RGBA8, width, height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        upload_smaller_levels(width, height, rgba);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels ? GL_LINEAR_MIPMAP_LINEAR : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GlTexture::~GlTexture() {
    if (id_ != 0)
        glDeleteTextures(1, &id_);
}

void GlTexture::resize(int width, int height) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    width_ = width;
    height_ = height;
}

void GlTexture::bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace platform::sdl
