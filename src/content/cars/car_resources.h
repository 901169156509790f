#pragma once
// Registers every car template and car material in an engine's resources, under exactly the
// paths the catalogues name: the drivable template and showroom model of each car, the template
// of each robot, the paints, glass, rims, blob shadow and tyre marks.
#include <vector>

#include "content/cars/car_models.h"
#include "content/cars/car_template.h"
#include "content/materials/car_palette.h"

namespace platform {
class Engine;
class Resources;
}  // namespace platform

namespace content {

// From the tables in assets/cars. The fitter, when given, runs at the end of every instantiation
// of a template (the vehicle physics, colliders and drivers go on there).
void register_car_resources(platform::Engine& engine, CarFitter fitter = {});

// Throws std::runtime_error naming a catalogue car or robot without a model row, a model row
// whose code the catalogue lacks, or what the palette lacks (see register_car_materials).
void register_car_resources(platform::Resources& resources, const std::vector<CarModel>& models,
                            const CarPalette& palette, CarFitter fitter = {});

}  // namespace content
