#pragma once
// What every fuzz target asks of an input its reader took: written again, read again and written a
// second time, the bytes are the same. Bytes, not records, are compared: a NaN never equals itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "persistence/cls_Persistencia.h"
#include "persistence/profile_json.h"

namespace fuzz_check {

[[noreturn]] inline void fallo(const char* que) {
    std::fprintf(stderr, "fuzz check failed: %s\n", que);
    std::abort();
}

inline void igual(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, const char* que) {
    if (a != b)
        fallo(que);
}

// The message of a profile that was read, written twice over a read between.
inline void reescribe_igual(const cls_Persistencia::tdic_EstructuraArchivo& dic) {
    const auto primero = cls_Persistencia::mtd_BinarizarObejeto(dic);
    cls_Persistencia::tdic_EstructuraArchivo otra;
    try {
        otra = cls_Persistencia::mtd_DesBinarizarObejeto(primero);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        fallo("a message we wrote does not read back");
    }
    igual(cls_Persistencia::mtd_BinarizarObejeto(otra), primero, "the message written again differs");
    for (const auto& [clave, perfil] : dic) {
        // The dump must be printable for anything that reads.
        const std::string json = save_file::perfil_a_json(perfil);
        if (json.empty() || json.back() != '\n')
            fallo("the dump does not end in a line feed");
    }
}

}  // namespace fuzz_check
