// The tool's JSON reader on arbitrary text: it refuses with ErrorJson or takes a profile whose dump reads
// back to the same dump, and whose save message is the same from either.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rewrite_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<cls_GeneralDataModel::cls_Jugador_InfoUsuario> perfil;
    try {
        perfil = save_file::perfil_desde_json(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const save_file::ErrorJson&) {
        return 0;
    }
    const std::string json = save_file::perfil_a_json(perfil);
    std::optional<cls_GeneralDataModel::cls_Jugador_InfoUsuario> otra;
    try {
        otra = save_file::perfil_desde_json(json);
    } catch (const save_file::ErrorJson& e) {
        std::fprintf(stderr, "%s\n%s", e.what(), json.c_str());
        fuzz_check::fallo("a dump does not read back");
    }
    if (save_file::perfil_a_json(otra) != json)
        fuzz_check::fallo("the dump read back prints differently");
    const cls_Persistencia::tdic_EstructuraArchivo uno{
        {cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario, perfil}};
    const cls_Persistencia::tdic_EstructuraArchivo dos{
        {cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario, otra}};
    fuzz_check::igual(cls_Persistencia::mtd_BinarizarObejeto(dos),
                      cls_Persistencia::mtd_BinarizarObejeto(uno),
                      "the two profiles write different messages");
    fuzz_check::reescribe_igual(uno);
    return 0;
}
