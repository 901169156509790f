/*
 * Exercises loading and saving on real files in a temporary folder, including first runs,
 * unreadable content and failing writes. A save turns the profile into a message and enciphers it,
 * and a load reverses these steps, so a test can break one layer by placing prepared bytes in the
 * folder. cargar and guardar build a new service per call, so a loaded profile comes from disk and
 * not from an earlier call's memory. Low-level reads and writes report through ok, msg and
 * FileError, while the profile save keeps a failed write to itself.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "persistence/cls_Persistencia.h"
#include "persistence/test_profiles.h"

namespace {

using namespace test_profiles;
namespace fs = std::filesystem;

struct Carpeta : ::testing::Test {
    CarpetaTemporal dir;
    fs::path archivo() const { return dir / cls_Persistencia::kNombreArchivo; }
    std::optional<cls_Jugador_InfoUsuario> cargar(
        const std::string& frase = cls_Persistencia::default_pass_phrase()) {
        return cls_Persistencia(dir.ruta(), frase).mtd_Obtener_InfoUsuario();
    }
    void guardar(const cls_Jugador_InfoUsuario& p,
                 const std::string& frase = cls_Persistencia::default_pass_phrase()) {
        cls_Persistencia(dir.ruta(), frase).mtd_Actualizar_InfoUsuario(p);
    }
    // directory_iterator gives no fixed order, which is harmless here because the tests compare
    // with a single name.
    std::vector<fs::path> contenido() const {
        std::vector<fs::path> r;
        for (const auto& e : fs::directory_iterator(dir.ruta())) r.push_back(e.path().filename());
        return r;
    }
};

TEST_F(Carpeta, FirstRunCreatesAnEmptyFileAndReturnsAConstructedProfile) {
    ASSERT_FALSE(fs::exists(archivo()));
    const auto p = cargar();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, cls_Jugador_InfoUsuario{});
    EXPECT_FALSE(p->prd_id.has_value());
    ASSERT_TRUE(fs::exists(archivo()));
    // The first load leaves a file of zero bytes, not a stored profile. The load after it
    // therefore takes the path where the file already exists.
    EXPECT_EQ(fs::file_size(archivo()), 0u);
    // An empty file is still "no profile", not a failure.
    EXPECT_EQ(cargar(), cls_Jugador_InfoUsuario{});
}

TEST_F(Carpeta, FirstRunCreatesAMissingDataFolder) {
    // Neither level exists yet, so one missing folder inside another has to be created.
    const fs::path dentro = dir / "a" / "b";
    const auto p = cls_Persistencia(dentro).mtd_Obtener_InfoUsuario();
    EXPECT_EQ(p, cls_Jugador_InfoUsuario{});
    EXPECT_TRUE(fs::exists(dentro / cls_Persistencia::kNombreArchivo));
}

TEST_F(Carpeta, LoadsTheDotNetSampleFile) {
    fs::copy_file(muestras() / "new.ovr", archivo());
    EXPECT_EQ(cargar(), perfil_nuevo());
}

TEST_F(Carpeta, SavedProfileLoadsBackExactly) {
    const auto completo = perfil_completo();
    guardar(completo);
    EXPECT_EQ(cargar(), completo);
    // The cipher works in blocks of 8 bytes, so a whole file is a multiple of 8 long.
    EXPECT_EQ(fs::file_size(archivo()) % 8, 0u);
    EXPECT_EQ(contenido(), std::vector<fs::path>{cls_Persistencia::kNombreArchivo})
        << "temporary file left behind";
}

TEST_F(Carpeta, AShorterProfileAfterASaveLoadsExactly) {
    guardar(perfil_completo());
    const auto largo = fs::file_size(archivo());
    auto vendido = perfil_completo();
    vendido.prd_VehiculosObtenidos->resize(2);
    vendido.prd_UpgCusComprados->clear();
    vendido.prd_EventosJugados.reset();
    guardar(vendido);
    // The file has to shrink: bytes of the longer save left at its end would become input of the
    // next load.
    EXPECT_LT(fs::file_size(archivo()), largo);
    EXPECT_EQ(cargar(), vendido);
}

TEST_F(Carpeta, AbsentPaidPrizesStayAbsentAndEmptyStaysEmpty) {
    auto p = perfil_nuevo();
    ASSERT_FALSE(p.prd_UltimasExperienciasPagadas.has_value());
    guardar(p);
    EXPECT_FALSE(cargar()->prd_UltimasExperienciasPagadas.has_value());
    p.prd_UltimasExperienciasPagadas.emplace();
    guardar(p);
    const auto leido = cargar();
    ASSERT_TRUE(leido->prd_UltimasExperienciasPagadas.has_value());
    EXPECT_TRUE(leido->prd_UltimasExperienciasPagadas->empty());
}

struct CasoIlegible {
    const char* nombre;
    std::vector<std::uint8_t> bytes;
};

// Every way the file itself can be unreadable sets the read flag and message, and the load throws.
TEST_F(Carpeta, UnreadableFileFailsWithTheReadMessage) {
    const auto bueno = leer_binario(muestras() / "new.ovr");
    auto mas_uno = bueno;
    mas_uno.push_back(0);
    // The first four cases have lengths that are no multiple of 8. The other pass phrase gives a
    // file of valid length, which fails later, at the padding.
    const std::vector<CasoIlegible> casos = {
        {"cut by 1", {bueno.begin(), bueno.end() - 1}},
        {"cut by 3", {bueno.begin(), bueno.end() - 3}},
        {"one byte more", mas_uno},
        {"seven bytes", {bueno.begin(), bueno.begin() + 7}},
        {"another pass phrase", cls_Persistencia::cls_ServicioEncriptacion("otra").mtd_Encriptar(
                                    leer_binario(muestras() / "new.nrbf"))},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        escribir_binario(archivo(), caso.bytes);
        // Both start with values that a failed read must replace, so a call that leaves them alone
        // is caught.
        bool ok = true;
        std::string msg = "unchanged";
        cls_Persistencia servicio(dir.ruta());
        try {
            servicio.mtd_Obtener_DatosArchivo(cls_Persistencia::kNombreArchivo, ok, msg);
            // A wrong phrase passes the pad check about once in 256; then the message must not parse.
            EXPECT_STREQ(caso.nombre, "another pass phrase");
            EXPECT_THROW(cargar(), std::runtime_error);
        } catch (const cls_Persistencia::FileError& e) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(msg, "ERROR: #991001");
            EXPECT_NE(std::string(e.what()).find("ERROR: #991001"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(archivo().string()), std::string::npos) << e.what();
        }
        EXPECT_THROW(cargar(), std::runtime_error);
        EXPECT_EQ(leer_binario(archivo()), caso.bytes) << "a failed load must not touch the file";
    }
}

TEST_F(Carpeta, FilesWrittenUnderAnotherPhraseNeedThatPhrase) {
    const std::string frase = "frase de prueba";
    guardar(perfil_completo(), frase);
    EXPECT_EQ(cargar(frase), perfil_completo());
    EXPECT_THROW(cargar(), std::runtime_error);
}

TEST_F(Carpeta, FlagsAreSetOnSuccessToo) {
    bool ok = false;
    std::string msg = "stale";
    cls_Persistencia s(dir.ruta());
    // The payload need not be a profile: three raw bytes are padded, enciphered and come back as
    // exactly three. ok is false before each call, so success has to set it.
    s.mtd_Actualizar_DatosArchivo({1, 2, 3}, "x.bin", ok, msg);
    EXPECT_TRUE(ok);
    EXPECT_EQ(msg, "");
    ok = false;
    msg = "stale";
    EXPECT_EQ(s.mtd_Obtener_DatosArchivo("x.bin", ok, msg), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(msg, "");
}

TEST_F(Carpeta, MalformedMessagesAndMissingEntriesFailTheLoad) {
    const cls_Persistencia::cls_ServicioEncriptacion cifra;
    auto mensaje = leer_binario(muestras() / "new.nrbf");
    mensaje.resize(3000);
    // These files decipher correctly and fail one step later: a message cut to 3000 of 4991 bytes,
    // a map without the profile key, and four letters. They must not pass for an empty file, which
    // loads as a new profile.
    const std::vector<std::vector<std::uint8_t>> casos = {
        cifra.mtd_Encriptar(mensaje),
        cifra.mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto({})),  // the map without an entry
        cifra.mtd_Encriptar({'h', 'o', 'l', 'a'}),
    };
    for (const auto& bytes : casos) {
        escribir_binario(archivo(), bytes);
        EXPECT_THROW(cargar(), std::runtime_error);
    }
}

// A stored null is a valid state, unlike a missing entry, which throws, and an empty file, which
// gives a constructed profile.
TEST_F(Carpeta, AStoredNullProfileLoadsAsAbsent) {
    const cls_Persistencia::cls_ServicioEncriptacion cifra;
    escribir_binario(archivo(),
                     cifra.mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto(
                         {{cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario, std::nullopt}})));
    EXPECT_EQ(cargar(), std::nullopt);
}

// The data folder cannot hold files: it is a regular file (this fails for every user, root included).
TEST_F(Carpeta, AFailingSaveReportsTheWriteMessageAndDoesNotThrow) {
    escribir_texto(dir / "plano", "not a folder");
    const fs::path carpeta = dir / "plano";
    const auto perfil = perfil_completo();
    const auto copia = perfil;
    // The profile save swallows the error. The low-level call below meets the same obstacle and
    // reports it through the exception and both output arguments.
    EXPECT_NO_THROW(cls_Persistencia(carpeta).mtd_Actualizar_InfoUsuario(perfil));
    EXPECT_EQ(perfil, copia);
    bool ok = true;
    std::string msg;
    cls_Persistencia s(carpeta);
    EXPECT_THROW(s.mtd_Actualizar_DatosArchivo({1, 2, 3}, cls_Persistencia::kNombreArchivo, ok, msg),
                 cls_Persistencia::FileError);
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, "ERROR: #991002");
    EXPECT_EQ(leer_texto(carpeta), "not a folder");
}

// A write that fails half way (here: the file size limit is hit) must leave the old save whole.
TEST_F(Carpeta, AWriteThatFailsHalfWayLeavesTheOldFileIntact) {
    guardar(perfil_nuevo());
    const auto antes = leer_binario(archivo());
    ASSERT_FALSE(antes.empty());

    // By default SIGXFSZ ends the process when a write passes the size limit. With the signal
    // ignored, the write fails with EFBIG and the service can react.
    auto senal_previa = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previo{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previo), 0);
    rlimit limitado = previo;
    // Lowers the soft limit alone; with the hard limit unchanged, the process may raise it again
    // without privileges.
    limitado.rlim_cur = 1000;  // the full profile enciphers to tens of kilobytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limitado), 0);
    bool ok = true;
    std::string msg;
    cls_Persistencia s(dir.ruta());
    // The outcome is stored and checked later, because a fatal assertion here would return while
    // the limit still applies to the whole process.
    bool fallo = false;
    try {
        s.mtd_Actualizar_DatosArchivo(
            cls_Persistencia::mtd_BinarizarObejeto(
                {{cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario, perfil_completo()}}),
            cls_Persistencia::kNombreArchivo, ok, msg);
    } catch (const cls_Persistencia::FileError&) {
        fallo = true;
    }
    cls_Persistencia(dir.ruta())
        .mtd_Actualizar_InfoUsuario(perfil_completo());  // the silent path, same limit
    // Restored before the checks, so that nothing written from here on, such as the test runner's
    // report, meets the 1000-byte limit.
    setrlimit(RLIMIT_FSIZE, &previo);
    std::signal(SIGXFSZ, senal_previa);

    EXPECT_TRUE(fallo);
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, "ERROR: #991002");
    EXPECT_EQ(leer_binario(archivo()), antes);
    EXPECT_EQ(cargar(), perfil_nuevo());
    EXPECT_EQ(contenido(), std::vector<fs::path>{cls_Persistencia::kNombreArchivo})
        << "temporary file left behind";
}

TEST_F(Carpeta, SaveKeepsExactlyOneEntryInTheMap) {
    cls_Persistencia s(dir.ruta());
    // s keeps its map between saves, so the second save has to replace the entry under the same
    // key, not add to it.
    s.mtd_Actualizar_InfoUsuario(perfil_completo());
    s.mtd_Actualizar_InfoUsuario(perfil_nuevo());
    EXPECT_EQ(s.g_dic_EstructuraArchivo.size(), 1u);
    cls_Persistencia lector(dir.ruta());
    EXPECT_EQ(lector.mtd_Obtener_InfoUsuario(), perfil_nuevo());
    EXPECT_EQ(lector.g_dic_EstructuraArchivo.size(), 1u);
}

}  // namespace
