/*
 * Builds two fixed profiles in memory and gives tests raw file access plus a throwaway folder to
 * work in. perfil_completo starts from perfil_nuevo and overwrites or extends it, so a change to
 * the new profile also reaches the full one wherever a field is not set again. Nothing in the
 * profiles is random, so each call gives the same values. The file helpers work on whole files in
 * binary mode, which keeps bytes exactly as they are on disk.
 */
#pragma once
// Profiles and file helpers shared by the save-file tests and the tool tests.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/profile_records.h"

namespace test_profiles {

using namespace cls_GeneralDataModel;
namespace cs = circuito_settings;

inline std::filesystem::path muestras() {
    return CIRCUITO_SAMPLES_DIR;
}

inline std::vector<std::uint8_t> leer_binario(const std::filesystem::path& ruta) {
    // A file that cannot be opened gives an empty vector, not an exception, so a wrong path first
    // shows up in whatever reads the bytes.
    std::ifstream in(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string leer_texto(const std::filesystem::path& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void escribir_binario(const std::filesystem::path& ruta, const std::vector<std::uint8_t>& bytes) {
    // Truncation matters when a test writes the same path repeatedly: a shorter message must not
    // keep the tail of a longer one.
    std::ofstream out(ruta, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void escribir_texto(const std::filesystem::path& ruta, const std::string& texto) {
    std::ofstream out(ruta, std::ios::binary | std::ios::trunc);
    out << texto;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class CarpetaTemporal {
  public:
    CarpetaTemporal() {
        std::string plantilla =
            (std::filesystem::temp_directory_path() / "circuito-save-test-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place and creates the folder, so it needs a
        // writable, null-terminated buffer. ruta_ is set only after success; on failure the
        // constructor throws and the destructor does not run.
        if (!::mkdtemp(plantilla.data()))
            throw std::runtime_error("mkdtemp failed");
        ruta_ = plantilla;
    }
    ~CarpetaTemporal() {
        // The error_code overload keeps remove_all from throwing out of a destructor, which would
        // end the program during unwinding.
        std::error_code ec;
        std::filesystem::remove_all(ruta_, ec);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
    const std::filesystem::path& ruta() const { return ruta_; }
    std::filesystem::path operator/(const std::string& nombre) const { return ruta_ / nombre; }

  private:
    std::filesystem::path ruta_;
};

// The profile start-up creates, as in the sample "new".
inline cls_Jugador_InfoUsuario perfil_nuevo() {
    cls_Jugador_InfoUsuario p;
    p.prd_id = "abc123";
    p.prd_email = "--not user--";
    p.prd_nombre = "--not user--";
    p.prd_bolivares = 80000;
    p.prd_nivel_actual = 1;
    p.prd_CodCarroSeleccionado = "";
    // emplace() makes these four lists present but empty, which is distinct from absent.
    // perfil_completo pushes into three of them through ->, so they must already be present there.
    p.prd_BodyKit_Comprados.emplace();
    p.prd_VehiculosObtenidos.emplace();
    p.prd_EventosJugados.emplace();
    p.prd_UpgCusComprados.emplace();
    p.prd_SetResolution = cs::enum_ResolucionPantalla::_1280x720;
    p.prd_Volumen = 1.0f;
    p.prd_Velocimetro = cs::enum_TipoVelocidad::MPH;
    p.prd_Sombras_CarRbt_Activadas = 1;
    return p;
}

// A late-game profile with every list filled and awkward values: absent texts and lists among present
// ones, shared and escaped texts, non-ASCII, extreme integers, floats that need nine digits.
inline cls_Jugador_InfoUsuario perfil_completo() {
    cls_Jugador_InfoUsuario p = perfil_nuevo();
    // The x after \x01 is not a hex digit, so the escape ends there and the text holds one control
    // byte followed by a plain x.
    p.prd_id = "dev-\xC3\xB1\"\\\t\x01x";
    p.prd_bolivares = -5;
    p.prd_experiencia = 52;
    p.prd_UltimasExperienciasPagadas = std::vector<std::string>{"2", "25", "31", "38", "45", "52"};
    p.prd_CodCarroSeleccionado = "Car01-V";
    p.prd_BodyKit_Comprados = std::vector<std::string>{"K1", "K2", "A1"};
    const enum_TipoClaseVehiculo clases[] = {enum_TipoClaseVehiculo::D1, enum_TipoClaseVehiculo::D2,
                                             enum_TipoClaseVehiculo::C1, enum_TipoClaseVehiculo::C2,
                                             enum_TipoClaseVehiculo::B1, enum_TipoClaseVehiculo::B2,
                                             enum_TipoClaseVehiculo::A1, enum_TipoClaseVehiculo::A2};
    // The last value is the float just below 0.4, about 0.39999998. Six digits would round it to
    // 0.4, so it shows up a writer that drops precision.
    const float estados[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.35f, std::nextafter(0.4f, 0.0f)};
    for (int i = 1; i <= 21; ++i) {
        cls_Jugador_VehiculosObtenidos v;
        // Single digits are padded: 9 gives "Car09-V" and 10 gives "Car10-V". The same text goes
        // into the car and its six upgrades.
        const std::string cod = (i < 10 ? "Car0" : "Car") + std::to_string(i) + "-V";
        v.prd_cod_carro = cod;
        v.prd_TipoClaseVehiculo = clases[i % 8];
        v.prd_estado_mantenimiento = estados[i % 7];
        v.prd_conf_potencia = "tres";
        if (i % 3 != 0)
            v.prd_conf_aceleracion = "tres";
        v.prd_cod_color_actual = "A.E" + std::to_string(i % 4);
        v.prd_cod_rin_actual = "A1";
        v.prd_rines_comprados = std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A6"};
        v.prd_ParticipacionCarreras = static_cast<enum_Tipo_ParticipacionCarreras>(i % 3);
        p.prd_VehiculosObtenidos->push_back(v);
        const char* partes[][3] = {{"A", "A0", "P"}, {"C", "C0", "A"}};
        // Two parts at three levels give six upgrades per car, 126 in all. At k = 2 they are A,
        // A02, P2 and C, C02, A2.
        for (int k = 1; k <= 3; ++k)
            for (const auto& parte : partes) {
                cls_Jugador_UpgradesCustomizes_Comprados u;
                u.prd_cod_carro = cod;
                u.prd_cod_Tipo_UpgradeCustomize = parte[0];
                u.prd_cod_Productos_UpgradeCustomize = parte[1] + std::to_string(k);
                u.prd_valor_upgrade = parte[2] + std::to_string(k);
                p.prd_UpgCusComprados->push_back(u);
            }
    }
    for (int i = 0; i < 63; ++i) {
        cls_Jugador_EventosJugados e;
        e.prd_cod_temporada = "T001";
        e.prd_cod_evento = "E-D1_" + std::to_string(100 + i).substr(0, 3);
        e.prd_posicion = 1 + i % 3;
        // The remainder keeps the number between 10 and 59, so it always has two digits: i = 49
        // gives 59 and i = 50 starts again at 10.
        e.prd_mejor_vuelta = "01:" + std::to_string(10 + i % 50) + ":07";
        e.prd_mejor_tiempo = "00:" + std::to_string(10 + i % 50);
        e.prd_mayor_valor_tiempo_numerico = i;
        e.prd_EventoSuperado = i % 2 == 0;
        p.prd_EventosJugados->push_back(e);
    }
    p.prd_SetResolution = cs::enum_ResolucionPantalla::_1024x600;
    p.prd_Volumen = 0.35f;
    p.prd_TipoControl = cs::enum_TipoControl::FLECHAS;
    p.prd_Idioma = cs::enum_Idioma::ESPAÑOL;
    p.prd_Velocimetro = cs::enum_TipoVelocidad::KPH;
    p.prd_Sombras_CarRbt_Activadas = -2;
    p.prd_CarrerasJugadas = 2147483647;
    p.prd_CalificoApp = "SI";
    p.prd_UltimaFechaPremioEntregado = "23-12-2026";
    p.prd_AvisarNuevasCaracteristicas.reset();
    return p;
}

}  // namespace test_profiles
