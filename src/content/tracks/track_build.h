#pragma once
// Turns a circuit's layout into what a race scene needs: road, verge and barrier geometry, the named
// trigger volumes and markers the race code looks up, the driver's waypoints and the minimap picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/tracks/track_centreline.h"
#include "content/tracks/track_layout.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh.h"
#include "platform/vehicle/waypoint_path.h"

namespace content {

enum class TrackObjectKind {
    finish_line,       // "Meta"
    position_trigger,  // "1".."N" in driving order
    segment_trigger,   // "Segmento_<id>" at the end of each segment
    segment_marker,    // "UbicacionSegmento_<id>", the sign at the end of each segment
    half_way,          // "MitadCircuito": the half-way trigger of a checkpoint circuit
    reset_point,       // "PuntoReseteo_<n>"
    fall_zone,         // "ZonaCaida"
    overturn_volume,   // "DetectorVuelco_<n>": thin volumes on the road a roof only reaches upside down
    grid_slot,         // "PosicionCarro_Usr", "PosicionCarro_Rbt_0".."_2"
    ai_target,         // "TargetFollowAi_0".."_2"
    minimap_camera,    // "CamaraMiniMap"
    lamp,              // "LuzAmarilla_<n>"
};

struct TrackObject {
    std::string name;
    TrackObjectKind kind = TrackObjectKind::reset_point;
    platform::Pose pose{};
    glm::vec3 half_extents{0.0f};  // trigger volumes only
    float distance = 0.0f;         // along the lap, where that means something
    int number = 0;                // position triggers: their number
};

// Sensor layers the trigger volumes listen to.
namespace track_layer {
inline constexpr std::uint32_t car_front = 1u << 0;  // the front collider each car carries
inline constexpr std::uint32_t car_roof = 1u << 1;   // reaches the road only when the car is upside down
}  // namespace track_layer

struct MinimapPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row 0 is the top (largest z)
    glm::vec2 world_min{0.0f};       // x, z of the picture's corners
    glm::vec2 world_max{0.0f};
};

struct BuiltTrack {
    TrackLayout layout;
    std::shared_ptr<const Centreline> centreline;
    std::shared_ptr<const platform::WaypointPath> waypoints;
    float lap_length = 0.0f;
    platform::Mesh road;
    platform::Mesh verge;
    platform::Mesh barriers;
    platform::Mesh finish_stripe;
    std::vector<TrackObject> objects;
    int half_way_number = 0;  // `g_int_ValorMidadActivadorPosicion`
    int last_number = 0;      // `g_int_ValorMaxActivadorPosicion`
    float lowest = 0.0f;      // lowest road height

    const TrackObject& object(const std::string& name) const;  // throws std::out_of_range naming it
    std::vector<const TrackObject*> objects_of(TrackObjectKind kind) const;
};

BuiltTrack build_track(const TrackLayout& layout);

// The circuit seen from above: the road, light on a dark edge, and a red dot at the start. Made
// apart from the track, when the minimap is first drawn: a headless race never pays for it.
MinimapPicture draw_minimap(const BuiltTrack& track);

// Road and verge as one collision mesh, with the ground surface of each triangle.
struct GroundMesh {
    platform::Mesh mesh;
    std::vector<platform::Surface> surfaces;
};
GroundMesh ground_mesh(const BuiltTrack& track);

// Static geometry and trigger volumes in a physics world; returns the trigger of each object that
// has a volume, in the order of `track.objects` (invalid ids for objects without one).
struct TrackPhysics {
    std::vector<platform::BodyId> bodies;
    std::vector<platform::TriggerId> triggers;
};
TrackPhysics add_track_to_world(const BuiltTrack& track, platform::PhysicsWorld& world);

}  // namespace content
