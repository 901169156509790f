/*
 * Runs the circuito-save program as a child process and compares its exit status, output and error
 * text, and the files it leaves, with sample files. The samples come in sets sharing a stem: .ovr
 * is the encrypted save, .nrbf the plain message inside it and .json the readable form, so one
 * format can be checked against another. Output goes to a temporary folder made for each test or
 * loop round. Status 0 means done, 1 a wrong command line and 2 an input or target the tool cannot
 * use.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "persistence/cls_Persistencia.h"
#include "persistence/test_profiles.h"
#include "persistence/profile_json.h"
#include "tools/run_process.h"

namespace {

using namespace test_profiles;
using run_process::citar;
using run_process::correr;
namespace fs = std::filesystem;

// The path is quoted because the result is the start of a shell command line to which the tests
// append arguments.
std::string herramienta() {
    return citar(std::string(CIRCUITO_BIN_DIR) + "/circuito-save");
}

// Looks in the sample folder itself, not below it. The order of the result is unspecified, so
// callers must not depend on it; extension includes the dot.
std::vector<fs::path> muestras_con(const std::string& extension) {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(muestras()))
        if (e.path().extension() == extension)
            r.push_back(e.path());
    return r;
}

TEST(CircuitoSave, DumpPrintsEverySampleFileExactly) {
    const auto archivos = muestras_con(".ovr");
    // Without this a missing set of samples would leave the loop empty and the test would pass
    // having compared nothing.
    ASSERT_GE(archivos.size(), 2u);
    for (const auto& ovr : archivos) {
        SCOPED_TRACE(ovr.string());
        const auto r = correr(herramienta() + " dump " + citar(ovr.string()));
        EXPECT_EQ(r.estado, 0) << r.error;
        // replace_extension changes the path it is called on, so it works on a copy: new.ovr is
        // compared with new.json beside it.
        EXPECT_EQ(r.salida, leer_texto(fs::path(ovr).replace_extension(".json")));
    }
    // The plain messages too, through the same reader.
    for (const auto& nrbf : muestras_con(".nrbf")) {
        SCOPED_TRACE(nrbf.string());
        // These files are not encrypted, so the test calls the reader directly instead of the tool
        // and takes the first entry of the decoded dictionary as the profile.
        const auto dic = cls_Persistencia::mtd_DesBinarizarObejeto(leer_binario(nrbf));
        EXPECT_EQ(save_file::perfil_a_json(dic.begin()->second),
                  leer_texto(fs::path(nrbf).replace_extension(".json")));
    }
}

// Goes round dump, write and dump again for each save and demands the same JSON text and the same
// bytes. Comparing texts alone would miss a difference in the file that the reader ignores.
TEST(CircuitoSave, DumpWriteDumpIsIdentical) {
    CarpetaTemporal dir;
    // The full profile exists in code, not as a sample, so the tool first has to make a save from
    // its JSON.
    escribir_texto(dir / "full.json", save_file::perfil_a_json(perfil_completo()));
    std::vector<fs::path> entradas = muestras_con(".ovr");
    // The full profile goes in as JSON, the samples as files.
    ASSERT_EQ(correr(herramienta() + " write " + citar((dir / "full.json").string()) + " " +
                     citar((dir / "full.ovr").string()))
                  .estado,
              0);
    entradas.push_back(dir / "full.ovr");
    for (const auto& ovr : entradas) {
        SCOPED_TRACE(ovr.string());
        const auto primero = correr(herramienta() + " dump " + citar(ovr.string()));
        ASSERT_EQ(primero.estado, 0) << primero.error;
        // a.json and b.ovr are reused in each round, so from the second round on write also
        // replaces an earlier save.
        escribir_texto(dir / "a.json", primero.salida);
        const auto w = correr(herramienta() + " write " + citar((dir / "a.json").string()) + " " +
                              citar((dir / "b.ovr").string()));
        ASSERT_EQ(w.estado, 0) << w.error;
        const auto segundo = correr(herramienta() + " dump " + citar((dir / "b.ovr").string()));
        EXPECT_EQ(segundo.salida, primero.salida);
        // The writer is byte-exact with the .NET formatter for profiles whose texts are shared by value.
        EXPECT_EQ(leer_binario(dir / "b.ovr"), leer_binario(ovr));
    }
}

// Decrypts without decoding: the output file must equal the sample's plain message byte for byte.
TEST(CircuitoSave, PlainGivesTheRawMessage) {
    CarpetaTemporal dir;
    const auto r = correr(herramienta() + " plain " + citar((muestras() / "new.ovr").string()) + " " +
                          citar((dir / "new.nrbf").string()));
    ASSERT_EQ(r.estado, 0) << r.error;
    EXPECT_EQ(leer_binario(dir / "new.nrbf"), leer_binario(muestras() / "new.nrbf"));
}

TEST(CircuitoSave, PassPhraseOption) {
    CarpetaTemporal dir;
    const std::string json = (muestras() / "new.json").string();
    const std::string ovr = (dir / "x.ovr").string();
    ASSERT_EQ(
        correr(herramienta() + " --pass-phrase 'otra frase' write " + citar(json) + " " + citar(ovr)).estado,
        0);
    // The option stands after the arguments here and before the verb above; both places must work.
    const auto bien = correr(herramienta() + " dump " + citar(ovr) + " --pass-phrase 'otra frase'");
    EXPECT_EQ(bien.estado, 0) << bien.error;
    EXPECT_EQ(bien.salida, leer_texto(json));
    // Without the option the tool falls back on its default phrase, which cannot open this save.
    EXPECT_EQ(correr(herramienta() + " dump " + citar(ovr)).estado, 2);
}

// Each input breaks at a different stage, and the expected words show which stage refused it.
TEST(CircuitoSave, UnreadableInputExitsWithTwoAndSaysWhy) {
    CarpetaTemporal dir;
    auto corto = leer_binario(muestras() / "new.ovr");
    // One byte less leaves a length that is no multiple of 8, which is refused as such.
    corto.pop_back();
    escribir_binario(dir / "corto.ovr", corto);
    // The message is cut first and encrypted afterwards, so decryption succeeds and the failure
    // comes from the message reader.
    auto mensaje_roto = leer_binario(muestras() / "new.nrbf");
    mensaje_roto.resize(1000);
    escribir_binario(dir / "roto.ovr",
                     cls_Persistencia::cls_ServicioEncriptacion().mtd_Encriptar(mensaje_roto));
    std::string malo = leer_texto(muestras() / "new.json");
    // Puts a text where a number belongs; 5 is the length of 80000. The error must name the field.
    malo.replace(malo.find("80000"), 5, "\"mucho\"");
    escribir_texto(dir / "malo.json", malo);
    // An ordinary file, used below as if it were a folder, so that creating y.ovr under it fails.
    escribir_texto(dir / "plano", "");
    const std::pair<std::string, std::string> casos[] = {
        {"dump " + citar((dir / "no-existe.ovr").string()), "no-existe.ovr"},
        {"dump " + citar((dir / "corto.ovr").string()), "multiple of 8"},
        {"dump " + citar((dir / "roto.ovr").string()), "malformed"},
        {"dump " + citar((muestras() / "new.ovr").string()) + " --pass-phrase x", "pad"},
        {"write " + citar((dir / "malo.json").string()) + " " + citar((dir / "y.ovr").string()),
         "prd_bolivares"},
        {"write " + citar((muestras() / "new.json").string()) + " " +
             citar((dir / "plano" / "y.ovr").string()),
         "y.ovr"},
        {"plain " + citar((dir / "corto.ovr").string()) + " " + citar((dir / "z").string()), "multiple of 8"},
    };
    for (const auto& [argumentos, dice] : casos) {
        SCOPED_TRACE(argumentos);
        const auto r = correr(herramienta() + " " + argumentos);
        EXPECT_EQ(r.estado, 2);
        // On failure nothing may reach standard output, so a caller that redirects it does not get
        // half a dump.
        EXPECT_EQ(r.salida, "");
        EXPECT_NE(r.error.find(dice), std::string::npos) << r.error;
    }
    // The refused write and plain commands must not leave an output file either.
    EXPECT_FALSE(fs::exists(dir / "y.ovr"));
    EXPECT_FALSE(fs::exists(dir / "z"));
}

TEST(CircuitoSave, WriteReplacesAnExistingFileWithoutLeftovers) {
    CarpetaTemporal dir;
    // The old content is not a readable save, so this also shows that write does not need to
    // decode what it replaces.
    escribir_texto(dir / "infodata.ovr", "old content that is not a save");
    const auto r = correr(herramienta() + " write " + citar((muestras() / "empty-lists.json").string()) +
                          " " + citar((dir / "infodata.ovr").string()));
    ASSERT_EQ(r.estado, 0) << r.error;
    EXPECT_EQ(leer_binario(dir / "infodata.ovr"), leer_binario(muestras() / "empty-lists.ovr"));
    std::vector<fs::path> nombres;
    for (const auto& e : fs::directory_iterator(dir.ruta())) nombres.push_back(e.path().filename());
    // Compares the whole folder listing, so a forgotten temporary file under whatever name fails
    // the test.
    EXPECT_EQ(nombres, std::vector<fs::path>{"infodata.ovr"});
}

// Inputs that would once have been read without end, or whole before being refused.
TEST(CircuitoSave, RefusesHostileInputsNamingTheLimit) {
    CarpetaTemporal dir;
    const fs::path grande = dir / "grande.ovr";
    escribir_binario(grande, leer_binario(muestras() / "new.ovr"));
    // Extends the file to 200 MiB (200 << 20 bytes) without writing them; on file systems with
    // sparse files this takes hardly any disk space.
    ASSERT_EQ(::truncate(grande.c_str(), 200 << 20), 0);
    const fs::path hondo = dir / "hondo.json";
    // 300000 nested arrays could exhaust the stack of a recursive parser; the tool has to stop at
    // its depth limit of 32.
    escribir_texto(hondo, std::string(300000, '[') + std::string(300000, ']'));
    // /dev/zero has no end and no useful size to ask for beforehand, so the limit has to act while
    // reading. 16777216 bytes are 16 MiB.
    const std::pair<std::string, std::string> casos[] = {
        {"dump " + citar(grande.string()), "--max-file-bytes"},
        {"dump /dev/zero", "more than 16777216"},
        {"write /dev/zero " + citar((dir / "y.ovr").string()), "the JSON limit"},
        {"write " + citar(hondo.string()) + " " + citar((dir / "y.ovr").string()), "nested deeper than 32"},
        {"--max-file-bytes 4000 dump " + citar((muestras() / "new.ovr").string()), "4000"},
    };
    for (const auto& [argumentos, dice] : casos) {
        SCOPED_TRACE(argumentos);
        const auto r = correr(herramienta() + " " + argumentos);
        EXPECT_EQ(r.estado, 2) << r.error;
        EXPECT_NE(r.error.find(dice), std::string::npos) << r.error;
    }
    EXPECT_FALSE(fs::exists(dir / "y.ovr"));
    // The counterpart of the 4000 case: the same sample passes with 4992, so the option's value
    // decides and not its mere presence.
    EXPECT_EQ(
        correr(herramienta() + " --max-file-bytes 4992 dump " + citar((muestras() / "new.ovr").string()))
            .estado,
        0);
}

// The tool names the field a hand-edited JSON gets wrong, and writes nothing.
TEST(CircuitoSave, WriteRefusesATypoADuplicateAndAMissingKey) {
    CarpetaTemporal dir;
    const std::string json = leer_texto(muestras() / "new.json");
    // Three copies of a valid JSON, each with one mistake. The typo and the missing key rely on
    // the exact text of the sample: if it is not found, replace() or erase() throws on npos.
    std::string errata = json, doble = json, falta = json;
    errata.replace(errata.find("\"prd_bolivares\""), 15, "\"prd_bolivare\"");
    // Inserts a second prd_bolivares right after the opening brace, ahead of the original one.
    doble.replace(doble.find("{") + 1, 0, "\n  \"prd_bolivares\": 5,");
    falta.erase(falta.find("  \"prd_experiencia\": 0,\n"), 25);
    const std::pair<std::string, std::string> casos[] = {
        {errata, "prd_bolivare: unknown key (did you mean prd_bolivares?)"},
        {doble, "prd_bolivares: the key is given twice"},
        {falta, "prd_experiencia: missing key"},
    };
    // The target starts with a different profile from the one in the JSON, so a write that went
    // through by mistake would change its bytes.
    escribir_binario(dir / "infodata.ovr", leer_binario(muestras() / "empty-lists.ovr"));
    for (const auto& [texto, dice] : casos) {
        SCOPED_TRACE(dice);
        escribir_texto(dir / "in.json", texto);
        const auto r = correr(herramienta() + " write " + citar((dir / "in.json").string()) + " " +
                              citar((dir / "infodata.ovr").string()));
        EXPECT_EQ(r.estado, 2);
        EXPECT_NE(r.error.find(dice), std::string::npos) << r.error;
        EXPECT_EQ(leer_binario(dir / "infodata.ovr"), leer_binario(muestras() / "empty-lists.ovr"));
    }
}

TEST(CircuitoSave, WriteThroughASymbolicLinkKeepsTheLink) {
    CarpetaTemporal dir;
    fs::create_directories(dir / "real");
    escribir_binario(dir / "real" / "perfil.ovr", leer_binario(muestras() / "new.ovr"));
    // The link's target is relative and is resolved from the folder of the link, not from the
    // test's working folder.
    fs::create_symlink("real/perfil.ovr", dir / "infodata.ovr");
    const auto r = correr(herramienta() + " write " + citar((muestras() / "empty-lists.json").string()) +
                          " " + citar((dir / "infodata.ovr").string()));
    ASSERT_EQ(r.estado, 0) << r.error;
    // Renaming a new file onto the link's own name would turn it into an ordinary file and leave
    // real/perfil.ovr with the old profile; the two checks together rule that out.
    EXPECT_TRUE(fs::is_symlink(dir / "infodata.ovr"));
    EXPECT_EQ(leer_binario(dir / "real" / "perfil.ovr"), leer_binario(muestras() / "empty-lists.ovr"));
}

// clean, and write before it replaces the file, remove what crashed saves left; a writer's locked
// temporary file stays.
TEST(CircuitoSave, CleanAndWriteRemoveStaleTemporaryFiles) {
    for (const char* verbo : {"clean", "write"}) {
        SCOPED_TRACE(verbo);
        CarpetaTemporal dir;
        escribir_binario(dir / "infodata.ovr", leer_binario(muestras() / "new.ovr"));
        // Three leftovers: a stale one of this save, one whose lock is held, and one that belongs
        // to another save and so is none of the tool's business.
        for (const char* n : {"infodata.ovr.tmp-a1B2c3", "infodata.ovr.tmp-held00", "otro.ovr.tmp-a1B2c3"})
            escribir_texto(dir / n, "half a save");
        // flock belongs to the open file, so the lock lasts until close(fd). It must stay open
        // while the tool runs, or the file would count as stale; read-only access is enough to
        // take it.
        const int fd = ::open((dir / "infodata.ovr.tmp-held00").c_str(), O_RDONLY);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        const std::string destino = citar((dir / "infodata.ovr").string());
        const auto r = correr(herramienta() + " " +
                              (std::string(verbo) == "clean"
                                   ? "clean " + destino
                                   : "write " + citar((muestras() / "new.json").string()) + " " + destino));
        ::close(fd);
        EXPECT_EQ(r.estado, 0) << r.error;
        EXPECT_NE(r.error.find("removed " + (dir / "infodata.ovr.tmp-a1B2c3").string()), std::string::npos)
            << r.error;
        EXPECT_FALSE(fs::exists(dir / "infodata.ovr.tmp-a1B2c3"));
        EXPECT_TRUE(fs::exists(dir / "infodata.ovr.tmp-held00"));
        EXPECT_TRUE(fs::exists(dir / "otro.ovr.tmp-a1B2c3"));
        // Holds for both verbs: clean leaves the save alone, and write stores new.json, whose save
        // has the same bytes as before.
        EXPECT_EQ(leer_binario(dir / "infodata.ovr"), leer_binario(muestras() / "new.ovr"));
    }
}

TEST(CircuitoSave, HelpAndUsage) {
    const auto ayuda = correr(herramienta() + " --help");
    EXPECT_EQ(ayuda.estado, 0);
    for (const char* texto : {"players", "infodata.ovr", "~/.local/share/circuito", "$XDG_DATA_HOME/circuito",
                              "dump", "write", "plain", "clean", "--pass-phrase", "--max-file-bytes", "back"})
        EXPECT_NE(ayuda.salida.find(texto), std::string::npos) << texto;
    // No verb, too few or too many arguments, an unknown verb, an option without its value and a
    // negative limit. These give 1, which keeps a mistyped command apart from an unusable file,
    // which gives 2.
    for (const char* malo : {"", "dump", "write a", "frobnicate x", "dump a b c", "--pass-phrase",
                             "--max-file-bytes", "--max-file-bytes -1 dump a"}) {
        SCOPED_TRACE(malo);
        const auto r = correr(herramienta() + " " + malo);
        EXPECT_EQ(r.estado, 1);
        EXPECT_FALSE(r.error.empty());
    }
}

}  // namespace
