// Files of our writer read by the .NET runtime's own formatter, and the formatter's files read by ours,
// through the C# checker in tests/tools/net_checker (built here, into the build folder, with Mono).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <iostream>
#include <random>

#include "persistence/cls_Persistencia.h"
#include "persistence/test_profiles.h"
#include "persistence/profile_json.h"
#include "tools/run_process.h"

namespace {

using namespace test_profiles;
using run_process::citar;
using run_process::correr;
namespace fs = std::filesystem;
using Dic = cls_Persistencia::tdic_EstructuraArchivo;
// The maps the tests build by hand hold one entry, under this key. Its value is optional, so a
// null profile still has an entry.
constexpr auto kClave = cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario;

// Works because correr goes through a shell, where "command -v" exits 0 only for a name it can
// resolve. The name is not quoted, so pass a plain word.
bool hay(const char* programa) {
    return correr(std::string("command -v ") + programa).estado == 0;
}

// A sibling of the binaries' folder: with /b/bin this gives /b/net_checker.
fs::path carpeta_peer() {
    return fs::path(CIRCUITO_BIN_DIR).parent_path() / "net_checker";
}

// The executable's name is the assembly's, which the save message carries for the game's records.
fs::path ejecutable_peer() {
    return carpeta_peer() / "Assembly-CSharp.exe";
}

// Builds the checker once per build folder; test processes that run in parallel wait on a lock.
std::string construir_peer() {
    // The static runs the lambda once per process and keeps its message for later calls; an empty
    // text means the checker is ready. Other processes are held off by the file lock, not by this
    // static.
    static std::string error = [] {
        fs::create_directories(carpeta_peer());
        // flock belongs to the open descriptor, so the system drops it if this process dies in the
        // middle of a build and the waiting ones go on.
        const int fd = ::open((carpeta_peer() / ".lock").c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            return std::string("cannot lock the checker folder");
        std::string e;
        const fs::path fuente =
            fs::path(CIRCUITO_SOURCE_DIR) / "tests" / "tools" / "net_checker" / "ProfileChecker.cs";
        // Tested while holding the lock, so a process that waited finds the finished executable
        // and does not build again. The existence test must come first: last_write_time throws on
        // a missing file.
        if (!fs::exists(ejecutable_peer()) ||
            fs::last_write_time(ejecutable_peer()) < fs::last_write_time(fuente)) {
            const auto r = correr("mcs -nologo -out:" + citar(ejecutable_peer().string()) + " " +
                                  citar(fuente.string()));
            if (r.estado != 0)
                e = "checker build failed: " + r.error + r.salida;
        }
        ::close(fd);
        return e;
    }();
    return error;
}

class Peer : public ::testing::Test {
  protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can count
    // on a built checker.
    void SetUp() override {
        if (!hay("mono") || !hay("mcs")) {
            std::cerr << "\n*** Mono (mono, mcs) is not installed: the checks against the .NET formatter are "
                         "SKIPPED. Install mono-mcs and mono-runtime to run them. ***\n\n";
            GTEST_SKIP() << "Mono is not installed";
        }
        const std::string e = construir_peer();
        ASSERT_EQ(e, "");
    }

    // The arguments go into the shell line as they are; callers must quote paths with citar.
    run_process::Resultado peer(const std::string& argumentos) {
        return correr("mono " + citar(ejecutable_peer().string()) + " " + argumentos);
    }

    // googletest makes one fixture per test, so the cases of a test share this folder and
    // overwrite each other's files.
    CarpetaTemporal dir;
};

// Car conditions with arbitrary float values, to hold our round-trip digits against .NET's.
cls_Jugador_InfoUsuario perfil_flotantes() {
    auto p = perfil_completo();
    // A fixed seed, and mt19937's sequence is set by the standard, so a failing value comes back
    // on the next run.
    std::mt19937 azar(36);
    for (auto& v : *p.prd_VehiculosObtenidos) {
        float f;
        // Any 32-bit pattern may come up, negative and subnormal values included; infinities and
        // NaN are drawn again.
        do f = std::bit_cast<float>(static_cast<std::uint32_t>(azar()));
        while (!std::isfinite(f));
        v.prd_estado_mantenimiento = f;
    }
    // Exactly 13247 + 13/32. Floats of this size are 1/1024 apart, so seven digits (13247.41)
    // would read back as another value; eight are needed.
    p.prd_Volumen = 13247.40625f;
    return p;
}

struct Caso {
    const char* nombre;
    std::optional<cls_Jugador_InfoUsuario> perfil;
};

std::vector<Caso> casos() {
    auto kits = perfil_nuevo();
    kits.prd_BodyKit_Comprados.emplace();
    // 300 distinct names, then entries 300 to 512 repeat K0 to K212, so the message has many texts
    // equal to earlier ones.
    for (int i = 0; i < 513; ++i) kits.prd_BodyKit_Comprados->push_back("K" + std::to_string(i % 300));
    return {{"new", perfil_nuevo()},        {"full", perfil_completo()},
            {"floats", perfil_flotantes()}, {"constructed", cls_Jugador_InfoUsuario{}},
            {"null", std::nullopt},         {"513 kits", kits}};
}

TEST_F(Peer, ReadsOurFilesAsWePrintThem) {
    for (const auto& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        const fs::path ovr = dir / "ours.ovr";
        // No --key is given to the checker below, so both sides use their default phrase.
        escribir_binario(ovr, cls_Persistencia::cls_ServicioEncriptacion().mtd_Encriptar(
                                  cls_Persistencia::mtd_BinarizarObejeto(Dic{{kClave, caso.perfil}})));
        const auto r = peer("read " + citar(ovr.string()));
        ASSERT_EQ(r.estado, 0) << r.error;
        EXPECT_EQ(r.salida, save_file::perfil_a_json(caso.perfil));
    }
}

TEST_F(Peer, OurWriterMatchesTheFormatterByteForByte) {
    for (const auto& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        const std::string json = save_file::perfil_a_json(caso.perfil);
        escribir_texto(dir / "in.json", json);
        // --intern makes .NET reference repeated texts; the byte comparison depends on it.
        const auto r =
            peer("fromjson " + citar((dir / "in.json").string()) + " " + citar((dir / "net.ovr").string()) +
                 " " + citar((dir / "net.nrbf").string()) + " --intern");
        ASSERT_EQ(r.estado, 0) << r.error;
        // Compares the plain messages, so a mismatch points at the serializer and not at the
        // cipher.
        EXPECT_EQ(cls_Persistencia::mtd_BinarizarObejeto(Dic{{kClave, caso.perfil}}),
                  leer_binario(dir / "net.nrbf"));
    }
}

// Without interning, .NET writes every text again instead of referencing it: a different but equally
// valid message, which our reader must take.
TEST_F(Peer, WeReadTheFormattersFiles) {
    for (const auto& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        const std::string json = save_file::perfil_a_json(caso.perfil);
        escribir_texto(dir / "in.json", json);
        for (const char* opcion : {"", "--intern"}) {
            const auto r = peer("fromjson " + citar((dir / "in.json").string()) + " " +
                                citar((dir / "infodata.ovr").string()) + " " + opcion);
            ASSERT_EQ(r.estado, 0) << r.error;
            EXPECT_EQ(save_file::perfil_a_json(cls_Persistencia(dir.ruta()).mtd_Obtener_InfoUsuario()),
                      json);
        }
    }
}

TEST_F(Peer, PassPhrasesAgree) {
    escribir_texto(dir / "in.json", save_file::perfil_a_json(perfil_completo()));
    ASSERT_EQ(peer("fromjson " + citar((dir / "in.json").string()) + " " +
                   citar((dir / "infodata.ovr").string()) + " --key 'frase de prueba'")
                  .estado,
              0);
    EXPECT_EQ(cls_Persistencia(dir.ruta(), "frase de prueba").mtd_Obtener_InfoUsuario(), perfil_completo());
    EXPECT_THROW(cls_Persistencia(dir.ruta()).mtd_Obtener_InfoUsuario(), std::runtime_error);

    // Now the other direction: our writer replaces the checker's file under a second phrase, and
    // the reads below see only this one.
    cls_Persistencia(dir.ruta(), "otra").mtd_Actualizar_InfoUsuario(perfil_nuevo());
    const auto r = peer("read " + citar((dir / "infodata.ovr").string()) + " --key otra");
    ASSERT_EQ(r.estado, 0) << r.error;
    // Held against a stored sample, so our own JSON printer is not part of this check.
    EXPECT_EQ(r.salida, leer_texto(muestras() / "new.json"));
    EXPECT_NE(peer("read " + citar((dir / "infodata.ovr").string())).estado, 0);
}

}  // namespace
