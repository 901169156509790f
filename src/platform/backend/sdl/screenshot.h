#pragma once
// Reads back what a framebuffer holds (0: the window's), top row first.
#include <epoxy/gl.h>

#include "platform/render/picture.h"

namespace platform::sdl {

Picture read_framebuffer(int width, int height, GLuint framebuffer = 0);

}  // namespace platform::sdl
