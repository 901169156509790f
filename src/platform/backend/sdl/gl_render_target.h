#pragma once
// Offscreen targets: colour + depth a camera draws into (the minimap panel), the sun's depth map,
// and the multisampled frame that the screen's cameras draw into on the high setting.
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

// Colour and depth with several samples per pixel, resolved into another framebuffer.
class GlMultisampleTarget {
  public:
    // Throws std::runtime_error when the driver offers no such target.
    GlMultisampleTarget(int width, int height, int samples);
    ~GlMultisampleTarget();
    GlMultisampleTarget(const GlMultisampleTarget&) = delete;
    GlMultisampleTarget& operator=(const GlMultisampleTarget&) = delete;

    GLuint framebuffer() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Averages the samples into `target` (same size).
    void resolve(GLuint target) const;

  private:
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform::sdl
