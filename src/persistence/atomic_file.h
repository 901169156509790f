#pragma once
// Replacing a file so that a crash or a full disk never leaves it half written: the new content goes
// to a temporary file in the same folder, is flushed to the disk, and only then renamed over the old one.
// The writer holds an advisory lock (flock) on its temporary file while it writes, so a temporary file
// nobody holds is one a crashed writer left behind.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace save_file {

// Throws std::system_error naming the file on any failure; the old file is then untouched and the
// temporary file removed. A symbolic link is followed: its target is replaced, in the target's folder,
// and the link stays a link.
void escribir_archivo_atomico(const std::filesystem::path& ruta, std::span<const std::uint8_t> contenido);

// The file a path finally names once every symbolic link on its last component is followed (relative
// links from the link's folder); the path itself when it is no link. Throws on a loop of links.
std::filesystem::path destino_de_enlaces(const std::filesystem::path& ruta);

// Removes the temporary files a crashed writer of `ruta` left beside it ("NAME.tmp-XXXXXX", not locked
// by a writer); returns the ones removed. Other files are never touched. Errors are not thrown: a
// folder that cannot be listed simply yields nothing.
std::vector<std::filesystem::path> limpiar_temporales(const std::filesystem::path& ruta);

// Reads a whole file, refusing one longer than `limite` bytes before reading it (a device or a pipe
// that never ends is cut at the limit and refused the same way). `que` names the limit in the message,
// e.g. "the save file limit (setting save_file_max_bytes)".
std::vector<std::uint8_t> leer_archivo_limitado(const std::filesystem::path& ruta, std::uint64_t limite,
                                                const std::string& que);
// The same from a file already open; `ruta` names it in messages.
std::vector<std::uint8_t> leer_descriptor_limitado(int fd, const std::filesystem::path& ruta,
                                                   std::uint64_t limite, const std::string& que);

}  // namespace save_file
