/*
 * Declares plain records that nest into one tree, with cls_Jugador_InfoUsuario at the root holding
 * the lists of cars, played events and purchases. Nothing here checks or links the entries; they
 * carry texts such as prd_cod_carro instead of catalogue records. The texts are ordinary strings,
 * so copying a profile duplicates them all. Equality runs down the whole tree, and an absent text
 * or list differs from an empty one.
 */
#pragma once
// The player profile: the whole persistent state. Field order is the save file's member order.
// Absent (nullopt) and empty are different states and both reach the save file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue_records.h"
#include "data/setting_enums.h"

namespace cls_GeneralDataModel {

enum class enum_Tipo_ParticipacionCarreras : std::int32_t {
    NO_PARTICIPADO = 0,
    SI_PARTICIPADO_NO_WIN = 1,
    SI_PARTICIPADO_SI_WIN = 2,
};

using OptText = std::optional<std::string>;
using OptTextList = std::optional<std::vector<std::string>>;

struct cls_Jugador_VehiculosObtenidos {
    OptText prd_id;
    OptText prd_cod_carro;
    // Empty braces give 0, which no enumerator has (the lowest is 100), so a new record has no
    // real class until one is assigned.
    enum_TipoClaseVehiculo prd_TipoClaseVehiculo{};
    float prd_estado_mantenimiento = 0;
    OptText prd_conf_potencia;
    OptText prd_conf_aceleracion;
    OptText prd_cod_color_actual;
    OptText prd_cod_rin_actual;
    OptTextList prd_rines_comprados;
    enum_Tipo_ParticipacionCarreras prd_ParticipacionCarreras = enum_Tipo_ParticipacionCarreras::NO_PARTICIPADO;

    // Member by member, with the float compared exactly.
    bool operator==(const cls_Jugador_VehiculosObtenidos&) const = default;
};

struct cls_Jugador_EventosJugados {
    OptText prd_id;
    OptText prd_cod_temporada;
    OptText prd_cod_evento;
    std::int32_t prd_posicion = 0;
    OptText prd_mejor_vuelta;
    OptText prd_mejor_tiempo;
    std::int32_t prd_mayor_valor_tiempo_numerico = 0;
    bool prd_EventoSuperado = false;

    bool operator==(const cls_Jugador_EventosJugados&) const = default;
};

struct cls_Jugador_UpgradesCustomizes_Comprados {
    OptText prd_cod_carro;
    OptText prd_cod_Tipo_UpgradeCustomize;
    OptText prd_cod_Productos_UpgradeCustomize;
    OptText prd_valor_upgrade;

    bool operator==(const cls_Jugador_UpgradesCustomizes_Comprados&) const = default;
};

struct cls_Jugador_InfoUsuario {
    OptText prd_id;
    OptText prd_email;
    OptText prd_nombre;
    std::int32_t prd_bolivares = 0;
    std::int32_t prd_experiencia = 0;
    OptTextList prd_UltimasExperienciasPagadas;
    std::int32_t prd_nivel_actual = 0;
    OptText prd_CodCarroSeleccionado;
    OptTextList prd_BodyKit_Comprados;
    std::optional<std::vector<cls_Jugador_VehiculosObtenidos>> prd_VehiculosObtenidos;
    std::optional<std::vector<cls_Jugador_EventosJugados>> prd_EventosJugados;
    std::optional<std::vector<cls_Jugador_UpgradesCustomizes_Comprados>> prd_UpgCusComprados;
    circuito_settings::enum_ResolucionPantalla prd_SetResolution = circuito_settings::enum_ResolucionPantalla::_800x480;
    float prd_Volumen = 0;
    circuito_settings::enum_TipoControl prd_TipoControl = circuito_settings::enum_TipoControl::ACELEROMETRO;
    circuito_settings::enum_Idioma prd_Idioma = circuito_settings::enum_Idioma::INGLES;
    circuito_settings::enum_TipoVelocidad prd_Velocimetro = circuito_settings::enum_TipoVelocidad::KPH;
    std::int16_t prd_Sombras_CarRbt_Activadas = 0;
    std::int32_t prd_CarrerasJugadas = 0;
    // This text and the next two start present but empty, while the other texts start absent; a
    // default profile depends on that difference.
    OptText prd_CalificoApp = std::string{};
    OptText prd_UltimaFechaPremioEntregado = std::string{};
    OptText prd_AvisarNuevasCaracteristicas = std::string{};

    // Lists compare element by element in order, so the same cars in another order make two
    // profiles unequal. Each record held in a list needs its own operator== for this to compile.
    bool operator==(const cls_Jugador_InfoUsuario&) const = default;
};

}  // namespace cls_GeneralDataModel
