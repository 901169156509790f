/*
 * Checks how a player's profile becomes the upload's query string, and how a raw status reply
 * becomes the connection state. The summary tests change a fresh profile, run it through
 * build_upload_summary and compare the result whole; the URL test passes such a summary on to
 * upload_url and reads the address back with parse_query. Their fixture binds the platform
 * services to cls_LogicaNegocio before each test and unbinds them after it. The reply test works
 * on the global state of cls_ControlGeneral instead, so it resets that state before each case and
 * once more at the end.
 */
#include <gtest/gtest.h>

#include "online/profile_upload.h"
#include "platform/services.h"
#include "protocol/upload_parameters.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

namespace cs = circuito_settings;
using cls_GeneralDataModel::cls_Jugador_EventosJugados;
using cls_GeneralDataModel::cls_Jugador_InfoUsuario;
using State = cls_ControlGeneral::enum_HayConexInternet;

// The profile start-up makes on a new device.
cls_Jugador_InfoUsuario new_profile() {
    cls_Jugador_InfoUsuario p;
    p.prd_id = "3f2a9c0d11e24b7f8a6d5c4b3a291807";
    p.prd_bolivares = 80000;
    p.prd_CodCarroSeleccionado = "";
    p.prd_SetResolution = cs::enum_ResolucionPantalla::_1280x720;
    p.prd_TipoControl = cs::enum_TipoControl::ACELEROMETRO;
    p.prd_Idioma = cs::enum_Idioma::INGLES;
    p.prd_Velocimetro = cs::enum_TipoVelocidad::MPH;
    // Makes a list that is present but empty. Cases that add events rely on it, and one case
    // removes the list to cover its absence.
    p.prd_EventosJugados.emplace();
    return p;
}

cls_Jugador_EventosJugados played(std::string code) {
    cls_Jugador_EventosJugados e;
    e.prd_cod_temporada = "T001";
    e.prd_cod_evento = std::move(code);
    return e;
}

class UploadSummaryTest : public testing::Test {
  protected:
    void SetUp() override { cls_LogicaNegocio::bind_platform(services); }
    // Runs while the services member still exists, so cls_LogicaNegocio is unbound before the
    // fixture destroys it.
    void TearDown() override { cls_LogicaNegocio::unbind_platform(); }
    platform::Services services;
};

TEST_F(UploadSummaryTest, TheSummaryOfAProfileInTheGamesTerms) {
    struct Case {
        const char* what;
        std::function<void(cls_Jugador_InfoUsuario&)> change;
        InfoUserParaServidor expected;
    };
    // Builds the summary expected for new_profile() and applies one edit to it, so each case
    // states only how it differs from a new player.
    const auto base = [](std::function<void(InfoUserParaServidor&)> edit) {
        InfoUserParaServidor s;
        s.prd_id = "3f2a9c0d11e24b7f8a6d5c4b3a291807";
        s.prd_bolivares = 80000;
        s.prd_CodCarroSeleccionado = "";
        s.prd_UltEventoJugado = "";
        s.prd_SetResolution = "_1280x720";
        s.prd_TipoControl = "1";
        s.prd_Idioma = "I";
        s.prd_Velocimetro = "M";
        s.prd_CarrerasJugadas = "0";
        edit(s);
        return s;
    };
    // Arrow keys are the one control type here that gives no value at all; the accelerometer gives
    // "1", the gamepad "2" and the joystick "3".
    const Case cases[] = {
        {"new profile", [](auto&) {}, base([](auto&) {})},
        {"arrows", [](auto& p) { p.prd_TipoControl = cs::enum_TipoControl::FLECHAS; },
         base([](auto& s) { s.prd_TipoControl.reset(); })},
        {"gamepad", [](auto& p) { p.prd_TipoControl = cs::enum_TipoControl::GAMEPAD; },
         base([](auto& s) { s.prd_TipoControl = "2"; })},
        {"joystick", [](auto& p) { p.prd_TipoControl = cs::enum_TipoControl::JOYSTICK; },
         base([](auto& s) { s.prd_TipoControl = "3"; })},
        {"spanish, km/h, 1024x600",
         [](auto& p) {
             p.prd_Idioma = cs::enum_Idioma::ESPAÑOL;
             p.prd_Velocimetro = cs::enum_TipoVelocidad::KPH;
             p.prd_SetResolution = cs::enum_ResolucionPantalla::_1024x600;
         },
         base([](auto& s) {
             s.prd_Idioma = "E";
             s.prd_Velocimetro = "K";
             s.prd_SetResolution = "_1024x600";
         })},
        {"negative money, experience, races",
         [](auto& p) {
             p.prd_bolivares = -1500;
             p.prd_experiencia = 33;
             p.prd_CarrerasJugadas = 41;
         },
         base([](auto& s) {
             s.prd_bolivares = -1500;
             s.prd_experiencia = 33;
             s.prd_CarrerasJugadas = "41";
         })},
        {"selected car and the last of the played events",
         [](auto& p) {
             // The car's code is replaced by its catalogue number "021". Of the two events only
             // the last one added counts: E-A2_014 gives "063" and E-D1_002 leaves no trace.
             p.prd_CodCarroSeleccionado = "BugattiVeyron-V";
             p.prd_EventosJugados->push_back(played("E-D1_002"));
             p.prd_EventosJugados->push_back(played("E-A2_014"));
         },
         base([](auto& s) {
             s.prd_CodCarroSeleccionado = "021";
             s.prd_UltEventoJugado = "063";
         })},
        {"codes the catalogue lacks send nothing",
         [](auto& p) {
             // An unknown code becomes an empty string, the same as no car or no event, and does
             // not fail the upload.
             p.prd_CodCarroSeleccionado = "NoSuchCar";
             p.prd_EventosJugados->push_back(played("E-XX_999"));
         },
         base([](auto&) {})},
        {"no played-events list", [](auto& p) { p.prd_EventosJugados.reset(); }, base([](auto&) {})},
    };
    for (const auto& c : cases) {
        // A fresh profile each time, so one case's change does not carry into the next.
        auto profile = new_profile();
        c.change(profile);
        EXPECT_EQ(online::build_upload_summary(profile), c.expected) << c.what;
    }
}

TEST_F(UploadSummaryTest, TheUrlCarriesTheTenValuesPercentEncodedAndDecodesToThem) {
    auto profile = new_profile();
    // Arrow keys leave the control value unset, which must still appear in the URL as an empty
    // "Tc=".
    profile.prd_TipoControl = cs::enum_TipoControl::FLECHAS;
    profile.prd_bolivares = -7;
    auto summary = online::build_upload_summary(profile);
    EXPECT_EQ(online::upload_url("https://127.0.0.1:8443", summary),
              "https://127.0.0.1:8443/api/zvk/InfoUsuarios/updusuario_alt?Cu=3f2a9c0d11e24b7f8a6d5c4b3a291807"
              "&Bs=-7&Xp=0&Ue=&CS=&Rs=_1280x720&Tc=&Idm=I&CJ=0&Vl=M");
    // The same with a host without scheme, or with a trailing slash.
    EXPECT_EQ(online::upload_url("127.0.0.1:8443", summary),
              online::upload_url("https://127.0.0.1:8443/", summary));

    // The id imitates a second "Bs=1" pair and a fragment. Encoding must keep it one value, so the
    // real Bs stays -7 and the count of pairs stays ten.
    summary.prd_id = "a&Bs=1#x y";
    const std::string url = online::upload_url("https://h", summary);
    EXPECT_NE(url.find("Cu=a%26Bs%3D1%23x%20y&Bs=-7"), std::string::npos) << url;
    // Takes the whole URL, yet the first pair comes out as "Cu": what stands before the question
    // mark is not part of the result.
    const auto pairs = protocol::parse_query(url);
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 10u);
    EXPECT_EQ((*pairs)[0], (std::pair<std::string, std::string>{"Cu", "a&Bs=1#x y"}));
    EXPECT_EQ((*pairs)[1].second, "-7");
}

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The reply must be a JSON string whose text is itself a JSON object. Only a prd_Estado of "OK"
// inside it gives SI_HAY, and prd_Semilla is kept even when prd_Estado is missing. The bare quoted
// OK that the upload accepts is a failure here.
TEST(RespuestaConexInternet, RawStatusRepliesGiveTheUploadState) {
    struct Case {
        std::string reply;
        State state;
        std::optional<std::string> estado, semilla;
    };
    const Case cases[] = {
        {"", State::NO_HAY, std::nullopt, std::nullopt},
        // A JSON string that holds escaped JSON.
        {R"("{\"prd_Estado\":\"OK\",\"prd_Semilla\":\"42\"}")", State::SI_HAY, "OK", "42"},
        {R"("{\"prd_Estado\":\"NO\"}")", State::NO_HAY, "NO", std::nullopt},
        {R"("{\"prd_Semilla\":\"1\",\"other\":\"x\"}")", State::NO_HAY, std::nullopt, "1"},
        {R"("{\"prd_Estado\":null}")", State::NO_HAY, std::nullopt, std::nullopt},
        // Plain JSON loses its quotes on the way and reads as nothing.
        {R"({"prd_Estado":"OK"})", State::NO_HAY, std::nullopt, std::nullopt},
        {"\"OK\"", State::NO_HAY, std::nullopt, std::nullopt},
        {R"("{\"prd_Estado\":5}")", State::NO_HAY, std::nullopt, std::nullopt},
        {R"("[\"OK\"]")", State::NO_HAY, std::nullopt, std::nullopt},
        {"\"{\\\"prd_Estado\\\":\\\"O\xc3\x8b\\\"}\"", State::NO_HAY, "O??", std::nullopt},
        {std::string(5000, '[') + std::string(5000, ']'), State::NO_HAY, std::nullopt, std::nullopt},
        {std::string(100000, ' '), State::NO_HAY, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        cls_ControlGeneral::reset_to_start_values();
        // A leftover value, so the check below shows that a reply without prd_Semilla clears the
        // old one.
        cls_ControlGeneral::g_obj_DatosServConexInicial.prd_Semilla = "stale";
        auto raw = bytes(c.reply);
        cls_LogicaNegocio::mtd_RespuestaConexInternet(raw);
        // The reply is cut to 60 characters because some cases are thousands of characters long
        // and would flood the failure message.
        EXPECT_EQ(cls_ControlGeneral::g_HayConexInternet, c.state) << c.reply.substr(0, 60);
        // For an empty reply only the state is checked, not the two fields.
        if (!c.reply.empty()) {
            EXPECT_EQ(cls_ControlGeneral::g_obj_DatosServConexInicial.prd_Estado, c.estado)
                << c.reply.substr(0, 60);
            EXPECT_EQ(cls_ControlGeneral::g_obj_DatosServConexInicial.prd_Semilla, c.semilla)
                << c.reply.substr(0, 60);
        }
    }
    cls_ControlGeneral::reset_to_start_values();
}

}  // namespace
