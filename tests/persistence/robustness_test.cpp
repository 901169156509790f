// Damaged save messages, made deterministically from the samples: every one must either read as a
// profile or fail with the reader's own exception -- no crash, no other exception, no runaway allocation.
#include <gtest/gtest.h>

#include <random>

#include "persistence/cls_Persistencia.h"
#include "persistence/nrbf_message.h"
#include "persistence/test_profiles.h"
#include "persistence/profile_json.h"

namespace {

using namespace test_profiles;
using Bytes = std::vector<std::uint8_t>;

enum class Resultado { Leido, Rechazado, OtraExcepcion };

Resultado probar(const Bytes& m, std::string* detalle) {
    try {
        const auto dic = cls_Persistencia::mtd_DesBinarizarObejeto(m);
        for (const auto& [clave, perfil] : dic) (void)save_file::perfil_a_json(perfil);
        return Resultado::Leido;
    } catch (const nrbf::NrbfError&) {
        return Resultado::Rechazado;
    } catch (const std::exception& e) {
        *detalle = e.what();
        return Resultado::OtraExcepcion;
    }
}

std::vector<std::pair<const char*, Bytes>> bases() {
    return {
        {"new", leer_binario(muestras() / "new.nrbf")},
        {"empty-lists", leer_binario(muestras() / "empty-lists.nrbf")},
        {"full", cls_Persistencia::mtd_BinarizarObejeto(
                     {{cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario, perfil_completo()}})}};
}

TEST(Robustez, EveryTruncationIsRejected) {
    for (const auto& [nombre, base] : bases()) {
        SCOPED_TRACE(nombre);
        ASSERT_EQ(probar(base, nullptr), Resultado::Leido);
        const std::size_t paso = base.size() > 10000 ? 7 : 1;
        for (std::size_t n = 0; n < base.size(); n += paso) {
            std::string detalle;
            const Bytes corto(base.begin(), base.begin() + static_cast<long>(n));
            ASSERT_EQ(probar(corto, &detalle), Resultado::Rechazado) << "cut at " << n << " " << detalle;
        }
    }
}

TEST(Robustez, RandomDamageReadsOrIsRejectedCleanly) {
    std::mt19937 azar(1963);
    int rechazados = 0;
    for (const auto& [nombre, base] : bases()) {
        SCOPED_TRACE(nombre);
        for (int i = 0; i < 6000; ++i) {
            Bytes m = base;
            const int cambios = 1 + static_cast<int>(azar() % 4);
            for (int k = 0; k < cambios && !m.empty(); ++k) {
                const std::size_t en = azar() % m.size();
                switch (azar() % 5) {
                    case 0:
                        m[en] ^= static_cast<std::uint8_t>(1u << (azar() % 8));
                        break;
                    case 1:
                        m[en] = static_cast<std::uint8_t>(azar());
                        break;
                    case 2:
                        m[en] = (azar() % 2) ? 0xFF : 0x7F;
                        break;  // counts and lengths go large
                    case 3:
                        m.erase(m.begin() + static_cast<long>(en));
                        break;
                    case 4:
                        m.insert(m.begin() + static_cast<long>(en), static_cast<std::uint8_t>(azar()));
                        break;
                }
            }
            std::string detalle;
            const Resultado r = probar(m, &detalle);
            ASSERT_NE(r, Resultado::OtraExcepcion) << "variant " << i << ": " << detalle;
            rechazados += r == Resultado::Rechazado;
        }
    }
    // Most damage must be noticed; a reader that accepted everything would be no reader.
    EXPECT_GT(rechazados, 9000);
}

// The same through the file layer: a damaged file fails the load with an exception, never a crash.
TEST(Robustez, DamagedFilesFailTheLoad) {
    CarpetaTemporal dir;
    const Bytes base = leer_binario(muestras() / "new.ovr");
    std::mt19937 azar(58);
    int rechazados = 0;
    for (int i = 0; i < 300; ++i) {
        Bytes m = base;
        m[azar() % m.size()] ^= static_cast<std::uint8_t>(1 + azar() % 255);
        escribir_binario(dir / cls_Persistencia::kNombreArchivo, m);
        // A damaged block inside a type name still loads: names are not what the reader goes by.
        try {
            (void)cls_Persistencia(dir.ruta()).mtd_Obtener_InfoUsuario();
        } catch (const std::runtime_error&) {
            ++rechazados;
        }
    }
    EXPECT_GT(rechazados, 0);
}

}  // namespace
