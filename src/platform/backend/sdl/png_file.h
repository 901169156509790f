#pragma once
// Screenshots as PNG files. Written with stored (uncompressed) deflate blocks so no compression
// library is needed; read back for image comparisons, which accepts the same stored form only.
#include <filesystem>

#include "platform/render/picture.h"

namespace platform::sdl {

// Throws std::runtime_error naming the file when it cannot be written.
void write_png(const std::filesystem::path& file, const Picture& picture);
// Throws std::runtime_error naming the file and the fault: unreadable, not a PNG, not 8-bit
// RGB/RGBA, compressed with anything but stored blocks, or damaged (a checksum that does not match).
Picture read_png(const std::filesystem::path& file);

}  // namespace platform::sdl
