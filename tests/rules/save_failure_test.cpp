// A save that fails is told, not swallowed: the run-wide record the screens read, the stderr line, and
// start-up's own reports (the unreadable profile kept aside, the temporary files of crashed saves).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>

#include "rules_fixture.h"
#include "persistence/cls_Persistencia.h"
#include "rules/save_failure.h"

namespace fs = std::filesystem;

namespace {

class GuardadoFallido : public ReglasTest {
  protected:
    void SetUp() override {
        ReglasTest::SetUp();
        save_report::reset_save_report();
    }
    void TearDown() override {
        if (montado_)
            ::umount2(carpeta_.c_str(), MNT_DETACH);
        save_report::reset_save_report();
        ReglasTest::TearDown();
    }
    // A small file system of its own in the data folder, where the test may fill it or make it
    // read-only; false where mounting is not allowed (not root, no privileges in a container).
    bool montar_tmpfs(const char* opciones) {
        montado_ = ::mount("tmpfs", carpeta_.c_str(), "tmpfs", 0, opciones) == 0;
        return montado_;
    }
    void guardar() { cls_LogicaNegocio::mtd_Actualizar_InfoUsuario(); }
    // One save as the game makes it after a change, with its stderr.
    std::string guardar_y_oir() {
        ::testing::internal::CaptureStderr();
        guardar();
        return ::testing::internal::GetCapturedStderr();
    }
    bool montado_ = false;
};

struct CasoFalla {
    const char* nombre;
    const char* razon;  // the system's reason, as the message must carry it
};

// Each way the disk refuses a save: the failure is recorded with the file and the reason, printed, and
// the in-memory profile is unchanged; the next good save clears it.
TEST_F(GuardadoFallido, IsRecordedPrintedAndClearedByTheNextGoodSave) {
    const CasoFalla casos[] = {
        {"full disk", "No space left on device"},
        {"read-only folder", "Read-only file system"},
        {"the data folder is a file", "Not a directory"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        save_report::reset_save_report();
        const std::string nombre = caso.nombre;
        if (nombre != "the data folder is a file") {
            if (!montar_tmpfs("size=64k")) {
                std::cerr << "(mount not allowed here: the " << nombre << " case is skipped)\n";
                continue;
            }
        }
        cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
        ASSERT_EQ(save_report::save_failure(), std::nullopt);
        const auto antes = cls_LogicaNegocio::mtd_UsuarioActual();
        fs::path lleno = carpeta_ / "relleno";
        if (nombre == "full disk") {
            std::ofstream relleno(lleno, std::ios::binary);
            const std::string bloque(4096, 'x');
            while (relleno.write(bloque.data(), bloque.size())) {
            }
        } else if (nombre == "read-only folder") {
            ASSERT_EQ(::mount("tmpfs", carpeta_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
        } else {
            const fs::path otra = carpeta_ / "plano";
            std::ofstream(otra) << "not a folder";
            servicios_.device().set_persistent_data_path(otra);
        }
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_bolivares += 100;
        const auto cambiado = cls_LogicaNegocio::mtd_UsuarioActual();

        const std::string err = guardar_y_oir();
        ASSERT_TRUE(save_report::save_failure().has_value());
        const std::string& msg = *save_report::save_failure();
        EXPECT_NE(msg.find("ERROR: #991002"), std::string::npos) << msg;
        EXPECT_NE(msg.find("infodata.ovr"), std::string::npos) << msg;
        EXPECT_NE(msg.find(caso.razon), std::string::npos) << msg;
        EXPECT_TRUE(save_report::save_failure_notice_pending());
        EXPECT_EQ(save_report::save_failures_in_run(), 1);
        EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
        EXPECT_NE(err.find(caso.razon), std::string::npos) << err;
        EXPECT_EQ(cls_LogicaNegocio::mtd_UsuarioActual(), cambiado);
        EXPECT_NE(cambiado, antes);

        // Dismissed, the notice goes; the failure stays until a save succeeds, and shows again on the
        // next failure.
        save_report::dismiss_save_failure_notice();
        EXPECT_FALSE(save_report::save_failure_notice_pending());
        EXPECT_TRUE(save_report::save_failure().has_value());
        guardar_y_oir();
        EXPECT_TRUE(save_report::save_failure_notice_pending());
        EXPECT_EQ(save_report::save_failures_in_run(), 2);

        if (nombre == "full disk") {
            fs::remove(lleno);
        } else if (nombre == "read-only folder") {
            ASSERT_EQ(::mount("tmpfs", carpeta_.c_str(), "tmpfs", MS_REMOUNT, "size=64k"), 0);
        } else {
            servicios_.device().set_persistent_data_path(carpeta_);
        }
        EXPECT_EQ(guardar_y_oir(), "");
        EXPECT_EQ(save_report::save_failure(), std::nullopt);
        EXPECT_FALSE(save_report::save_failure_notice_pending());
        EXPECT_EQ(cls_Persistencia(carpeta_).mtd_Obtener_InfoUsuario(), cambiado);
        if (montado_) {
            ASSERT_EQ(::umount2(carpeta_.c_str(), MNT_DETACH), 0);
            montado_ = false;
        }
    }
}

TEST_F(GuardadoFallido, StartUpTellsWhereTheUnreadableProfileWasKept) {
    std::ofstream(archivo(), std::ios::binary) << "this is not a save file!";  // 24 bytes, no valid pad
    ::testing::internal::CaptureStderr();
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string guardado = cls_ControlGeneral::unreadable_profile_kept_as;
    ASSERT_FALSE(guardado.empty());
    EXPECT_TRUE(fs::exists(guardado));
    EXPECT_NE(err.find("could not be read"), std::string::npos) << err;
    EXPECT_NE(err.find("kept as " + guardado), std::string::npos) << err;
    EXPECT_NE(err.find("new profile"), std::string::npos) << err;
}

// Only unlocked leftovers of this save file go; a save in progress holds its temporary file locked.
TEST_F(GuardadoFallido, StartUpRemovesOnlyTheStaleTemporaryFilesOfTheSaveFile) {
    const std::vector<std::string> quedan = {"infodata.ovr.tmp-short", "infodata.ovr.tmp-ABCDEFG",
                                             "otra.ovr.tmp-ABCDEF", "infodata.ovr.unreadable-2026-12-23",
                                             "infodata.ovr.tmp-LOCKED"};
    // (tmp-LOCKED becomes the locked one below.)
    for (const auto& n : quedan) std::ofstream(carpeta_ / n) << "x";
    for (const char* n : {"infodata.ovr.tmp-Ab12Cd", "infodata.ovr.tmp-zzzzzz"})
        std::ofstream(carpeta_ / n) << "half a save";
    // A writer at work: its temporary file is named like a leftover but locked.
    fs::rename(carpeta_ / "infodata.ovr.tmp-LOCKED", carpeta_ / "infodata.ovr.tmp-Wr1ter");
    const int escritor = ::open((carpeta_ / "infodata.ovr.tmp-Wr1ter").c_str(), O_RDONLY);
    ASSERT_GE(escritor, 0);
    ASSERT_EQ(::flock(escritor, LOCK_EX), 0);

    ::testing::internal::CaptureStderr();
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::close(escritor);

    std::vector<std::string> hay;
    for (const auto& e : fs::directory_iterator(carpeta_)) hay.push_back(e.path().filename().string());
    std::sort(hay.begin(), hay.end());
    std::vector<std::string> esperado = {
        "infodata.ovr",           "infodata.ovr.tmp-ABCDEFG",           "infodata.ovr.tmp-Wr1ter",
        "infodata.ovr.tmp-short", "infodata.ovr.unreadable-2026-12-23", "otra.ovr.tmp-ABCDEF"};
    EXPECT_EQ(hay, esperado);
    EXPECT_NE(err.find("removed 2 temporary files"), std::string::npos) << err;
}

}  // namespace

namespace {

// The limit on the save file's size comes from the settings: a file above it is not read, and start-up
// keeps it aside as it does any unreadable one.
TEST_F(GuardadoFallido, StartUpTakesTheSaveFileLimitFromTheSettings) {
    std::ifstream muestra(fs::path(CIRCUITO_SAMPLES_DIR) / "new.ovr", std::ios::binary);
    std::ofstream(archivo(), std::ios::binary) << muestra.rdbuf();
    servicios_.settings().save_file_max_bytes = 4096;  // the sample is 4992 bytes
    ::testing::internal::CaptureStderr();
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("save_file_max_bytes"), std::string::npos) << err;
    EXPECT_NE(err.find("4096"), std::string::npos) << err;
    EXPECT_TRUE(cls_ControlGeneral::unreadable_profile_recovered);
    EXPECT_EQ(cls_LogicaNegocio::mtd_UsuarioActual().prd_id, "device-1234");
}

}  // namespace
