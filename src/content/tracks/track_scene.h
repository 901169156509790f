#pragma once
// A circuit as scene objects: the scene's physics on Bullet, the road, verge and barriers with
// their colliders and renderers, and one named object per trigger volume, marker, grid slot,
// driver target, lamp and the minimap camera, all under "Pista".
#include "content/tracks/track_build.h"
#include "platform/core/scene.h"

namespace content {

// Material resource paths the track's renderers name.
inline constexpr const char* road_material = "Material/Pista_Asfalto";
inline constexpr const char* verge_material = "Material/Pista_Arcen";
inline constexpr const char* barrier_material = "Material/Pista_Barrera";
inline constexpr const char* finish_material = "Material/Pista_Meta";

// Returns the "Pista" object. Replaces the scene's physics with a Bullet world.
platform::SceneObject& build_track_scene(platform::Scene& scene, const BuiltTrack& track);

}  // namespace content
