/*
 * Replaces a file's content by filling a temporary neighbour and renaming it over the target.
 * Failures up to the rename pass through one catch that removes the temporary file; the folder
 * flush comes after it, when the temporary name no longer exists.
 */
#include "persistence/archivo_atomico.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "persistence/descriptor_archivo.h"

namespace persistencia {

namespace {

[[noreturn]] void falla(int error, const std::string& que) {
    throw std::system_error(error, std::generic_category(), que);
}

}  // namespace

void escribir_archivo_atomico(const std::filesystem::path& ruta, std::span<const std::uint8_t> contenido) {
    const std::filesystem::path carpeta =
        ruta.has_parent_path() ? ruta.parent_path() : std::filesystem::path(".");
    // mkstemp writes the chosen letters over the X's, so plantilla then holds the real name.
    // Staying in the target's folder matters because rename cannot cross file systems.
    std::string plantilla = ruta.string() + ".tmp-XXXXXX";
    Descriptor fd(::mkstemp(plantilla.data()));
    if (fd.get() < 0)
        falla(errno, "cannot create a temporary file beside " + ruta.string());
    const std::string temporal = plantilla;
    try {
        // Keep the permissions of the file being replaced; a new save is readable like any other file.
        struct stat previo {};
        // mkstemp creates the file as 0600, which the save would keep without the fchmod below.
        // The mask drops the file type bits from st_mode.
        const mode_t modo = ::stat(ruta.c_str(), &previo) == 0 ? (previo.st_mode & 07777) : 0644;
        if (::fchmod(fd.get(), modo) != 0)
            falla(errno, "cannot set the permissions of " + temporal);
        std::size_t escrito = 0;
        while (escrito < contenido.size()) {
            // write may take fewer bytes than asked: if 4 of 10 go out, the next turn starts at
            // offset 4 and asks for 6.
            const ssize_t n = ::write(fd.get(), contenido.data() + escrito, contenido.size() - escrito);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                falla(errno, "cannot write " + temporal);
            }
            escrito += static_cast<std::size_t>(n);
        }
        if (::fsync(fd.get()) != 0)
            falla(errno, "cannot flush " + temporal);
        // Closing before the rename lets a late write error still stop the replacement.
        if (::close(fd.release()) != 0)
            falla(errno, "cannot close " + temporal);
        if (::rename(temporal.c_str(), ruta.c_str()) != 0)
            falla(errno, "cannot replace " + ruta.string());
    } catch (...) {
        ::unlink(temporal.c_str());
        throw;
    }
    // The rename is durable only once the folder itself is flushed.
    Descriptor dir(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        falla(errno, "cannot open the folder " + carpeta.string());
    if (::fsync(dir.get()) != 0)
        falla(errno, "cannot flush the folder " + carpeta.string());
}

}  // namespace persistencia
