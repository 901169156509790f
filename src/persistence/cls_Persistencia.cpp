/*
 * Loads and stores the player's profile as an encrypted file in the data folder. Saving puts the
 * profile into g_dic_EstructuraArchivo, serialises the whole map, encrypts the bytes and replaces
 * the file; loading runs the same steps backwards. The map stays in memory between calls, so a
 * save also writes back whatever other entries the last load brought in. Loading reports failure
 * by throwing, while mtd_Actualizar_InfoUsuario catches everything and leaves a message in
 * save_error_.
 */
#include "persistence/cls_Persistencia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "persistence/atomic_file.h"
#include "persistence/file_descriptor.h"
#include "persistence/nrbf_profile.h"
#include "platform/crypto/crypto.h"

namespace {

using cls_GeneralDataModel::cls_Jugador_InfoUsuario;

// Takes the error from errno, so it has to be called directly after the system call that failed.
[[noreturn]] void falla_sistema(const std::string& que) {
    throw std::system_error(errno, std::generic_category(), que);
}

using save_file::Descriptor;

// Opened for reading and writing and created when missing, as the game does on its first run; a
// save that is only readable (a read-only folder or file) still loads.
Descriptor abrir_o_crear(const std::filesystem::path& ruta) {
    int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // The second try does not create anything: if the file is missing in a folder that cannot be
    // written, it fails as well, and its errno is the one reported below.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        falla_sistema("cannot open " + ruta.string());
    return Descriptor(fd);
}

}  // namespace

const std::string& cls_Persistencia::default_pass_phrase() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::string frase =
        "~~++#PINARES-ARBOLEDA-SOLANOS-SANTA_ROSALIND-TIERRALTA-PEDREGALITOS-ROJIZO#1963#K7Z4#58#36#Q2X#++~~";
    return frase;
}

cls_Persistencia::cls_ServicioEncriptacion::cls_ServicioEncriptacion(std::string pass_phrase)
    : pass_phrase_(std::move(pass_phrase)) {}

std::vector<std::uint8_t> cls_Persistencia::cls_ServicioEncriptacion::mtd_Encriptar(
    const std::vector<std::uint8_t>& byte_pArregloCifrar) const {
    // The MD5 digest of the pass phrase is the key: 16 bytes, the length of the two DES keys that
    // two-key triple DES needs. Decryption derives it the same way, so a save written under one
    // phrase cannot be read under another.
    return platform::des_ede2_ecb_encrypt(platform::md5(pass_phrase_), byte_pArregloCifrar);
}

std::vector<std::uint8_t> cls_Persistencia::cls_ServicioEncriptacion::mtd_Desencriptar(
    const std::vector<std::uint8_t>& byte_pvArrayDescifrar) const {
    return platform::des_ede2_ecb_decrypt(platform::md5(pass_phrase_), byte_pvArrayDescifrar);
}

cls_Persistencia::cls_Persistencia(std::filesystem::path data_folder, std::string pass_phrase,
                                   std::uint64_t max_file_bytes)
    : data_folder_(std::move(data_folder)),
      pass_phrase_(std::move(pass_phrase)),
      max_file_bytes_(max_file_bytes) {}

// Runs inside catch blocks of a noexcept method, so it must not throw. When copying the message
// fails, an empty text is stored, which needs no allocation; callers therefore have to test
// whether an error is present, not whether its text is empty.
void cls_Persistencia::anotar_error(const std::string& mensaje) noexcept {
    try {
        save_error_ = mensaje;
    } catch (...) {
        // No memory even for the message: the failure must still show.
        save_error_.emplace();
    }
}

std::vector<std::filesystem::path> cls_Persistencia::clean_stale_temporaries() const {
    return save_file::limpiar_temporales(save_file_path());
}

std::filesystem::path cls_Persistencia::path_of(const std::string& str_pNombreArchivo) const {
    // The name has to be relative: with an absolute one, the path operator would discard
    // data_folder_.
    return data_folder_ / str_pNombreArchivo;
}

std::vector<std::uint8_t> cls_Persistencia::mtd_BinarizarObejeto(const tdic_EstructuraArchivo& obj_pDatos) {
    return nrbf_profile::escribir(obj_pDatos);
}

cls_Persistencia::tdic_EstructuraArchivo cls_Persistencia::mtd_DesBinarizarObejeto(
    std::span<const std::uint8_t> byte_pDatos) {
    return nrbf_profile::leer(byte_pDatos);
}

// nullopt means the file is there but empty, which includes one just created by this call;
// otherwise the decrypted bytes come back. Failures are rethrown as FileError, with the flag and
// the short message set first, so a caller that catches it can read those as well.
std::optional<std::vector<std::uint8_t>> cls_Persistencia::mtd_Obtener_DatosArchivo(
    const std::string& str_pNombreArchivo, bool& bol_pTodoBien, std::string& str_pMsgErr) {
    bol_pTodoBien = true;
    str_pMsgErr.clear();
    const std::filesystem::path ruta = path_of(str_pNombreArchivo);
    try {
        std::error_code ignorado;
        // A failure here needs no handling of its own, since the open that follows then fails and
        // gives the reason with the path.
        std::filesystem::create_directories(data_folder_, ignorado);
        const Descriptor fd = abrir_o_crear(ruta);
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            falla_sistema("cannot stat " + ruta.string());
        // A device or a pipe in its place would never end.
        if (!S_ISREG(st.st_mode))
            throw std::runtime_error(ruta.string() + " is not a regular file");
        // The limit counts the encrypted bytes on disk, and is applied before any decryption.
        std::vector<std::uint8_t> cifrado = save_file::leer_descriptor_limitado(
            fd.get(), ruta, max_file_bytes_, "the save file limit (setting save_file_max_bytes)");
        if (cifrado.empty())
            return std::nullopt;
        return cls_ServicioEncriptacion(pass_phrase_).mtd_Desencriptar(cifrado);
    } catch (const std::exception& e) {
        bol_pTodoBien = false;
        str_pMsgErr = kMsgErrLectura;
        throw FileError(std::string(kMsgErrLectura) + ": save file " + ruta.string() + ": " +
                               e.what());
    }
}

void cls_Persistencia::mtd_Actualizar_DatosArchivo(const std::vector<std::uint8_t>& byte_pDatos,
                                                   const std::string& str_pNombreArchivo, bool& bol_pTodoBien,
                                                   std::string& str_pMsgErr) {
    bol_pTodoBien = true;
    str_pMsgErr.clear();
    const std::filesystem::path ruta = path_of(str_pNombreArchivo);
    try {
        std::error_code ignorado;
        std::filesystem::create_directories(data_folder_, ignorado);
        if (byte_pDatos.empty()) {
            // Nothing to store: the file is only made to exist, its content is left alone.
            const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                falla_sistema("cannot open " + ruta.string());
            ::close(fd);
            return;
        }
        // Encryption finishes before the writer is entered, so if it throws, no temporary file
        // exists yet and the old save is unchanged.
        save_file::escribir_archivo_atomico(
            ruta, cls_ServicioEncriptacion(pass_phrase_).mtd_Encriptar(byte_pDatos));
    } catch (const std::exception& e) {
        bol_pTodoBien = false;
        str_pMsgErr = kMsgErrEscritura;
        throw FileError(std::string(kMsgErrEscritura) + ": save file " + ruta.string() + ": " +
                               e.what());
    }
}

// A new or empty save gives a default profile and not nullopt, so a first run needs no special
// case in the caller. A FileError from the reading step passes through unchanged, because that
// call stands outside the try.
std::optional<cls_Jugador_InfoUsuario> cls_Persistencia::mtd_Obtener_InfoUsuario() {
    cls_Jugador_InfoUsuario obj_Perfil;
    bool bol_TodoBien = true;
    std::string str_MsgErr;
    const auto datos = mtd_Obtener_DatosArchivo(kNombreArchivo, bol_TodoBien, str_MsgErr);
    if (!datos || datos->empty())
        return obj_Perfil;
    try {
        // The assignment happens after parsing succeeds, so damaged content leaves the map in
        // memory as it was.
        g_dic_EstructuraArchivo = mtd_DesBinarizarObejeto(*datos);
    } catch (const std::exception& e) {
        throw std::runtime_error("save file " + path_of(kNombreArchivo).string() + ": " + e.what());
    }
    const auto it = g_dic_EstructuraArchivo.find(enum_Cmd_DataModel::cls_Jugador_InfoUsuario);
    if (it == g_dic_EstructuraArchivo.end())
        throw std::runtime_error("save file " + path_of(kNombreArchivo).string() +
                                 ": the stored map has no profile entry");
    return it->second;
}

void cls_Persistencia::mtd_Actualizar_InfoUsuario(const cls_Jugador_InfoUsuario& obj_pDatos) noexcept {
    // Cleared at the start, so after the call an absent error means that this save succeeded.
    save_error_.reset();
    try {
        // The map is changed before anything is written; if the write fails, the new profile stays
        // in memory and the next successful save will store one built on this map.
        g_dic_EstructuraArchivo[enum_Cmd_DataModel::cls_Jugador_InfoUsuario] = obj_pDatos;
        const std::vector<std::uint8_t> mensaje = mtd_BinarizarObejeto(g_dic_EstructuraArchivo);
        bool bol_TodoBien = true;
        std::string str_MsgErr;
        mtd_Actualizar_DatosArchivo(mensaje, kNombreArchivo, bol_TodoBien, str_MsgErr);
    } catch (const FileError& e) {
        // A failed save leaves the game running on the profile in memory; the caller learns why.
        anotar_error(e.what());
    } catch (const std::exception& e) {
        // Serialising errors arrive here without context, so the prefix and the path are added. A
        // FileError already carries both, which is why it is caught first and noted as it stands.
        anotar_error(std::string(kMsgErrEscritura) + ": save file " + save_file_path().string() + ": " +
                     e.what());
    } catch (...) {
        anotar_error(kMsgErrEscritura);
    }
}
