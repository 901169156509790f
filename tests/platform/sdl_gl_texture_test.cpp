// Textures as the renderers fill them: smaller levels made on the processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/backend/sdl/gl_texture.h"
#include "sdl_test_window.h"

using namespace platform;
using namespace platform::sdl;

namespace {

class GlTextures : public ::testing::Test {
  protected:
    // Reading a level back needs desktop GL.
    void SetUp() override { window = test_support::make_offscreen_window(64, 64, GlFlavour::desktop_330); }

    static std::vector<std::uint8_t> level(GLuint texture, int index, int width, int height) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, index, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    std::unique_ptr<SdlWindow> window;
};

}  // namespace

// The driver's own glGenerateMipmap is the reference: every level of every shape, square, flat and
// tall (where one side reaches a single texel before the other). Each level is made from the one
// above and the driver's filter truncates where ours rounds, so a step of difference may add up
// per level.
TEST_F(GlTextures, SmallerLevelsMatchTheDriversOwn) {
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{8, 8}, Shape{16, 2}, Shape{1, 8}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(shape.width) * shape.height * 4);
        std::uint32_t seed = 12345u;
        for (auto& v : rgba) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<std::uint8_t>(seed >> 24);
        }
        const GlTexture ours(shape.width, shape.height, rgba.data(), true, true, true);
        GLuint theirs = 0;
        glGenTextures(1, &theirs);
        glBindTexture(GL_TEXTURE_2D, theirs);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, shape.width, shape.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        int levels = 0;
        for (int w = shape.width, h = shape.height, index = 0;; ++index) {
            const auto a = level(ours.id(), index, w, h);
            const auto b = level(theirs, index, w, h);
            int worst = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
            }
            EXPECT_LE(worst, std::max(1, index)) << shape.width << "x" << shape.height << " level " << index;
            ++levels;
            if (w == 1 && h == 1)
                break;
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
        EXPECT_EQ(levels, 1 + static_cast<int>(std::log2(std::max(shape.width, shape.height))));
        glDeleteTextures(1, &theirs);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
