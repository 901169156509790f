// Settings files are read within bounds, like every file from outside: a device, a huge file or deep
// nesting is refused naming the limit; and the save file's own limit is a setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/settings/settings.h"
#include "platform/settings/settings_error.h"

namespace {

namespace fs = std::filesystem;

class LimitesAjustes : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir_ =
            fs::temp_directory_path() / ("circuito-settings-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream closes at the end of its statement, so the file is complete when the
    // path is returned. A name used twice is overwritten.
    fs::path escribir(const std::string& nombre, const std::string& texto) {
        std::ofstream(dir_ / nombre, std::ios::binary) << texto;
        return dir_ / nombre;
    }
    // Returns the error text, or a marker that holds none of the expected phrases, so an accepted
    // file fails the search and says why. Other exception types pass through.
    static std::string falla(const fs::path& archivo) {
        try {
            platform::load_settings(archivo);
        } catch (const platform::SettingsError& e) {
            return e.what();
        }
        return "(accepted)";
    }
    fs::path dir_;
};

TEST_F(LimitesAjustes, HostileSettingsFilesAreRefusedNamingTheLimit) {
    const fs::path enorme = escribir("enorme.json", "{}");
    // truncate makes a sparse file of 200 x 2^20 bytes, which takes hardly any disk space.
    ASSERT_EQ(::truncate(enorme.c_str(), 200 << 20), 0);
    // /dev/zero has no end and reports no size, so the limit has to hold while reading. The first
    // nested text is 600000 bytes, under the size limit, so it gets as far as the nesting check;
    // the second has 40 arrays inside an object, past 32.
    const std::pair<fs::path, const char*> casos[] = {
        {"/dev/zero", "larger than the limit of 1048576 bytes"},
        {enorme, "larger than the limit of 1048576 bytes"},
        {escribir("hondo.json", std::string(300000, '[') + std::string(300000, ']')),
         "nested deeper than the limit of 32"},
        {escribir("hondo_en_clave.json", "{\"keys\": " + std::string(40, '[') + std::string(40, ']') + "}"),
         "nested deeper than the limit of 32"},
    };
    for (const auto& [archivo, dice] : casos) {
        SCOPED_TRACE(archivo.string());
        const std::string e = falla(archivo);
        EXPECT_NE(e.find(dice), std::string::npos) << e;
        EXPECT_NE(e.find(archivo.string()), std::string::npos) << e;
    }
}

TEST_F(LimitesAjustes, TheSaveFileLimitIsASetting) {
    EXPECT_EQ(platform::Settings{}.save_file_max_bytes, 16u << 20);
    EXPECT_EQ(
        platform::load_settings(escribir("a.json", R"({"save_file_max_bytes": 4096})")).save_file_max_bytes,
        4096u);
    // A negative number is refused by its type; converted to unsigned it would become a huge
    // limit.
    const std::pair<const char*, const char*> malos[] = {
        {R"({"save_file_max_bytes": 10})", "at least 1024"},
        {R"({"save_file_max_bytes": -1})", "wrong type"},
        {R"({"save_file_max_bytes": "16M"})", "wrong type"},
    };
    for (const auto& [texto, dice] : malos) {
        SCOPED_TRACE(texto);
        const std::string e = falla(escribir("m.json", texto));
        EXPECT_NE(e.find("save_file_max_bytes"), std::string::npos) << e;
        EXPECT_NE(e.find(dice), std::string::npos) << e;
    }
}

}  // namespace
