#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "persistence/cls_Persistencia.h"
#include "persistence/perfiles_prueba.h"
#include "persistence/profile_json.h"

namespace {

using namespace perfiles_prueba;
using persistencia::flotante_round_trip;
using persistencia::perfil_a_json;
using persistencia::perfil_desde_json;

TEST(PerfilJson, FloatsInRoundTripForm) {
    const std::pair<float, const char*> casos[] = {
        {1.0f, "1"},
        {0.35f, "0.35"},
        {0.5f, "0.5"},
        {0.2f, "0.2"},
        {0.8f, "0.8"},
        {std::nextafter(0.4f, 0.0f), "0.399999976"},
        {1e7f, "1E+07"},
        {1.5e7f, "1.5E+07"},
        {0.00001f, "1E-05"},
        {0.0001f, "0.0001"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {-2.5f, "-2.5"},
        {13247.40625f, "13247.4063"},  // an exact tie: half away from zero, not to even
        {123456789.0f, "123456792"},
        {1234567.0f, "1234567"},
        {std::numeric_limits<float>::max(), "3.40282347E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& [valor, texto] : casos) EXPECT_EQ(flotante_round_trip(valor), texto) << texto;
}

// Whatever the float, the text reads back as the same float and never uses more than 9 digits.
TEST(PerfilJson, EveryFloatReadsBackTheSame) {
    std::mt19937 azar(20261223);
    for (int i = 0; i < 200000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(azar()));
        if (!std::isfinite(f))
            continue;
        const std::string s = flotante_round_trip(f);
        ASSERT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
        std::string cifras;
        for (char c : s.substr(0, s.find('E')))
            if (c >= '0' && c <= '9' && !(cifras.empty() && c == '0'))
                cifras += c;
        ASSERT_LE(cifras.size(), 9u) << s;
    }
}

TEST(PerfilJson, PrintsTheSamplesExactly) {
    for (const char* nombre : {"new", "empty-lists"}) {
        SCOPED_TRACE(nombre);
        const auto dic = cls_Persistencia::mtd_DesBinarizarObejeto(
            leer_binario(muestras() / (std::string(nombre) + ".nrbf")));
        EXPECT_EQ(perfil_a_json(dic.begin()->second),
                  leer_texto(muestras() / (std::string(nombre) + ".json")));
    }
}

TEST(PerfilJson, PrintThenReadGivesTheSameProfile) {
    auto sin_perfil = std::optional<cls_Jugador_InfoUsuario>{};
    for (const auto& p : {std::optional(perfil_completo()), std::optional(perfil_nuevo()),
                          std::optional(cls_Jugador_InfoUsuario{}), sin_perfil}) {
        const std::string json = perfil_a_json(p);
        EXPECT_EQ(perfil_desde_json(json), p);
        EXPECT_EQ(perfil_a_json(perfil_desde_json(json)), json);
    }
}

TEST(PerfilJson, PrintsRecordListsAndEscapesAsTheToolDoes) {
    auto p = perfil_nuevo();
    p.prd_id = std::string("a\"b\\c\nd\re\tf\x1F\x7Fg\xC3\xB1");
    cls_Jugador_EventosJugados e;
    e.prd_cod_evento = "E-D1_002";
    e.prd_EventoSuperado = true;
    p.prd_EventosJugados->push_back(e);
    const std::string json = perfil_a_json(p);
    EXPECT_NE(json.find("  \"prd_id\": \"a\\\"b\\\\c\\nd\\re\\tf\\u001f\x7Fg\xC3\xB1\",\n"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("  \"prd_EventosJugados\": [\n    {\n      \"prd_id\": null,\n      "
                        "\"prd_cod_temporada\": null,\n"
                        "      \"prd_cod_evento\": \"E-D1_002\",\n"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("      \"prd_EventoSuperado\": true\n    }\n  ],\n  \"prd_UpgCusComprados\": [],\n"),
              std::string::npos)
        << json;
}

TEST(PerfilJson, ReadsKeysInAnyOrderMissingKeysAndEnumerationNames) {
    // Keys reversed, names for enumerations, most keys missing.
    const std::string json = R"({
      "prd_Velocimetro": "MPH", "prd_Idioma": "ESPAÑOL", "prd_TipoControl": "JOYSTICK",
      "prd_SetResolution": "_1024x600",
      "prd_VehiculosObtenidos": [{"prd_ParticipacionCarreras": "SI_PARTICIPADO_SI_WIN",
                                  "prd_TipoClaseVehiculo": "A2", "prd_estado_mantenimiento": 0.399999976}],
      "prd_Volumen": 1e-5, "prd_bolivares": -2147483648, "prd_id": "z"})";
    const auto p = perfil_desde_json(json);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->prd_id, "z");
    EXPECT_EQ(p->prd_bolivares, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(p->prd_Velocimetro, cs::enum_TipoVelocidad::MPH);
    EXPECT_EQ(p->prd_Idioma, cs::enum_Idioma::ESPAÑOL);
    EXPECT_EQ(p->prd_TipoControl, cs::enum_TipoControl::JOYSTICK);
    EXPECT_EQ(p->prd_SetResolution, cs::enum_ResolucionPantalla::_1024x600);
    EXPECT_EQ(p->prd_Volumen, 1e-5f);
    ASSERT_EQ(p->prd_VehiculosObtenidos->size(), 1u);
    const auto& v = p->prd_VehiculosObtenidos->front();
    EXPECT_EQ(v.prd_TipoClaseVehiculo, enum_TipoClaseVehiculo::A2);
    EXPECT_EQ(v.prd_ParticipacionCarreras, enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_SI_WIN);
    EXPECT_EQ(v.prd_estado_mantenimiento, std::nextafter(0.4f, 0.0f));
    EXPECT_FALSE(v.prd_rines_comprados.has_value());
    // Missing: null, 0, false -- including the three notice texts.
    EXPECT_FALSE(p->prd_email.has_value());
    EXPECT_FALSE(p->prd_BodyKit_Comprados.has_value());
    EXPECT_EQ(p->prd_experiencia, 0);
    EXPECT_FALSE(p->prd_CalificoApp.has_value());
    EXPECT_FALSE(p->prd_AvisarNuevasCaracteristicas.has_value());
}

TEST(PerfilJson, RejectsWhatCannotBeStoredNamingTheField) {
    const std::pair<const char*, const char*> casos[] = {
        {R"({"prd_bolivares": 2147483648})", "prd_bolivares"},
        {R"({"prd_bolivares": 1.5})", "prd_bolivares"},
        {R"({"prd_bolivares": "1"})", "prd_bolivares"},
        {R"({"prd_Sombras_CarRbt_Activadas": 40000})", "prd_Sombras_CarRbt_Activadas"},
        {R"({"prd_id": 5})", "prd_id"},
        {R"({"prd_Idioma": "KLINGON"})", "prd_Idioma"},
        {R"({"prd_BodyKit_Comprados": ["a", null]})", "prd_BodyKit_Comprados"},
        {R"({"prd_VehiculosObtenidos": [null]})", "prd_VehiculosObtenidos"},
        {R"({"prd_VehiculosObtenidos": {}})", "prd_VehiculosObtenidos"},
        {R"({"prd_EventosJugados": [{"prd_EventoSuperado": 1}]})", "prd_EventoSuperado"},
        {R"({"prd_Volumen": "loud"})", "prd_Volumen"},
        {R"([1, 2])", "profile"},
        {R"({"prd_id": "a")", "JSON"},
        {"", "JSON"},
    };
    for (const auto& [json, campo] : casos) {
        SCOPED_TRACE(json);
        try {
            perfil_desde_json(json);
            ADD_FAILURE() << "accepted";
        } catch (const persistencia::ErrorJson& e) {
            EXPECT_NE(std::string(e.what()).find(campo), std::string::npos) << e.what();
        }
    }
}

}  // namespace
