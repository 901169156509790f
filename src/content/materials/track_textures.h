#pragma once
// The circuits' pictures, made from noise and tables: asphalt with its edge lines, grass, sand,
// kerbs, the chequered line, the guard rail, the pit wall, and signs lettered from a small font.
// Ground pictures tile seamlessly; their alpha holds a broad, independent noise that the world
// shader samples far larger to break up the tiling.
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "platform/render/picture.h"

namespace content {

// Across the road (u) by 4 m along it (v): two white edge lines and a faint darker middle.
platform::Picture asphalt_picture(std::uint32_t seed);
// Two grass tones mixed by noise, with blades speckled in.
platform::Picture grass_picture(glm::vec3 grass, glm::vec3 dry, std::uint32_t seed);
// Sand or dirt with grains.
platform::Picture sand_picture(glm::vec3 sand, std::uint32_t seed);
// Red and white blocks: one of each along v.
platform::Picture kerb_picture();
// Black and white squares, 8 across and 2 along.
platform::Picture chequer_picture();
// A steel rail on posts over a concrete footing; u runs up the face, v along 4 m.
platform::Picture guard_rail_picture();
// Dark glass over a white wall, for the pit building.
platform::Picture windows_picture();
// White letters (digits, A-Z, space) centred on a coloured board with a border.
platform::Picture sign_picture(const std::string& text, glm::vec3 board, glm::vec3 letters, int width,
                               int height);

// A seamless noise value 0..1 on a square of `period` cells, sampled at (x, y) in cells.
float tiling_noise(float x, float y, int period, std::uint32_t seed);

}  // namespace content
