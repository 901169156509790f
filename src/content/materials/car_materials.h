#pragma once
// The materials of the cars, registered under the catalogue's own paths: the paint and glass of
// every colour code, the six rims, the blob shadow and the four tyre marks, plus the template's
// own lamp, tyre, chock and fallback materials.
#include <string>
#include <vector>

#include "content/materials/car_palette.h"

namespace platform {
class Resources;
}

namespace content {

// Template parts that keep their own material whatever the player chooses.
inline constexpr const char* kStopLightMaterial = "Material/Carros/Comun/StopLight";
inline constexpr const char* kTyreMaterial = "Material/Carros/Comun/Neumatico";
inline constexpr const char* kChockMaterial = "Material/Carros/Comun/Cunia";
// For a model whose first colour code has no paint row (the two robots offered in "A1" only).
inline constexpr const char* kGenericPaintMaterial = "Material/Carros/Comun/PinturaGenerica";
inline constexpr const char* kGenericGlassMaterial = "Material/Carros/Comun/VidrioGenerico";
inline constexpr const char* kShadowMaterial = "Material/ProyectorSombraVehiculos";

// The tyre-mark material of each ground kind, in the order of the mark kinds (tarmac, mud, dirt,
// ice): the paths start-up puts in the game's tyre-mark table.
const std::vector<std::string>& tyre_mark_materials();

// Throws std::runtime_error naming what the palette lacks: a colour family used by the catalogue,
// a rim code, a tyre-mark colour.
void register_car_materials(platform::Resources& resources, const CarPalette& palette);

}  // namespace content
