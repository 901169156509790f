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
// Layers the look adds over what assembly dresses: bumpers and trim, headlamps, the stop lights'
// lenses (dim, and lit while braking) and the dashboard.
inline constexpr const char* kTrimMaterial = "Material/Carros/Comun/Plastico";
inline constexpr const char* kHeadLampMaterial = "Material/Carros/Comun/Faro";
inline constexpr const char* kStopLensMaterial = "Material/Carros/Comun/LenteFreno";
inline constexpr const char* kStopLensLitMaterial = "Material/Carros/Comun/LenteFrenoEncendida";
inline constexpr const char* kDashboardMaterial = "Material/Carros/Comun/Tablero";

// The picture on a rim's faces for each rim code's style (spokes, dish, mesh ...).
std::string rim_picture_path(const std::string& rim_code);

// The tyre-mark material of each ground kind, in the order of the mark kinds (tarmac, mud, dirt,
// ice): the paths start-up puts in the game's tyre-mark table.
const std::vector<std::string>& tyre_mark_materials();

// Throws std::runtime_error naming what the palette lacks: a colour family used by the catalogue,
// a rim code, a tyre-mark colour.
void register_car_materials(platform::Resources& resources, const CarPalette& palette);

}  // namespace content
