#pragma once
// The profile summary that the main screen uploads once a run. Texts that the game never fills
// stay absent and are not sent.
#include <cstdint>
#include <optional>
#include <string>

struct InfoUserParaServidor {
    std::optional<std::string> prd_id;
    std::int32_t prd_bolivares = 0;
    std::int32_t prd_experiencia = 0;
    std::optional<std::string> prd_CodCarroSeleccionado;
    std::optional<std::string> prd_VehiculosObtenidos;
    std::optional<std::string> prd_UltEventoJugado;
    std::optional<std::string> prd_UpgCusComprados;
    std::optional<std::string> prd_SetResolution;
    std::optional<std::string> prd_TipoControl;
    std::optional<std::string> prd_Idioma;
    std::optional<std::string> prd_Velocimetro;
    std::optional<std::string> prd_CarrerasJugadas;

    bool operator==(const InfoUserParaServidor&) const = default;
};
