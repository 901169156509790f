#pragma once
// An offscreen colour + depth target a camera draws into (the minimap panel).
#include <epoxy/gl.h>

#include "platform/backend/sdl/gl_texture.h"

namespace platform::sdl {

class GlRenderTarget {
  public:
    GlRenderTarget(int width, int height);
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    void bind() const;
    GLuint framebuffer() const { return framebuffer_; }
    const GlTexture& texture() const { return colour_; }
    int width() const { return colour_.width(); }
    int height() const { return colour_.height(); }

  private:
    GlTexture colour_;
    GLuint framebuffer_ = 0;
    GLuint depth_ = 0;
};

}  // namespace platform::sdl
