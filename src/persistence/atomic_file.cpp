/*
 * Replaces files in one step, removes temporary files left by crashed writers, and reads files up
 * to a byte limit. Writer and cleaner cooperate through flock: the writer keeps its temporary file
 * locked until after the rename, and the cleaner deletes just what it can lock itself. Both
 * resolve symbolic links first, so they agree on the folder and the base name. Readers take no
 * lock, since a descriptor opened before a rename goes on reading the old content.
 */
#include "persistence/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "persistence/file_descriptor.h"

namespace save_file {

namespace {

[[noreturn]] void falla(int error, const std::string& que) {
    throw std::system_error(error, std::generic_category(), que);
}

constexpr const char* kSufijoTemporal = ".tmp-";
constexpr std::size_t kLetrasTemporal = 6;  // mkstemp's XXXXXX

// For the base "save" the prefix "save.tmp-" has 9 characters, so a match has exactly 15:
// "save.tmp-a1B2c3" passes, while "save.tmp-a1B2c" and "save.tmp-a1B2c3.bak" fail on length. This
// strict test keeps the cleaner away from neighbouring files with similar names.
bool es_temporal_de(const std::string& nombre, const std::string& base) {
    const std::string prefijo = base + kSufijoTemporal;
    if (nombre.size() != prefijo.size() + kLetrasTemporal || nombre.compare(0, prefijo.size(), prefijo) != 0)
        return false;
    for (std::size_t i = prefijo.size(); i < nombre.size(); ++i) {
        const char c = nombre[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A new temporary file beside `destino`, locked. A cleaner may remove a temporary file in the instant
// between its creation and its lock; the writer then sees the file gone and makes another.
std::pair<Descriptor, std::string> crear_temporal(const std::filesystem::path& destino) {
    // The number of tries is bounded, so a folder where temporary files keep disappearing ends in
    // an error and not in an endless loop.
    for (int intento = 0; intento < 8; ++intento) {
        std::string plantilla = destino.string() + kSufijoTemporal + "XXXXXX";
        // Close-on-exec: a child process must not inherit the descriptor and with it the writer's lock.
        Descriptor fd(::mkostemp(plantilla.data(), O_CLOEXEC));
        if (fd.get() < 0)
            falla(errno, "cannot create a temporary file beside " + destino.string());
        int r;
        // The lock call waits for a cleaner that holds the file for a moment; a signal can
        // interrupt that wait, which is no failure.
        do r = ::flock(fd.get(), LOCK_EX);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            // errno is kept before unlink, which may overwrite it.
            const int e = errno;
            ::unlink(plantilla.c_str());
            falla(e, "cannot lock " + plantilla);
        }
        struct stat st {};
        // An open descriptor outlives its name, so a successful lock does not prove the file is
        // still in the folder. A link count of 0 means it was unlinked and the later rename would
        // find nothing; the descriptor is then dropped and a new file made.
        if (::fstat(fd.get(), &st) == 0 && st.st_nlink > 0)
            return {std::move(fd), plantilla};
    }
    falla(EAGAIN, "temporary files beside " + destino.string() + " keep vanishing");
}

}  // namespace

std::filesystem::path destino_de_enlaces(const std::filesystem::path& ruta) {
    std::filesystem::path destino = ruta;
    // Forty links are followed and a forty-first throws ELOOP, which is how a cycle such as a -> b
    // -> a ends.
    for (int saltos = 0;; ++saltos) {
        std::error_code error;
        // This is false for a missing path too, so a new file, or the absent target of a link,
        // comes back as the destination to create.
        if (!std::filesystem::is_symlink(destino, error))
            return destino;
        if (saltos == 40)
            falla(ELOOP, "too many symbolic links from " + ruta.string());
        const std::filesystem::path enlace = std::filesystem::read_symlink(destino, error);
        if (error)
            falla(error.value(), "cannot read the symbolic link " + destino.string());
        // A link /a/save holding ../b/save gives /a/../b/save; the path is not normalised, and the
        // system resolves the dots when it is used.
        destino = enlace.is_absolute() ? enlace : destino.parent_path() / enlace;
    }
}

void escribir_archivo_atomico(const std::filesystem::path& ruta, std::span<const std::uint8_t> contenido) {
    const std::filesystem::path destino = destino_de_enlaces(ruta);
    const std::filesystem::path carpeta =
        destino.has_parent_path() ? destino.parent_path() : std::filesystem::path(".");
    auto [fd, temporal] = crear_temporal(destino);
    try {
        // Keep the permissions of the file being replaced; a new save is readable like any other file.
        struct stat previo {};
        const mode_t modo = ::stat(destino.c_str(), &previo) == 0 ? (previo.st_mode & 07777) : 0644;
        if (::fchmod(fd.get(), modo) != 0)
            falla(errno, "cannot set the permissions of " + temporal);
        std::size_t escrito = 0;
        while (escrito < contenido.size()) {
            const ssize_t n = ::write(fd.get(), contenido.data() + escrito, contenido.size() - escrito);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                falla(errno, "cannot write " + temporal);
            }
            escrito += static_cast<std::size_t>(n);
        }
        // The content must reach the disk before the name changes, or a power cut could leave the
        // final name on a file with missing data.
        if (::fsync(fd.get()) != 0)
            falla(errno, "cannot flush " + temporal);
        // The lock goes with the close, once the file has its new name.
        if (::rename(temporal.c_str(), destino.c_str()) != 0)
            falla(errno, "cannot replace " + destino.string());
    } catch (...) {
        ::unlink(temporal.c_str());
        throw;
    }
    // Closing earlier would drop the lock while the temporary name still existed, and a cleaner
    // could delete the file before its rename. Here the temporary name is gone, so the close
    // stands outside the try and its cleanup.
    if (::close(fd.release()) != 0)
        falla(errno, "cannot close " + destino.string());
    // The rename is durable only once the folder itself is flushed.
    Descriptor dir(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        falla(errno, "cannot open the folder " + carpeta.string());
    if (::fsync(dir.get()) != 0)
        falla(errno, "cannot flush the folder " + carpeta.string());
}

std::vector<std::filesystem::path> limpiar_temporales(const std::filesystem::path& ruta) {
    std::vector<std::filesystem::path> quitados;
    std::filesystem::path destino;
    try {
        destino = destino_de_enlaces(ruta);
    } catch (const std::exception&) {
        // Cleaning is optional work, so links that cannot be resolved end it quietly with an empty
        // list.
        return quitados;
    }
    const std::filesystem::path carpeta =
        destino.has_parent_path() ? destino.parent_path() : std::filesystem::path(".");
    const std::string base = destino.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator it(carpeta, error);
    if (error)
        return quitados;
    for (const auto& entrada : it) {
        const std::filesystem::path candidato = entrada.path();
        if (!es_temporal_de(candidato.filename().string(), base))
            continue;
        // O_NONBLOCK keeps the open from waiting on a named pipe that happens to match, and
        // O_NOFOLLOW refuses a symbolic link, so its target is never locked or judged.
        Descriptor fd(::open(candidato.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (fd.get() < 0)
            continue;
        // A writer holds its temporary file locked until the rename; a lock we get is a crashed writer's.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat abierto {
        }, nombrado{};
        // Between the open and the lock a writer may have finished and renamed its file, or the
        // name may now belong to another one. Comparing inode and device proves that the name
        // about to be unlinked is still the file locked here; lstat looks at the name itself and
        // follows no link.
        if (::fstat(fd.get(), &abierto) != 0 || ::lstat(candidato.c_str(), &nombrado) != 0 ||
            !S_ISREG(abierto.st_mode) || abierto.st_ino != nombrado.st_ino ||
            abierto.st_dev != nombrado.st_dev)
            continue;
        if (::unlink(candidato.c_str()) == 0)
            quitados.push_back(candidato);
    }
    return quitados;
}

std::vector<std::uint8_t> leer_archivo_limitado(const std::filesystem::path& ruta, std::uint64_t limite,
                                                const std::string& que) {
    Descriptor fd(::open(ruta.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        falla(errno, "cannot open " + ruta.string());
    return leer_descriptor_limitado(fd.get(), ruta, limite, que);
}

std::vector<std::uint8_t> leer_descriptor_limitado(int fd, const std::filesystem::path& ruta,
                                                   std::uint64_t limite, const std::string& que) {
    const auto demasiado = [&](const std::string& cuanto) {
        return std::runtime_error(ruta.string() + " is " + cuanto + " bytes long, above " + que + " of " +
                                  std::to_string(limite) + " bytes; it was not read");
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        falla(errno, "cannot stat " + ruta.string());
    // Opening a folder read-only can succeed, so it is turned away here with a clear error before
    // any read.
    if (S_ISDIR(st.st_mode))
        falla(EISDIR, "cannot read " + ruta.string());
    // A regular file over the limit is refused by its size alone, before any buffer is allocated
    // for it.
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limite)
        throw demasiado(std::to_string(st.st_size));
    std::vector<std::uint8_t> bytes;
    // A regular file's size is known; anything else grows as it comes, up to one byte past the limit.
    bytes.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 64u << 10);
    std::size_t leido = 0;
    for (;;) {
        if (leido == bytes.size()) {
            if (bytes.size() > limite)
                throw demasiado("more than " + std::to_string(limite));
            // The size is at most the limit here, so the buffer gains at least one byte and read
            // is never asked for zero, which would look like the end. With a limit of 100000, a
            // pipe's buffer goes from 65536 to 100001; once that is full the check above throws.
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() * 2, limite + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + leido, bytes.size() - leido);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falla(errno, "cannot read " + ruta.string());
        }
        if (n == 0)
            break;
        leido += static_cast<std::size_t>(n);
    }
    // The first buffer may be larger than the limit: a pipe sending 2000 bytes under a limit of
    // 1000 never fills its 65536, so the total is checked again here.
    if (leido > limite)
        throw demasiado("more than " + std::to_string(limite));
    bytes.resize(leido);
    return bytes;
}

}  // namespace save_file
