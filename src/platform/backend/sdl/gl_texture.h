#pragma once
// An RGBA8 texture, from pixels in memory (pictures, rasterised text) or empty as a render target.
#include <cstdint>

#include <epoxy/gl.h>

namespace platform::sdl {

class GlTexture {
  public:
    // `rgba` holds width*height*4 bytes, top row first; null leaves the texture uninitialised.
    GlTexture(int width, int height, const std::uint8_t* rgba, bool smooth = true, bool repeat = false,
              bool mipmaps = false);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // New storage of that size, uninitialised, under the same name (not for a texture made with
    // smaller levels).
    void resize(int width, int height);
    void bind(int unit) const;
    int width() const { return width_; }
    int height() const { return height_; }
    GLuint id() const { return id_; }

  private:
    GLuint id_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform::sdl
