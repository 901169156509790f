// The message reader on arbitrary plain messages: it either refuses them with its own exception or
// takes them, and then what it took writes back the same.
#include <cstddef>
#include <cstdint>
#include <span>

#include "persistence/nrbf_message.h"
#include "rewrite_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cls_Persistencia::tdic_EstructuraArchivo dic;
    try {
        dic = cls_Persistencia::mtd_DesBinarizarObejeto(std::span(data, size));
    } catch (const nrbf::NrbfError&) {
        return 0;
    }
    fuzz_check::reescribe_igual(dic);
    return 0;
}
