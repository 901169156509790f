#pragma once
// The save file "infodata.ovr": the whole profile as one MS-NRBF message under Triple DES.
// Callers make a fresh cls_Persistencia for every load or save; it keeps nothing between uses.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/profile_records.h"
#include "persistence/save_limits.h"

class cls_Persistencia {
  public:
    enum class enum_Cmd_DataModel : std::int32_t { cls_Jugador_InfoUsuario = 0 };
    // The root object of the stored message; a null profile is nullopt.
    using tdic_EstructuraArchivo =
        std::map<enum_Cmd_DataModel, std::optional<cls_GeneralDataModel::cls_Jugador_InfoUsuario>>;

    // A read or write of the save file failed; what() says which file and why.
    class FileError : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    static constexpr const char* kMsgErrLectura = "ERROR: #991001";
    static constexpr const char* kMsgErrEscritura = "ERROR: #991002";

    // The game's own pass phrase; a setting may replace it.
    static const std::string& default_pass_phrase();

    class cls_ServicioEncriptacion {
      public:
        explicit cls_ServicioEncriptacion(std::string pass_phrase = default_pass_phrase());
        const std::string& str_gLlaveEncriptacion_MD5() const { return pass_phrase_; }
        std::vector<std::uint8_t> mtd_Encriptar(const std::vector<std::uint8_t>& byte_pArregloCifrar) const;
        // Throws on a length that is not a positive multiple of 8 or on invalid pad bytes.
        std::vector<std::uint8_t> mtd_Desencriptar(
            const std::vector<std::uint8_t>& byte_pvArrayDescifrar) const;

      private:
        std::string pass_phrase_;
    };

    // data_folder: the persistent data folder; pass_phrase: the cipher's phrase; max_file_bytes: a
    // larger save file is refused before it is read.
    explicit cls_Persistencia(std::filesystem::path data_folder,
                              std::string pass_phrase = default_pass_phrase(),
                              std::uint64_t max_file_bytes = save_file::kMaxSaveFileBytes);

    // Constructed profile when the file is missing or empty; nullopt when the stored value is null.
    // Read and parse failures throw (std::runtime_error with a message saying what failed).
    std::optional<cls_GeneralDataModel::cls_Jugador_InfoUsuario> mtd_Obtener_InfoUsuario();
    // Never throws; save_error() then tells whether the save failed.
    void mtd_Actualizar_InfoUsuario(const cls_GeneralDataModel::cls_Jugador_InfoUsuario& obj_pDatos) noexcept;
    // Why the last mtd_Actualizar_InfoUsuario of this service failed (the write message, the file and the
    // system's reason); nullopt when it succeeded or none was made.
    const std::optional<std::string>& save_error() const { return save_error_; }

    // Removes the temporary files that crashed saves left beside the save file (only unlocked ones of
    // this file); returns what was removed.
    std::vector<std::filesystem::path> clean_stale_temporaries() const;
    // The save file's path in the data folder.
    std::filesystem::path save_file_path() const { return path_of(kNombreArchivo); }

    // The file in the data folder, deciphered; created empty when missing, nullopt when empty. Both file
    // operations set the flag true and the message empty first; on failure false and kMsgErrLectura /
    // kMsgErrEscritura, then they throw FileError.
    std::optional<std::vector<std::uint8_t>> mtd_Obtener_DatosArchivo(const std::string& str_pNombreArchivo,
                                                                      bool& bol_pTodoBien,
                                                                      std::string& str_pMsgErr);
    // Enciphers and replaces the file through a temporary file that is flushed and renamed over it, so a
    // failed write leaves the previous save whole.
    void mtd_Actualizar_DatosArchivo(const std::vector<std::uint8_t>& byte_pDatos,
                                     const std::string& str_pNombreArchivo, bool& bol_pTodoBien,
                                     std::string& str_pMsgErr);

    // The root map as an MS-NRBF message, and back. The second throws (nrbf::NrbfError, a
    // std::runtime_error) when the message is malformed or its root is not such a map.
    static std::vector<std::uint8_t> mtd_BinarizarObejeto(const tdic_EstructuraArchivo& obj_pDatos);
    static tdic_EstructuraArchivo mtd_DesBinarizarObejeto(std::span<const std::uint8_t> byte_pDatos);

    static constexpr const char* kNombreArchivo = "infodata.ovr";

    // Created empty with the service; after a load it is the file's map, after a save the saved one.
    tdic_EstructuraArchivo g_dic_EstructuraArchivo;

  private:
    std::filesystem::path path_of(const std::string& str_pNombreArchivo) const;
    void anotar_error(const std::string& mensaje) noexcept;

    std::filesystem::path data_folder_;
    std::string pass_phrase_;
    std::uint64_t max_file_bytes_;
    std::optional<std::string> save_error_;
};
