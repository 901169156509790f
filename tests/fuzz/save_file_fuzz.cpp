// The whole save file as the game reads it, cipher and all: a file the load takes must encipher back
// to the same bytes once written again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "persistence/nrbf_message.h"
#include "platform/crypto/crypto.h"
#include "rewrite_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const cls_Persistencia::cls_ServicioEncriptacion cifra;
    const std::vector<std::uint8_t> archivo(data, data + size);
    std::vector<std::uint8_t> mensaje;
    try {
        mensaje = cifra.mtd_Desencriptar(archivo);
    } catch (const platform::CryptoError&) {
        return 0;
    }
    cls_Persistencia::tdic_EstructuraArchivo dic;
    try {
        dic = cls_Persistencia::mtd_DesBinarizarObejeto(mensaje);
    } catch (const nrbf::NrbfError&) {
        return 0;
    }
    fuzz_check::reescribe_igual(dic);
    const auto primero = cifra.mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto(dic));
    const auto segundo = cifra.mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto(
        cls_Persistencia::mtd_DesBinarizarObejeto(cifra.mtd_Desencriptar(primero))));
    fuzz_check::igual(segundo, primero, "the save file written again differs");
    return 0;
}
