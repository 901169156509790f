#pragma once
// Offscreen targets: colour + depth a camera draws into (the minimap panel, the frame before it is
// smoothed) and the sun's depth map.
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

// Depth only, sampled with comparison (a shadow sampler: the filtered lookup is a 2x2 PCF).
class GlShadowMap {
  public:
    explicit GlShadowMap(int size);
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    void bind_target() const;
    void bind_texture(int unit) const;
    int size() const { return size_; }

  private:
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    int size_ = 0;
};

}  // namespace platform::sdl
