#pragma once
// What surrounds a circuit's road, for the eye only (no colliders): terrain that follows the road's
// elevation and rolls away from it, kerbs at the bends, a chequered line, a start gantry with its
// lights, a grandstand and a pit building by the finish, guard rails and tyre walls on the
// barriers, distance boards before the heavy braking zones, checkpoint signs on the segment
// markers, trees and bushes by the hundred, and the sun, sky and hills of the circuit's look.
//
// A windowed race builds it once per circuit (it is kept as a resource template); a headless race
// does not build it at all.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "content/tracks/track_build.h"
#include "content/tracks/track_look.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/picture.h"
#include "platform/render/render_frame.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

struct SceneryPart {
    std::string name;
    std::shared_ptr<const platform::Mesh> mesh;
    std::string material;
    bool casts_shadows = true;
    glm::mat4 place{1.0f};  // world transform; local to the marker for a sign
};

struct SceneryInstances {
    std::string name;
    std::shared_ptr<const platform::Mesh> mesh;
    std::string material;
    std::shared_ptr<const std::vector<glm::mat4>> places;
    bool casts_shadows = true;
    float max_distance = 0.0f;
    float low_share = 1.0f;
};

struct TrackScenery {
    std::vector<SceneryPart> parts;
    std::vector<SceneryInstances> instanced;
    // Parts that hang under a named track object (checkpoint signs under "UbicacionSegmento_<id>").
    std::map<std::string, std::vector<SceneryPart>> under;
    std::map<std::string, platform::Material> materials;
    std::map<std::string, platform::Picture> pictures;
    // Materials for the road's own renderers.
    std::string road_material, verge_material, barrier_material, finish_material;
    platform::Atmosphere atmosphere;
    glm::vec3 to_sun{0.0f, 1.0f, 0.0f};
    glm::vec3 sun_colour{1.0f};
    glm::vec3 ambient{0.5f};
    // Where the start lights sit, in order, for the countdown.
    std::vector<std::string> start_lamps;
    std::string lamp_on_material, lamp_off_material, lamp_go_material;
};

// The land around the road in square tiles, finer near the road and none where the fog and the
// hills hide it; land wholly under the road is left out. The scenery draws them as one mesh.
struct TerrainTile {
    std::string name;
    platform::Mesh mesh;
};
std::vector<TerrainTile> terrain_tiles(const BuiltTrack& track, const TrackLook& look);

// Pure: the same track and look give the same scenery.
TrackScenery build_track_scenery(const BuiltTrack& track, const TrackLook& look);

// Where the terrain stands at (x, z): at the road it sits under the road and verge, away from it
// it rolls with the look's relief. Exposed for tests.
float terrain_height(const BuiltTrack& track, const TrackLook& look, float x, float z);

// Adds the circuit's scenery under "Pista" (the object build_track_scene returns), points the road's
// renderers at the circuit's materials, and hangs the checkpoint signs under their markers. Does
// nothing on a headless engine. Builds the scenery at the first call for a circuit and keeps it in
// the engine's resources for later races.
void add_track_scenery(platform::Scene& scene, platform::SceneObject& pista, const BuiltTrack& track);

}  // namespace content
