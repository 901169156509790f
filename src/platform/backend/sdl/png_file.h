#pragma once
// Screenshots as PNG files. Written with stored (uncompressed) deflate blocks so no compression
// library is needed; read back for image comparisons from any 8-bit RGB or RGBA PNG without
// interlace: stored or compressed, with any row filter (reference pictures are kept compressed).
#include <filesystem>

#include "platform/render/picture.h"

namespace platform::sdl {

// Throws std::runtime_error naming the file when it cannot be written.
void write_png(const std::filesystem::path& file, const Picture& picture);
// Throws std::runtime_error naming the file and the fault: unreadable, not a PNG, not 8-bit
// RGB/RGBA, damaged (a checksum that does not match, a bad code), or holding more or less image
// data than its size says.
Picture read_png(const std::filesystem::path& file);

}  // namespace platform::sdl
