/*
 * Checks the JSON form of a profile: how it is printed, how it is read back and what is refused.
 * Printing is compared with sample texts down to number format, escapes and indentation, and round
 * trips must restore both profile and text. For the reader, con and sin start from the JSON of a
 * profile with one car, one event and one upgrade and change a single place, so a rejection can be
 * traced to that change. esperar_rechazo then requires the error text to name both the field and
 * the problem.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "persistence/cls_Persistencia.h"
#include "persistence/test_profiles.h"
#include "persistence/profile_json.h"

namespace {

using namespace test_profiles;
using save_file::flotante_round_trip;
using save_file::perfil_a_json;
using save_file::perfil_desde_json;

TEST(PerfilJson, FloatsInRoundTripForm) {
    // The shorter texts have at most seven digits. Nine are used where seven do not read back: the
    // float just below 0.4 would print as 0.4, which is another float, so it becomes 0.399999976.
    // Small numbers switch to an exponent between 0.0001 and 1E-05, and negative zero loses its
    // sign.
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
    // A fixed seed makes a failure repeatable. Using random bits as the float spreads the cases
    // over the exponents, including very small numbers and both signs.
    std::mt19937 azar(20261223);
    for (int i = 0; i < 200000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(azar()));
        // NaN does not equal itself and infinities print as words, so neither fits the checks
        // below.
        if (!std::isfinite(f))
            continue;
        const std::string s = flotante_round_trip(f);
        // Negative zero passes although it prints as "0", because the two zeros compare equal.
        ASSERT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
        std::string cifras;
        // Counts the digits before the exponent without leading zeros: "0.399999976" gives
        // 399999976, nine digits. Without an E, find returns npos and substr takes the whole text.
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

// Compares profile and text, so a detail that the profile comparison does not notice still shows
// as different JSON. The absent profile goes through the same steps.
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

// A profile with one record of each kind, as JSON that a test then changes in one place.
using Json = nlohmann::ordered_json;

// Takes the first record of each kind from the full profile, so paths with index 0 exist for con
// and sin.
cls_Jugador_InfoUsuario perfil_con_registros() {
    auto p = perfil_nuevo();
    p.prd_VehiculosObtenidos->push_back(perfil_completo().prd_VehiculosObtenidos->at(0));
    p.prd_EventosJugados->push_back(perfil_completo().prd_EventosJugados->at(0));
    p.prd_UpgCusComprados->push_back(perfil_completo().prd_UpgCusComprados->at(0));
    return p;
}

// ordered_json keeps the keys in printed order, where plain nlohmann::json would sort them.
Json base() {
    return Json::parse(perfil_a_json(perfil_con_registros()));
}

// Assigning through a JSON pointer also creates a key that is not there, which is how the
// unknown-key case adds prd_colour. Each call parses a new base, so cases do not affect each
// other.
std::string con(const std::string& puntero, const Json& valor) {
    Json j = base();
    j[Json::json_pointer(puntero)] = valor;
    return j.dump();
}

// Goes to the parent object and erases the last part of the path, so it works for fields of the
// profile and of a nested record. The rest of the document stays as it was.
std::string sin(const std::string& puntero) {
    Json j = base();
    const Json::json_pointer p(puntero);
    j[p.parent_pointer()].erase(p.back());
    return j.dump();
}

TEST(PerfilJson, ReadsKeysInAnyOrderAndEnumerationNames) {
    // Keys in reverse order, enumerations by name.
    Json j = base();
    j["prd_Velocimetro"] = "MPH";
    j["prd_Idioma"] = "ESPAÑOL";
    j["prd_TipoControl"] = "JOYSTICK";
    j["prd_SetResolution"] = "_1024x600";
    j["prd_VehiculosObtenidos"][0]["prd_TipoClaseVehiculo"] = "A2";
    j["prd_VehiculosObtenidos"][0]["prd_ParticipacionCarreras"] = "SI_PARTICIPADO_SI_WIN";
    // Read as a double and narrowed, this becomes the float just below 0.4, which differs from
    // 0.4f.
    j["prd_VehiculosObtenidos"][0]["prd_estado_mantenimiento"] = 0.399999976;
    j["prd_Volumen"] = 1e-5;
    j["prd_bolivares"] = std::numeric_limits<std::int32_t>::min();
    // Reverses the keys of the profile itself; the nested records keep their order.
    Json al_reves = Json::object();
    std::vector<std::pair<std::string, Json>> campos;
    for (const auto& [clave, valor] : j.items()) campos.emplace_back(clave, valor);
    for (auto it = campos.rbegin(); it != campos.rend(); ++it) al_reves[it->first] = it->second;
    // Proves that the order did change, since the profile prints prd_id first.
    ASSERT_NE(al_reves.begin().key(), "prd_id");

    const auto p = perfil_desde_json(al_reves.dump());
    ASSERT_TRUE(p.has_value());
    auto esperado = perfil_con_registros();
    esperado.prd_Velocimetro = cs::enum_TipoVelocidad::MPH;
    esperado.prd_Idioma = cs::enum_Idioma::ESPAÑOL;
    esperado.prd_TipoControl = cs::enum_TipoControl::JOYSTICK;
    esperado.prd_SetResolution = cs::enum_ResolucionPantalla::_1024x600;
    auto& v = esperado.prd_VehiculosObtenidos->front();
    v.prd_TipoClaseVehiculo = enum_TipoClaseVehiculo::A2;
    v.prd_ParticipacionCarreras = enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_SI_WIN;
    v.prd_estado_mantenimiento = std::nextafter(0.4f, 0.0f);
    esperado.prd_Volumen = 1e-5f;
    esperado.prd_bolivares = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(p, esperado);
}

struct CasoRechazo {
    std::string json;
    const char* dice;          // the field (and its place) the message must name
    const char* dice_tambien;  // and what is wrong
};

void esperar_rechazo(const std::vector<CasoRechazo>& casos) {
    for (const auto& caso : casos) {
        // Shortened because a nesting case further down is 600,000 characters long.
        SCOPED_TRACE(caso.json.substr(0, 300));
        try {
            perfil_desde_json(caso.json);
            ADD_FAILURE() << "accepted";
        } catch (const save_file::ErrorJson& e) {
            EXPECT_NE(std::string(e.what()).find(caso.dice), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(caso.dice_tambien), std::string::npos) << e.what();
        }
    }
}

TEST(PerfilJson, RejectsWhatCannotBeStoredNamingTheField) {
    // The integer cases go just or well past their limits: 2147483648 is one above the 32-bit
    // maximum, and 40000 exceeds 32767. Places inside lists are expected as an index with a dotted
    // field, such as prd_EventosJugados[0].prd_EventoSuperado.
    esperar_rechazo({
        {con("/prd_bolivares", 2147483648LL), "prd_bolivares", "2147483648"},
        {con("/prd_bolivares", 1.5), "prd_bolivares", "integer"},
        {con("/prd_bolivares", "1"), "prd_bolivares", "integer"},
        {con("/prd_Sombras_CarRbt_Activadas", 40000), "prd_Sombras_CarRbt_Activadas", "32767"},
        {con("/prd_id", 5), "prd_id", "text"},
        {con("/prd_Idioma", "KLINGON"), "prd_Idioma", "KLINGON"},
        {con("/prd_BodyKit_Comprados", Json::array({"a", nullptr})), "prd_BodyKit_Comprados[1]", "null"},
        {con("/prd_VehiculosObtenidos", Json::array({nullptr})), "prd_VehiculosObtenidos[0]", "null"},
        {con("/prd_VehiculosObtenidos", Json::object()), "prd_VehiculosObtenidos", "array"},
        {con("/prd_EventosJugados/0/prd_EventoSuperado", 1), "prd_EventosJugados[0].prd_EventoSuperado",
         "true or false"},
        {con("/prd_Volumen", "loud"), "prd_Volumen", "number"},
        {R"([1, 2])", "profile", "object"},
        {R"({"prd_id": "a")", "JSON", "JSON"},
        {"", "JSON", "JSON"},
    });
}

// A typo must not silently zero the field it meant, nor may a key given twice or left out pass.
TEST(PerfilJson, RejectsUnknownDuplicateAndMissingKeys) {
    // A Json object cannot hold a key twice, so the duplicate is inserted into the text, right
    // behind the opening brace.
    std::string dos_veces = base().dump();
    dos_veces.insert(1, R"("prd_bolivares": 1, )");
    std::string dos_veces_en_registro = base().dump();
    // Finds the key inside the event record and puts the duplicate in front of it, so repeats must
    // be noticed in nested objects too.
    const auto en = dos_veces_en_registro.find(R"("prd_cod_evento")");
    dos_veces_en_registro.insert(en, R"("prd_cod_evento": "x", )");
    // In the first case a field is removed and its misspelt name added, and the error has to
    // suggest the right one. Leaving out prd_CalificoApp is refused even though null is accepted
    // for it.
    esperar_rechazo({
        {sin("/prd_bolivares").replace(1, 0, R"("prd_bolivare": 80000, )"), "prd_bolivare",
         "did you mean prd_bolivares"},
        {con("/prd_VehiculosObtenidos/0/prd_colour", "A.E1"), "prd_VehiculosObtenidos[0].prd_colour",
         "unknown key"},
        {dos_veces, "prd_bolivares", "twice"},
        {dos_veces_en_registro, "prd_EventosJugados[0].prd_cod_evento", "twice"},
        {sin("/prd_bolivares"), "prd_bolivares", "missing"},
        {sin("/prd_CalificoApp"), "prd_CalificoApp", "missing"},
        {sin("/prd_UpgCusComprados/0/prd_valor_upgrade"), "prd_UpgCusComprados[0].prd_valor_upgrade",
         "missing"},
        {con("/prd_experiencia", nullptr), "prd_experiencia", "null"},
        {con("/prd_Volumen", nullptr), "prd_Volumen", "null"},
        {con("/prd_VehiculosObtenidos/0/prd_TipoClaseVehiculo", nullptr),
         "prd_VehiculosObtenidos[0].prd_TipoClaseVehiculo", "null"},
    });
    // Texts and lists may be absent: null is their absent state, not a missing key.
    EXPECT_NO_THROW(perfil_desde_json(con("/prd_CalificoApp", nullptr)));
    EXPECT_NO_THROW(perfil_desde_json(con("/prd_VehiculosObtenidos/0/prd_rines_comprados", nullptr)));
}

TEST(PerfilJson, RejectsNumbersOutOfTheirFieldsRange) {
    std::string nan = base().dump();
    // The quoted key and its colon take 14 characters, so this is the start of the value. It is
    // replaced up to the next comma as text, because nlohmann writes a NaN as null.
    const std::size_t volumen = nan.find(R"("prd_Volumen":)") + 14;
    ASSERT_LT(volumen, nan.size());
    nan.replace(volumen, nan.find(',', volumen) - volumen, "NaN");
    // 1e300 and -1e39 lie outside the range of float, and 1e-50 would silently become zero. The
    // enumeration values 7 and -1 fit an integer but name no member.
    esperar_rechazo({
        {con("/prd_Volumen", 1e300), "prd_Volumen", "too large"},
        {con("/prd_VehiculosObtenidos/0/prd_estado_mantenimiento", 1e300),
         "prd_VehiculosObtenidos[0].prd_estado_mantenimiento", "too large"},
        {con("/prd_VehiculosObtenidos/0/prd_estado_mantenimiento", -1e39), "prd_estado_mantenimiento",
         "too large"},
        {con("/prd_VehiculosObtenidos/0/prd_estado_mantenimiento", 1e-50), "prd_estado_mantenimiento",
         "too small"},
        {con("/prd_Volumen", 2), "prd_Volumen", "from 0 to 1"},
        {con("/prd_Volumen", -0.25), "prd_Volumen", "from 0 to 1"},
        {nan, "prd_Volumen", "invalid"},
        {con("/prd_SetResolution", 7), "prd_SetResolution", "value 7"},
        {con("/prd_VehiculosObtenidos/0/prd_ParticipacionCarreras", -1), "prd_ParticipacionCarreras",
         "value -1"},
        {con("/prd_EventosJugados/0/prd_posicion", -2147483649LL), "prd_EventosJugados[0].prd_posicion",
         "-2147483648"},
    });
    // The edges of each range are still taken.
    EXPECT_EQ(perfil_desde_json(con("/prd_Volumen", 0))->prd_Volumen, 0.0f);
    // As a double, 3.40282347e38 is slightly above the largest float and reaches it by rounding. A
    // range check on the double before narrowing would refuse a number that the printer itself
    // writes.
    EXPECT_EQ(perfil_desde_json(con("/prd_VehiculosObtenidos/0/prd_estado_mantenimiento", 3.40282347e38))
                  ->prd_VehiculosObtenidos->at(0)
                  .prd_estado_mantenimiento,
              std::numeric_limits<float>::max());
    // The same at the small end: the printed seven digits lie just below the smallest float and
    // round up to it.
    EXPECT_EQ(perfil_desde_json(con("/prd_VehiculosObtenidos/0/prd_estado_mantenimiento", 1.401298E-45))
                  ->prd_VehiculosObtenidos->at(0)
                  .prd_estado_mantenimiento,
              std::numeric_limits<float>::denorm_min());
}

// Deep nesting used to be taken whole and freed recursively, which overflows the stack.
TEST(PerfilJson, RefusesDeepNestingBeforeBuildingIt) {
    // 300,000 opening brackets with their closing ones are valid JSON, so the depth is the reason
    // for refusal and not the syntax.
    const std::string hondo_lista = std::string(300000, '[') + std::string(300000, ']');
    const std::string hondo_objeto = [] {
        std::string s;
        for (int i = 0; i < 100000; ++i) s += R"({"a":)";
        s += "1";
        s.append(100000, '}');
        return s;
    }();
    std::string en_campo = base().dump();
    // The key, its colon and the empty list are 26 characters. With 40 nested lists inside the
    // profile object the depth is 41, above the limit of 32, so the check must also work inside a
    // known field.
    en_campo.replace(en_campo.find(R"("prd_BodyKit_Comprados":[])"), 26,
                     R"("prd_BodyKit_Comprados":)" + std::string(40, '[') + std::string(40, ']'));
    esperar_rechazo({
        {hondo_lista, "nested deeper than 32", "levels"},
        {hondo_objeto, "nested deeper than 32", "levels"},
        {en_campo, "nested deeper than 32", "levels"},
    });
}

}  // namespace
