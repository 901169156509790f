#pragma once
// Reads back what the current framebuffer shows, top row first.
#include "platform/render/picture.h"

namespace platform::sdl {

Picture read_framebuffer(int width, int height);

}  // namespace platform::sdl
