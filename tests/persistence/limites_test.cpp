// Hostile save files and awkward save paths: limits that name themselves, links that stay links,
// leftovers of crashed saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "persistence/atomic_file.h"
#include "persistence/cls_Persistencia.h"
#include "persistence/nrbf_message.h"
#include "persistence/test_profiles.h"

namespace {

using namespace test_profiles;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
constexpr auto kClave = cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario;

std::string mensaje_de_falla(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

// A file far above the limit is refused from its size alone: a sparse file of 200 MB is never read.
TEST(Limites, ASaveFileAboveTheLimitIsRefusedBeforeItIsRead) {
    CarpetaTemporal dir;
    const fs::path archivo = dir / cls_Persistencia::kNombreArchivo;
    struct Caso {
        const char* nombre;
        std::uint64_t tamano;
        std::uint64_t limite;
    };
    const Caso casos[] = {
        {"200 MB under the default limit", 200u << 20, save_file::kMaxSaveFileBytes},
        {"one byte over a limit set low", 4993, 4992},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        escribir_binario(archivo, leer_binario(muestras() / "new.ovr"));
        ASSERT_EQ(::truncate(archivo.c_str(), static_cast<off_t>(caso.tamano)), 0);
        const std::string e = mensaje_de_falla([&] {
            (void)cls_Persistencia(dir.ruta(), cls_Persistencia::default_pass_phrase(), caso.limite)
                .mtd_Obtener_InfoUsuario();
        });
        EXPECT_NE(e.find("ERROR: #991001"), std::string::npos) << e;
        EXPECT_NE(e.find("save_file_max_bytes"), std::string::npos) << e;
        EXPECT_NE(e.find(std::to_string(caso.limite)), std::string::npos) << e;
        EXPECT_NE(e.find("not read"), std::string::npos) << e;
    }
    // The real sample is at the limit, not above it.
    escribir_binario(archivo, leer_binario(muestras() / "new.ovr"));
    EXPECT_EQ(cls_Persistencia(dir.ruta(), cls_Persistencia::default_pass_phrase(), 4992)
                  .mtd_Obtener_InfoUsuario(),
              perfil_nuevo());
}

// Devices and pipes have no size to check: the read stops one byte past the limit.
TEST(Limites, AStreamWithoutEndIsCutAtTheLimit) {
    const std::string e = mensaje_de_falla(
        [] { save_file::leer_archivo_limitado("/dev/zero", 1u << 20, "the test limit"); });
    EXPECT_NE(e.find("more than 1048576"), std::string::npos) << e;
    EXPECT_NE(e.find("the test limit"), std::string::npos) << e;
    // A save file that is a device is not read at all.
    CarpetaTemporal dir;
    fs::create_symlink("/dev/zero", dir / cls_Persistencia::kNombreArchivo);
    const std::string f =
        mensaje_de_falla([&] { (void)cls_Persistencia(dir.ruta()).mtd_Obtener_InfoUsuario(); });
    EXPECT_NE(f.find("not a regular file"), std::string::npos) << f;
}

// One 10 KB text referenced 100,000 times: half a megabyte of message that would copy out to a
// gigabyte. The reader stops at its budget instead.
TEST(Limites, SharedTextsCannotExpandPastTheBudget) {
    auto p = perfil_nuevo();
    p.prd_BodyKit_Comprados.emplace(100000, "ZQ");
    Bytes m = cls_Persistencia::mtd_BinarizarObejeto({{kClave, p}});
    const Bytes marca{0x02, 'Z', 'Q'};
    const auto it = std::search(m.begin(), m.end(), marca.begin(), marca.end());
    ASSERT_NE(it, m.end());
    ASSERT_EQ(std::search(it + 1, m.end(), marca.begin(), marca.end()), m.end())
        << "the text is written once";
    Bytes largo{0x80, 0x50};  // 10240 as a 7-bit length prefix
    largo.insert(largo.end(), 10240, 'x');
    const auto en = m.erase(it, it + 3);
    m.insert(en, largo.begin(), largo.end());
    ASSERT_LT(m.size(), 700000u);

    const std::string e = mensaje_de_falla([&] { (void)cls_Persistencia::mtd_DesBinarizarObejeto(m); });
    EXPECT_NE(e.find("expands beyond"), std::string::npos) << e;
    EXPECT_NE(e.find("16 times its size"), std::string::npos) << e;
    // Without the sharing the same profile is nothing unusual.
    p.prd_BodyKit_Comprados.emplace(1000, "ZQ");
    EXPECT_EQ(cls_Persistencia::mtd_DesBinarizarObejeto(cls_Persistencia::mtd_BinarizarObejeto({{kClave, p}}))
                  .at(kClave),
              p);
}

struct CasoEnlace {
    const char* nombre;
    // Makes the link (or links) in `dir` and returns the file the save must land in.
    std::function<fs::path(const fs::path&)> preparar;
};

// A symbolic link in place of the save file is followed: its target gets the profile, in the target's
// folder, and the link stays a link.
TEST(Limites, SavingThroughASymbolicLinkReplacesItsTarget) {
    const std::vector<CasoEnlace> casos = {
        {"absolute link to another folder",
         [](const fs::path& d) {
             fs::create_directories(d / "real");
             escribir_binario(d / "real" / "perfil.ovr", leer_binario(muestras() / "new.ovr"));
             fs::create_symlink(d / "real" / "perfil.ovr", d / "datos" / "infodata.ovr");
             return d / "real" / "perfil.ovr";
         }},
        {"relative link",
         [](const fs::path& d) {
             fs::create_directories(d / "real");
             escribir_binario(d / "real" / "perfil.ovr", leer_binario(muestras() / "new.ovr"));
             fs::create_symlink("../real/perfil.ovr", d / "datos" / "infodata.ovr");
             return d / "real" / "perfil.ovr";
         }},
        {"a chain of two links",
         [](const fs::path& d) {
             fs::create_directories(d / "real");
             escribir_binario(d / "real" / "perfil.ovr", leer_binario(muestras() / "new.ovr"));
             fs::create_symlink("perfil.ovr", d / "real" / "enlace.ovr");
             fs::create_symlink(d / "real" / "enlace.ovr", d / "datos" / "infodata.ovr");
             return d / "real" / "perfil.ovr";
         }},
        {"link whose target does not exist yet",
         [](const fs::path& d) {
             fs::create_directories(d / "real");
             fs::create_symlink("../real/nuevo.ovr", d / "datos" / "infodata.ovr");
             return d / "real" / "nuevo.ovr";
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        CarpetaTemporal dir;
        fs::create_directories(dir / "datos");
        const fs::path destino = caso.preparar(dir.ruta());
        cls_Persistencia s(dir / "datos");
        s.mtd_Actualizar_InfoUsuario(perfil_completo());
        EXPECT_EQ(s.save_error(), std::nullopt);
        EXPECT_TRUE(fs::is_symlink(dir / "datos" / "infodata.ovr"));
        EXPECT_EQ(cls_Persistencia(dir / "datos").mtd_Obtener_InfoUsuario(), perfil_completo());
        EXPECT_EQ(cls_Persistencia::mtd_DesBinarizarObejeto(
                      cls_Persistencia::cls_ServicioEncriptacion().mtd_Desencriptar(leer_binario(destino)))
                      .at(kClave),
                  perfil_completo());
        for (const char* carpeta : {"datos", "real"})
            for (const auto& e : fs::directory_iterator(dir / carpeta))
                EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

TEST(Limites, ALoopOfLinksFailsTheSaveWithItsReason) {
    CarpetaTemporal dir;
    fs::create_symlink("b", dir / "infodata.ovr");
    fs::create_symlink("infodata.ovr", dir / "b");
    cls_Persistencia s(dir.ruta());
    s.mtd_Actualizar_InfoUsuario(perfil_nuevo());
    ASSERT_TRUE(s.save_error().has_value());
    EXPECT_NE(s.save_error()->find("ERROR: #991002"), std::string::npos) << *s.save_error();
    EXPECT_NE(s.save_error()->find("symbolic links"), std::string::npos) << *s.save_error();
}

// A writer holds its temporary file locked; a cleaner removes only unlocked ones of the same file.
TEST(Limites, CleaningRemovesOnlyUnlockedTemporariesOfThatFile) {
    CarpetaTemporal dir;
    const fs::path archivo = dir / "infodata.ovr";
    for (const char* n :
         {"infodata.ovr.tmp-aB3dE9", "infodata.ovr.tmp-XXXXXX", "infodata.ovr.tmp-held00",
          "infodata.ovr.tmp-toolong", "infodata.ovr.tmp-a.b.c.", "otro.ovr.tmp-aB3dE9", "infodata.ovr"})
        escribir_texto(dir / n, "x");
    fs::create_directory(dir / "infodata.ovr.tmp-folder");
    const int fd = ::open((dir / "infodata.ovr.tmp-held00").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    auto quitados = save_file::limpiar_temporales(archivo);
    ::close(fd);
    std::sort(quitados.begin(), quitados.end());
    EXPECT_EQ(quitados,
              (std::vector<fs::path>{dir / "infodata.ovr.tmp-XXXXXX", dir / "infodata.ovr.tmp-aB3dE9"}));
    EXPECT_TRUE(fs::exists(dir / "infodata.ovr.tmp-held00"));
    EXPECT_TRUE(fs::exists(dir / "infodata.ovr.tmp-toolong"));
    EXPECT_TRUE(fs::exists(dir / "infodata.ovr.tmp-a.b.c."));
    EXPECT_TRUE(fs::exists(dir / "infodata.ovr.tmp-folder"));
    EXPECT_TRUE(fs::exists(dir / "otro.ovr.tmp-aB3dE9"));
    // Once the writer let go, it is a leftover like any other.
    EXPECT_EQ(save_file::limpiar_temporales(archivo),
              std::vector<fs::path>{dir / "infodata.ovr.tmp-held00"});
}

}  // namespace
