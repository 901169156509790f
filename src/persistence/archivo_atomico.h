#pragma once
// Replacing a file so that a crash or a full disk never leaves it half written: the new content goes
// to a temporary file in the same folder, is flushed to the disk, and only then renamed over the old one.
#include <cstdint>
#include <filesystem>
#include <span>

namespace persistencia {

// Throws std::system_error naming the file on any failure; the old file is then untouched and the
// temporary file removed.
void escribir_archivo_atomico(const std::filesystem::path& ruta, std::span<const std::uint8_t> contenido);

}  // namespace persistencia
