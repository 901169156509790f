#pragma once
// A circuit as data (assets/tracks/<code>.json): the centreline's control points in driving order,
// starting at the finish line, with the road's width and what lies beside it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_types.h"

namespace content {

struct TrackLayout {
    std::string code;  // "X001".."X007", also the race scene's name
    std::string name;
    std::string character;  // what the circuit is like, for the track's description
    float road_width = 14.0f;
    float verge_width = 4.0f;
    platform::Surface verge_surface = platform::Surface::dirt;
    float barrier_height = 1.2f;
    int position_triggers = 14;
    int lamps = 8;
    // Where each segment of a checkpoint circuit ends, as a share of the lap (rising, last one 1).
    std::vector<float> segment_ends;
    std::vector<glm::vec3> points;  // x, elevation, z
};

// Throws std::runtime_error naming the file and the field at fault.
TrackLayout parse_track_layout(const std::string& json_text, const std::string& origin);
TrackLayout load_track_layout(const std::filesystem::path& file);

// The folder that holds the circuits; CIRCUITO_ASSETS_DIR overrides the one next to the sources.
std::filesystem::path track_assets_dir();
TrackLayout load_track(const std::string& code);

// The seven circuit codes in catalogue order.
const std::vector<std::string>& track_codes();

}  // namespace content
