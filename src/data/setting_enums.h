#pragma once
// Setting enumerations stored in the profile. The game's design nests them in cls_LogicaNegocio;
// they live here so that the records need nothing from the rules layer, and cls_LogicaNegocio
// re-exports them under its own name.
#include <cstdint>

namespace circuito_settings {

enum class enum_ResolucionPantalla : std::int32_t { _800x480 = 0, _1024x600 = 1, _1280x720 = 2 };

enum class enum_TipoControl : std::int32_t { ACELEROMETRO = 0, JOYSTICK = 1, GAMEPAD = 2, FLECHAS = 3 };

enum class enum_Idioma : std::int32_t { INGLES = 0, ESPAÑOL = 1 };

enum class enum_TipoVelocidad : std::int32_t { KPH = 0, MPH = 1 };

}  // namespace circuito_settings
