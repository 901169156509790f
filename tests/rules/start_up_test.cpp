/*
 * Checks what start-up does with the player's profile in each state the save file can be in:
 * absent, empty, good, old, unreadable or stuck in a locked folder. The tests set up the data
 * folder, the device or the settings, call mtd_Inicio_CargaInfoUsuario, then compare the profile
 * in memory with the one a separate cls_Persistencia reads back from infodata.ovr. That call takes
 * its input from disk and device, so whatever it should see has to be in place before it runs.
 * Results land in run-wide globals, which the fixture resets between tests; a test that loops over
 * cases has to reset them itself.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "rules_fixture.h"
#include "persistence/cls_Persistencia.h"

namespace fs = std::filesystem;
using cls_GeneralDataModel::cls_Jugador_InfoUsuario;

namespace {

// Sets or clears the file system's immutable flag of a folder; false where that is not possible.
bool poner_inmutable(const fs::path& carpeta, bool inmutable) {
    // The ioctl calls need a descriptor of the folder itself; O_DIRECTORY makes the open fail if
    // the path is anything else.
    const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    int banderas = 0;
    // The current flags are read first because FS_IOC_SETFLAGS replaces the whole set. A file
    // system without such flags fails here, and the function then returns false without writing
    // anything.
    bool hecho = ::ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0;
    if (hecho) {
        // Only the immutable bit changes; the folder's other flags go back as they were read.
        // Setting or clearing this bit takes a privilege ordinary users lack, so for them the
        // second ioctl fails and the result is false.
        banderas = inmutable ? (banderas | FS_IMMUTABLE_FL) : (banderas & ~FS_IMMUTABLE_FL);
        hecho = ::ioctl(fd, FS_IOC_SETFLAGS, &banderas) == 0;
    }
    ::close(fd);
    return hecho;
}

// Fixture for the start-up tests: ReglasTest's services and fresh folder, plus raw byte access to
// files and the expected values of a new profile.
class Inicio : public ReglasTest {
  protected:
    // Replaces any earlier content. Binary mode keeps the bytes exact, and the stream closes on
    // return, so start-up finds the file complete.
    void escribir(const fs::path& ruta, const std::string& bytes) {
        std::ofstream f(ruta, std::ios::binary);
        f << bytes;
    }
    // A file that cannot be opened gives an empty string, so a missing copy shows up as a failed
    // comparison with the expected bytes.
    static std::string leer(const fs::path& ruta) {
        std::ifstream f(ruta, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // Reads the disk through a new object, so nothing held in memory can hide a save that was not
    // made. An absent profile becomes a default one, which fails the comparison instead of
    // dereferencing an empty optional. It passes no pass phrase, so it does not suit a test that
    // changes the phrase in the settings.
    cls_Jugador_InfoUsuario guardado() const {
        return cls_Persistencia(carpeta_).mtd_Obtener_InfoUsuario().value_or(cls_Jugador_InfoUsuario{});
    }
    // Leaves out the paid experiences, the rating answer, the prize date and the new-features
    // notice, since a reset old profile keeps those. That lets the first-run and the reset tests
    // share it.
    static void esperar_perfil_nuevo(const cls_Jugador_InfoUsuario& p, const std::string& id) {
        using namespace circuito_settings;
        EXPECT_EQ(p.prd_id, id);
        EXPECT_EQ(p.prd_email, "--not user--");
        EXPECT_EQ(p.prd_nombre, "--not user--");
        EXPECT_EQ(p.prd_bolivares, 80000);
        EXPECT_EQ(p.prd_experiencia, 0);
        EXPECT_EQ(p.prd_nivel_actual, 1);
        EXPECT_EQ(p.prd_CodCarroSeleccionado, "");
        // The lists are optional, and an absent one does not equal an empty vector, so these lines
        // also require the lists to be present.
        EXPECT_EQ(p.prd_BodyKit_Comprados, std::vector<std::string>{});
        EXPECT_EQ(p.prd_VehiculosObtenidos,
                  std::vector<cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos>{});
        EXPECT_EQ(p.prd_EventosJugados, std::vector<cls_GeneralDataModel::cls_Jugador_EventosJugados>{});
        EXPECT_EQ(p.prd_UpgCusComprados,
                  std::vector<cls_GeneralDataModel::cls_Jugador_UpgradesCustomizes_Comprados>{});
        EXPECT_EQ(p.prd_SetResolution, enum_ResolucionPantalla::_1280x720);
        EXPECT_EQ(p.prd_Volumen, 1.0f);
        EXPECT_EQ(p.prd_TipoControl, enum_TipoControl::ACELEROMETRO);
        EXPECT_EQ(p.prd_Idioma, enum_Idioma::INGLES);
        EXPECT_EQ(p.prd_Velocimetro, enum_TipoVelocidad::MPH);
        EXPECT_EQ(p.prd_Sombras_CarRbt_Activadas, 1);
        EXPECT_EQ(p.prd_CarrerasJugadas, 0);
    }
    std::vector<fs::path> guardados_ilegibles() const {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(carpeta_)) {
            // rfind with position 0 matches only at the start of the name:
            // "infodata.ovr.unreadable-2026-12-23-2" counts, "infodata.ovr" does not.
            if (e.path().filename().string().rfind("infodata.ovr.unreadable-", 0) == 0) {
                v.push_back(e.path());
            }
        }
        // Directory iteration has no set order; sorting makes the result repeatable.
        std::sort(v.begin(), v.end());
        return v;
    }
};

}  // namespace

TEST_F(Inicio, FirstRunMakesAndSavesTheNewProfile) {
    // A volume other than the new profile's 1.0 lets the later check prove that start-up applied
    // the profile's value to the audio service.
    servicios_.audio().set_master_volume(0.3f);
    ASSERT_FALSE(fs::exists(archivo()));
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    const auto& p = cls_LogicaNegocio::mtd_UsuarioActual();
    esperar_perfil_nuevo(p, "device-1234");
    EXPECT_FALSE(p.prd_UltimasExperienciasPagadas.has_value());
    EXPECT_EQ(p.prd_CalificoApp, "");
    ASSERT_TRUE(fs::exists(archivo()));
    EXPECT_EQ(guardado(), p);
    EXPECT_EQ(servicios_.audio().master_volume(), 1.0f);
    // A missing file is an ordinary first run, not a recovery.
    EXPECT_FALSE(cls_ControlGeneral::unreadable_profile_recovered);
    using M = cls_LogicaNegocio::enum_TipoMarcaNeumatico;
    const std::map<M, std::string> marcas = {
        {M::Tire_Mark, "Material/MarcasDeNeumaticos/Tire Mark"},
        {M::Tire_Mud, "Material/MarcasDeNeumaticos/Tire Mud"},
        {M::Tire_Dirt, "Material/MarcasDeNeumaticos/Tire Dirt"},
        {M::Tire_Ice, "Material/MarcasDeNeumaticos/Tire Ice"},
    };
    // Comparing whole maps catches an extra entry as well as a missing or wrong one.
    EXPECT_EQ(cls_LogicaNegocio::g_TipoMarcaNeumatico, marcas);
}

TEST_F(Inicio, DeviceWithoutIdentifierGetsZero) {
    // This text stands for a device that has no identifier; the profile must get "0" instead of
    // the text itself, in memory and on disk.
    servicios_.device().set_unique_identifier("n/a");
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    EXPECT_EQ(cls_LogicaNegocio::mtd_UsuarioActual().prd_id, "0");
    EXPECT_EQ(guardado().prd_id, "0");
}

TEST_F(Inicio, EmptyFileStartsANewProfile) {
    // A file of zero bytes must end like a first run, with the new profile written over it.
    escribir(archivo(), "");
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    esperar_perfil_nuevo(cls_LogicaNegocio::mtd_UsuarioActual(), "device-1234");
    EXPECT_EQ(guardado(), cls_LogicaNegocio::mtd_UsuarioActual());
}

TEST_F(Inicio, StoredProfileIsUsedAsItIsAndReloadedOnReentry) {
    auto p = perfil_nuevo();
    // Differs from the fixture's device-1234, so the test fails if start-up puts the device's
    // identifier over a stored one.
    p.prd_id = "other-device";
    p.prd_bolivares = 12345;
    p.prd_experiencia = 7;
    p.prd_Volumen = 0.25f;
    p.prd_Velocimetro = circuito_settings::enum_TipoVelocidad::KPH;
    cls_Persistencia(carpeta_).mtd_Actualizar_InfoUsuario(p);
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    EXPECT_EQ(cls_LogicaNegocio::mtd_UsuarioActual(), p);
    EXPECT_EQ(servicios_.audio().master_volume(), 0.25f);

    // Entering the main screen again reads the file, not the memory.
    p.prd_bolivares = 99;
    cls_Persistencia(carpeta_).mtd_Actualizar_InfoUsuario(p);
    // File, memory and first load now hold 99, 5 and 12345, so the balance found afterwards tells
    // which source was used.
    cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_bolivares = 5;
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    EXPECT_EQ(cls_LogicaNegocio::mtd_UsuarioActual().prd_bolivares, 99);
    // The second start-up must leave the map at its four entries.
    EXPECT_EQ(cls_LogicaNegocio::g_TipoMarcaNeumatico.size(), 4u);
}

TEST_F(Inicio, StoredProfileWithAbsentListsGetsThemEmptyAndSaved) {
    auto p = perfil_nuevo();
    p.prd_id = "other-device";
    p.prd_bolivares = 4321;
    p.prd_VehiculosObtenidos.reset();
    p.prd_EventosJugados.reset();
    p.prd_UpgCusComprados.reset();
    p.prd_BodyKit_Comprados.reset();
    p.prd_UltimasExperienciasPagadas.reset();
    cls_Persistencia(carpeta_).mtd_Actualizar_InfoUsuario(p);
    // Makes sure an absent list is stored as absent; if saving turned it into an empty one, the
    // rest of the test would prove nothing.
    ASSERT_FALSE(guardado().prd_EventosJugados.has_value());

    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    const cls_Jugador_InfoUsuario en_archivo = guardado();
    // The same checks run on the memory and on the file, since filling the lists without saving
    // them would pass on memory alone.
    const cls_Jugador_InfoUsuario* perfiles[] = {&cls_LogicaNegocio::mtd_UsuarioActual(), &en_archivo};
    for (const cls_Jugador_InfoUsuario* perfil : perfiles) {
        EXPECT_EQ(perfil->prd_VehiculosObtenidos, std::make_optional(std::vector<cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos>{}));
        EXPECT_EQ(perfil->prd_EventosJugados, std::make_optional(std::vector<cls_GeneralDataModel::cls_Jugador_EventosJugados>{}));
        EXPECT_TRUE(perfil->prd_UpgCusComprados.has_value() && perfil->prd_UpgCusComprados->empty());
        EXPECT_TRUE(perfil->prd_BodyKit_Comprados.has_value() && perfil->prd_BodyKit_Comprados->empty());
        // This list is not among those start-up fills in: absent before, it stays absent.
        EXPECT_FALSE(perfil->prd_UltimasExperienciasPagadas.has_value());
        EXPECT_EQ(perfil->prd_bolivares, 4321);
        EXPECT_EQ(perfil->prd_id, "other-device");
    }
}

TEST_F(Inicio, OldProfileWithoutIdentifierIsResetKeepingPrizesAndNotices) {
    // prd_id is left unset, which is what marks the profile as old. The 500000 balance and the one
    // vehicle must disappear in the reset; the prize and notice fields must survive it.
    cls_Jugador_InfoUsuario viejo;
    viejo.prd_bolivares = 500000;
    viejo.prd_experiencia = 30;
    viejo.prd_UltimasExperienciasPagadas = std::vector<std::string>{"2", "25"};
    viejo.prd_CalificoApp = "SI";
    viejo.prd_UltimaFechaPremioEntregado = "01-12-2026";
    viejo.prd_AvisarNuevasCaracteristicas = "NO";
    viejo.prd_VehiculosObtenidos = std::vector<cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos>(1);
    cls_Persistencia(carpeta_).mtd_Actualizar_InfoUsuario(viejo);

    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    const auto& p = cls_LogicaNegocio::mtd_UsuarioActual();
    esperar_perfil_nuevo(p, "device-1234");
    EXPECT_EQ(p.prd_UltimasExperienciasPagadas, (std::vector<std::string>{"2", "25"}));
    EXPECT_EQ(p.prd_CalificoApp, "SI");
    EXPECT_EQ(p.prd_UltimaFechaPremioEntregado, "01-12-2026");
    EXPECT_EQ(p.prd_AvisarNuevasCaracteristicas, "NO");
    EXPECT_EQ(guardado(), p);
    // The old file could be read, so the reset must not count as a recovery or leave a copy aside.
    EXPECT_FALSE(cls_ControlGeneral::unreadable_profile_recovered);
    EXPECT_TRUE(guardados_ilegibles().empty());
}

// A file that exists but cannot be read is the player's progress: it is kept beside the new file
// under a dated name, and the run starts from a new, saved profile.
TEST_F(Inicio, UnreadableFileIsKeptAsideAndANewProfileSaved) {
    // Makes a well-formed save under another pass phrase in a subfolder, which is removed again so
    // that only its bytes reach the test.
    auto perfil_con_otra_frase = [&] {
        const fs::path otra = carpeta_ / "otra";
        fs::create_directories(otra);
        auto p = perfil_nuevo();
        p.prd_bolivares = 777;
        cls_Persistencia(otra, "another pass phrase").mtd_Actualizar_InfoUsuario(p);
        std::string bytes = leer(otra / "infodata.ovr");
        fs::remove_all(otra);
        return bytes;
    };
    struct Caso {
        const char* nombre;
        std::string bytes;
    };
    // The 64 bytes divide evenly into 16-byte blocks; the 13 characters do not.
    const Caso casos[] = {
        {"garbage of a whole number of blocks", std::string(64, '\x5a')},
        {"length that is no whole number of blocks", "0123456789abc"},
        {"one stray byte", "\x01"},
        {"enciphered with another pass phrase", perfil_con_otra_frase()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A copy kept by the previous case would take the dated name, push this one to a numbered
        // name and break the count of one below.
        for (const auto& f : fs::directory_iterator(carpeta_)) {
            fs::remove_all(f.path());
        }
        // Without this the recovery flag could still be true from the case before.
        cls_ControlGeneral::reset_to_start_values();
        escribir(archivo(), c.bytes);

        cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
        esperar_perfil_nuevo(cls_LogicaNegocio::mtd_UsuarioActual(), "device-1234");
        EXPECT_EQ(guardado(), cls_LogicaNegocio::mtd_UsuarioActual());
        EXPECT_TRUE(cls_ControlGeneral::unreadable_profile_recovered);
        const auto kept = guardados_ilegibles();
        ASSERT_EQ(kept.size(), 1u);
        // The date comes from the fixture's device, not the system clock, and the first copy of a
        // day has no number.
        EXPECT_EQ(kept[0].filename(), "infodata.ovr.unreadable-2026-12-23");
        EXPECT_EQ(cls_ControlGeneral::unreadable_profile_kept_as, kept[0].string());
        EXPECT_EQ(leer(kept[0]), c.bytes);
    }
}

TEST_F(Inicio, EarlierKeptCopiesAreNeverOverwritten) {
    // With the plain name and "-2" both taken, the next free name for that date is "-3".
    escribir(carpeta_ / "infodata.ovr.unreadable-2026-12-23", "first");
    escribir(carpeta_ / "infodata.ovr.unreadable-2026-12-23-2", "second");
    escribir(archivo(), "third unreadable file");
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    EXPECT_EQ(leer(carpeta_ / "infodata.ovr.unreadable-2026-12-23"), "first");
    EXPECT_EQ(leer(carpeta_ / "infodata.ovr.unreadable-2026-12-23-2"), "second");
    EXPECT_EQ(leer(carpeta_ / "infodata.ovr.unreadable-2026-12-23-3"), "third unreadable file");
    EXPECT_EQ(guardado().prd_bolivares, 80000);

    // The next day's copy carries that day's date.
    servicios_.device().set_today({2027, 1, 2});
    // Puts an unreadable file where the previous start-up saved its new profile. The new date has
    // no copy yet, so the name has no number.
    escribir(archivo(), "fourth");
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    EXPECT_EQ(leer(carpeta_ / "infodata.ovr.unreadable-2027-01-02"), "fourth");
}

TEST_F(Inicio, UnreadableFileThatCannotBeKeptIsLeftAloneAndTheFailurePassedOn) {
    // Written while the folder still accepts new files.
    escribir(archivo(), "unreadable");
    // A folder where nothing can be renamed or created: read-only for a normal user, immutable
    // for one whose rights ignore permissions.
    fs::permissions(carpeta_, fs::perms::owner_read | fs::perms::owner_exec);
    // Tries a real write instead of reading the permission bits, because root can create files
    // despite them. The probe is deleted when it was created.
    auto bloqueada = [&] {
        const fs::path prueba = carpeta_ / "probe";
        const bool creada = static_cast<bool>(std::ofstream(prueba));
        std::error_code ignorado;
        fs::remove(prueba, ignorado);
        return !creada;
    };
    // The immutable flag is tried only if the permissions did not block writing; the variable
    // remembers whether it has to be cleared later.
    const bool inmutable = !bloqueada() && poner_inmutable(carpeta_, true);
    if (!bloqueada()) {
        // Restores the rights before skipping, so that TearDown can delete the folder.
        fs::permissions(carpeta_, fs::perms::owner_all);
        GTEST_SKIP() << "no way here to make a folder unwritable";
    }
    // An EXPECT, not an ASSERT, so a failure here still reaches the lines that unlock the folder.
    EXPECT_THROW(cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario(), std::runtime_error);
    // The flag goes first, because an immutable folder refuses a change of permissions.
    if (inmutable) {
        poner_inmutable(carpeta_, false);
    }
    fs::permissions(carpeta_, fs::perms::owner_all);
    EXPECT_EQ(leer(archivo()), "unreadable");
    EXPECT_TRUE(guardados_ilegibles().empty());
}

TEST_F(Inicio, SamplesWrittenByTheReferenceRuntimeLoad) {
    fs::copy_file(fs::path(CIRCUITO_SAMPLES_DIR) / "new.ovr", archivo());
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    const auto& p = cls_LogicaNegocio::mtd_UsuarioActual();
    EXPECT_TRUE(p.prd_id.has_value());
    EXPECT_EQ(p.prd_bolivares, 80000);
    // A newly made profile would also have an identifier and 80000, so this is the check that
    // shows the sample was not set aside as unreadable.
    EXPECT_FALSE(cls_ControlGeneral::unreadable_profile_recovered);
}

TEST_F(Inicio, SaveUsesThePassPhraseOfTheSettings) {
    // Has to be set before start-up, which makes the first save.
    servicios_.settings().save_pass_phrase = "a phrase of our own";
    cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
    // Shows the file really depends on the phrase: reading it without the right one throws.
    EXPECT_THROW(cls_Persistencia(carpeta_).mtd_Obtener_InfoUsuario(), std::exception);
    const auto p = cls_Persistencia(carpeta_, "a phrase of our own").mtd_Obtener_InfoUsuario();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, cls_LogicaNegocio::mtd_UsuarioActual());
    // mtd_UsuarioActual gives access to the live profile, so this change is what the next save
    // writes, again under the phrase from the settings.
    cls_LogicaNegocio::mtd_UsuarioActual().prd_bolivares = 42;
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    EXPECT_EQ(cls_Persistencia(carpeta_, "a phrase of our own").mtd_Obtener_InfoUsuario()->prd_bolivares, 42);
}
