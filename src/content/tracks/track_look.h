#pragma once
// How a circuit looks (assets/tracks/looks.json): its landscape, the colours of its ground, trees,
// hills and grandstands, how hilly the land around it is, and where the morning sun stands.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace content {

enum class TreeKind { broadleaf, pine, bush };

struct TrackLook {
    std::string code;
    std::string landscape;  // a line about it, for messages and the gallery
    glm::vec3 grass{0.45f, 0.63f, 0.28f};
    glm::vec3 grass_dry{0.64f, 0.68f, 0.35f};
    glm::vec3 sand{0.84f, 0.74f, 0.53f};
    glm::vec3 verge{0.72f, 0.6f, 0.42f};
    int trees = 800;
    std::vector<TreeKind> tree_kinds{TreeKind::broadleaf};
    std::vector<glm::vec3> foliage{{0.24f, 0.43f, 0.18f}};
    float relief = 2.0f;         // metres the land rolls away from the road
    float sun_elevation = 20.0f;  // degrees
    float sun_azimuth = 110.0f;   // degrees from +Z towards +X
    glm::vec3 sky_top{0.35f, 0.56f, 0.85f};
    glm::vec3 sky_horizon{0.95f, 0.85f, 0.72f};
    glm::vec3 sun{1.0f, 0.89f, 0.69f};
    glm::vec3 hills[3]{};
    float hill_degrees = 3.0f;
    float hill_seed = 0.0f;
    glm::vec3 stand{0.8f, 0.2f, 0.2f};  // grandstand seats and gantry paint
    glm::vec3 roof{0.92f, 0.92f, 0.9f};
};

// Throws std::runtime_error naming the origin, the circuit and the field at fault.
std::map<std::string, TrackLook> parse_track_looks(const std::string& json_text, const std::string& origin);
// The look of one circuit from the file in the track folder; throws for a code it lacks.
TrackLook load_track_look(const std::string& code);

// "#RRGGBB" to 0..1 sRGB; throws std::invalid_argument for anything else.
glm::vec3 colour_from_hex(const std::string& hex);

}  // namespace content
