/*
 * Copies a framebuffer's RGBA bytes into a Picture, turns the rows top first and makes every pixel
 * opaque; the framebuffer stays bound afterwards, so callers bind what they need next.
 */
#include "platform/backend/sdl/screenshot.h"

#include <cstring>

#include <epoxy/gl.h>

namespace platform::sdl {

Picture read_framebuffer(int width, int height, GLuint framebuffer) {
    Picture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    // GL's rows start at the bottom.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps each row with its mirror and leaves the middle row of an odd height alone: height 5
    // swaps 0 with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = picture.rgba.data() + row * static_cast<std::size_t>(y);
        std::uint8_t* b = picture.rgba.data() + row * static_cast<std::size_t>(height - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The window's alpha is not part of the picture.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    return picture;
}

}  // namespace platform::sdl
