// libFuzzer target for the save-message reader; not part of the normal build. Build and run with:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I src \
//     tests/fuzz/nrbf_fuzz.cpp src/persistence/nrbf_lector.cpp src/persistence/nrbf_interprete.cpp \
//     src/persistence/nrbf_escritor.cpp src/persistence/profile_json.cpp \
//     src/persistence/flotante_round_trip.cpp -o /tmp/nrbf_fuzz
//   /tmp/nrbf_fuzz -max_len=65536 /work/shared/samples/*.nrbf
#include <cstddef>
#include <cstdint>
#include <span>

#include "persistence/nrbf_mensaje.h"
#include "persistence/nrbf_perfil.h"
#include "persistence/profile_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto dic = nrbf_perfil::leer(std::span(data, size));
        for (const auto& [clave, perfil] : dic) {
            // Whatever reads must also write and read back the same.
            const auto otra = nrbf_perfil::leer(nrbf_perfil::escribir({{clave, perfil}}));
            if (otra.at(clave) != perfil)
                __builtin_trap();
            (void)persistencia::perfil_a_json(perfil);
        }
    } catch (const nrbf::NrbfError&) {
    }
    return 0;
}
