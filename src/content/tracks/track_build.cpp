/*
 * Builds a circuit by measuring everything from one closed centreline. build_track sweeps strips
 * along its samples for road, verge and barriers, then places named objects at distances along the
 * lap. The result is plain data: draw_minimap and add_track_to_world read it later and leave it
 * unchanged. The order inside build_track matters, since the lamps need the waypoints, and the
 * fall zone and minimap camera need the extents gathered from the samples. Objects with zero half
 * extents are markers only, while the rest become physics triggers.
 */
#include "content/tracks/track_build.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace content {
namespace {

using platform::Mesh;
using platform::Pose;

constexpr float verge_drop = 0.03f;  // verge sits a touch below the tarmac
// Also used to stand the lamps on the middle of the barrier top.
constexpr float barrier_thickness = 0.8f;
constexpr float reset_spacing = 50.0f;
constexpr float overturn_spacing = 30.0f;

// Local x points left, y up off the road surface and z along the driving direction. Half extents
// given with this rotation therefore read as across, up and along the road.
glm::quat frame_rotation(const CentreSample& s) {
    const glm::vec3 up = glm::normalize(glm::cross(s.forward, s.left));
    return glm::normalize(glm::quat_cast(glm::mat3(s.left, up, s.forward)));
}

// The height is added along world y, not along the tilted road normal.
Pose frame_pose(const CentreSample& s, float height) {
    return {s.position + glm::vec3(0.0f, height, 0.0f), frame_rotation(s)};
}

// A strip between two offset curves along the whole lap; offsets are to the left of the centre.
void add_strip(Mesh& mesh, const std::vector<CentreSample>& samples, float from, float to, float height_from,
               float height_to, glm::vec3 normal_hint, float lap) {
    // Indices start at the current vertex count, so several strips can share one mesh.
    const auto first = static_cast<std::uint32_t>(mesh.vertex_count());
    const std::size_t n = samples.size();
    // Runs one step past the end to repeat the first sample. The loop closes there, but with its
    // own vertices, so the texture coordinate can end at the lap length instead of jumping back to
    // zero.
    for (std::size_t i = 0; i <= n; ++i) {
        const CentreSample& s = samples[i % n];
        // The texture repeats every 4 m: distance 100 gives v = 25.
        const float v = (i == n ? lap : s.distance) / 4.0f;
        const glm::vec3 a = s.position + s.left * from + glm::vec3(0.0f, height_from, 0.0f);
        const glm::vec3 b = s.position + s.left * to + glm::vec3(0.0f, height_to, 0.0f);
        // The hint also selects the kind of strip. A y above 0.5 means a flat one, whose normal
        // follows the road's tilt; a nonzero x means a wall, with the sign telling which way it
        // faces.
        glm::vec3 nrm = normal_hint;
        if (normal_hint.y > 0.5f) {
            nrm = glm::normalize(glm::cross(s.forward, s.left));
        } else if (normal_hint.x != 0.0f) {
            nrm = s.left * normal_hint.x;  // +1: faces left, -1: faces right
        }
        mesh.add_vertex(a, nrm, {0.0f, v});
        mesh.add_vertex(b, nrm, {1.0f, v});
    }
    // Winding follows which side the strip faces.
    const bool flip =
        (normal_hint.y > 0.5f) ? (to < from) : (normal_hint.x > 0.0f) == (height_to > height_from);
    // Each step joins vertex pair i to pair i + 1, and the last step reaches the repeated pair,
    // giving 2n triangles. Unflipped, a flat strip running from right to left goes a, c, b:
    // forward crossed with left points up, so it faces the sky. Swapping the offsets, as the top
    // of the right barrier does, needs the flip.
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t a = first + 2 * i;
        const std::uint32_t b = a + 1;
        const std::uint32_t c = a + 2;
        const std::uint32_t d = a + 3;
        if (flip) {
            mesh.add_triangle(a, b, c);
            mesh.add_triangle(b, d, c);
        } else {
            mesh.add_triangle(a, c, b);
            mesh.add_triangle(b, c, d);
        }
    }
}

void add_barrier(Mesh& mesh, const std::vector<CentreSample>& samples, float offset, float side, float height,
                 float lap) {
    // side +1: the left barrier (its inner face looks right), -1: the right one.
    const float inner = offset * side;
    const float outer = (offset + barrier_thickness) * side;
    // Inner face, top and outer face, with no underside. The walls start 0.5 m below road height,
    // so no gap shows above the lowered verge.
    add_strip(mesh, samples, inner, inner, -0.5f, height, {-side, 0.0f, 0.0f}, lap);
    add_strip(mesh, samples, inner, outer, height, height, {0.0f, 1.0f, 0.0f}, lap);
    add_strip(mesh, samples, outer, outer, height, -0.5f, {side, 0.0f, 0.0f}, lap);
}

void fill_minimap(const BuiltTrack& t, MinimapPicture& m) {
    m.width = 256;
    m.height = 256;
    // Zero alpha leaves everything away from the road transparent.
    m.rgba.assign(static_cast<std::size_t>(m.width * m.height * 4), 0);
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (const auto& s : t.centreline->samples()) {
        lo = glm::min(lo, glm::vec2(s.position.x, s.position.z));
        hi = glm::max(hi, glm::vec2(s.position.x, s.position.z));
    }
    // Keeps the road's full width and its dark edge inside the picture, since the bounds cover
    // only the centre line.
    const float margin = t.layout.road_width + 20.0f;
    lo -= glm::vec2(margin);
    hi += glm::vec2(margin);
    // Square picture: the larger extent sets the scale.
    const glm::vec2 centre = (lo + hi) * 0.5f;
    // With extents of 400 by 300 m after the margin, half is 200 and the scale is 256 / 400 = 0.64
    // pixels per metre. A 12 m road then gets a radius of 3.84 pixels.
    const float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    m.world_min = centre - glm::vec2(half);
    m.world_max = centre + glm::vec2(half);
    const float px_per_m = static_cast<float>(m.width) / (2.0f * half);
    // The floor of 1.5 pixels keeps the road visible on very large circuits.
    const float radius = std::max(1.5f, t.layout.road_width * 0.5f * px_per_m);
    auto plot = [&](glm::vec3 p, float r, std::array<std::uint8_t, 4> colour) {
        const float cx = (p.x - m.world_min.x) * px_per_m;
        // Subtracted from the maximum because row 0 holds the largest z.
        const float cy = (m.world_max.y - p.z) * px_per_m;
        const int r_up = static_cast<int>(std::ceil(r));
        const float rr = r * r;
        // The box around the disc is clipped to the picture, so the row writes below stay inside
        // the buffer.
        const int x_first = std::max(0, static_cast<int>(cx) - r_up);
        const int x_last = std::min(m.width - 1, static_cast<int>(cx) + r_up);
        const int y_first = std::max(0, static_cast<int>(cy) - r_up);
        const int y_last = std::min(m.height - 1, static_cast<int>(cy) + r_up);
        for (int y = y_first; y <= y_last; ++y) {
            // Distances are measured from pixel centres, hence the half.
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float dyy = dy * dy;
            const auto inside = [&](int x) {
                const float dx = static_cast<float>(x) + 0.5f - cx;
                return dx * dx + dyy <= rr;
            };
            // A row's pixels inside the disc are one run (|dx| only grows away from the centre):
            // find its ends, then fill it.
            int first = x_first;
            while (first <= x_last && !inside(first)) {
                ++first;
            }
            // If no pixel of the row is inside, first has already passed x_last, so neither this
            // search nor the fill runs.
            int last = x_last;
            while (last >= first && !inside(last)) {
                --last;
            }
            std::uint8_t* row = m.rgba.data() + static_cast<std::size_t>(y * m.width) * 4;
            for (int x = first; x <= last; ++x) {
                std::memcpy(row + static_cast<std::size_t>(x) * 4, colour.data(), 4);
            }
        }
    };
    // All dark discs go down before any light one. Drawing both per sample would let each dark
    // disc cover the light road of its neighbour. The start dot comes last so that it stays on
    // top.
    for (const auto& s : t.centreline->samples()) {
        plot(s.position, radius + 1.5f, {40, 40, 40, 255});
    }
    for (const auto& s : t.centreline->samples()) {
        plot(s.position, radius, {235, 235, 235, 255});
    }
    plot(t.centreline->at(0.0f).position, radius + 1.0f, {220, 30, 30, 255});
}

}  // namespace

const TrackObject& BuiltTrack::object(const std::string& name) const {
    for (const auto& o : objects) {
        if (o.name == name) {
            return o;
        }
    }
    throw std::out_of_range("track " + layout.code + " has no object named \"" + name + "\"");
}

// The pointers aim into this track's objects, in their stored order, and go stale if that vector
// grows or the track is destroyed.
std::vector<const TrackObject*> BuiltTrack::objects_of(TrackObjectKind kind) const {
    std::vector<const TrackObject*> out;
    for (const auto& o : objects) {
        if (o.kind == kind) {
            out.push_back(&o);
        }
    }
    return out;
}

BuiltTrack build_track(const TrackLayout& layout) {
    BuiltTrack t;
    t.layout = layout;
    auto line = std::make_shared<Centreline>(layout.points);
    t.centreline = line;
    t.lap_length = line->length();
    const auto& samples = line->samples();
    const float lap = t.lap_length;
    const float half_road = layout.road_width * 0.5f;
    // Distance from the centre to the inner face of the barrier, which is also the half width of
    // the gates, reset points and overturn volumes.
    const float edge = half_road + layout.verge_width;

    // Geometry.
    add_strip(t.road, samples, -half_road, half_road, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, lap);
    // Without a verge the mesh stays empty and edge equals half_road, so the barriers stand right
    // at the tarmac.
    if (layout.verge_width > 0.0f) {
        add_strip(t.verge, samples, half_road, edge, -verge_drop, -verge_drop, {0.0f, 1.0f, 0.0f}, lap);
        add_strip(t.verge, samples, -edge, -half_road, -verge_drop, -verge_drop, {0.0f, 1.0f, 0.0f}, lap);
    }
    add_barrier(t.barriers, samples, edge, 1.0f, layout.barrier_height, lap);
    add_barrier(t.barriers, samples, edge, -1.0f, layout.barrier_height, lap);
    {
        const CentreSample s = line->at(0.0f);
        const glm::vec3 up{0.0f, 1.0f, 0.0f};
        // Lifted slightly so that the stripe does not share a plane with the road and flicker. It
        // is only for drawing, as add_track_to_world does not use it.
        const glm::vec3 lift{0.0f, 0.02f, 0.0f};
        const auto a =
            t.finish_stripe.add_vertex(s.position + s.left * half_road - s.forward + lift, up, {0, 0});
        const auto b =
            t.finish_stripe.add_vertex(s.position - s.left * half_road - s.forward + lift, up, {1, 0});
        const auto c =
            t.finish_stripe.add_vertex(s.position + s.left * half_road + s.forward + lift, up, {0, 1});
        const auto d =
            t.finish_stripe.add_vertex(s.position - s.left * half_road + s.forward + lift, up, {1, 1});
        t.finish_stripe.add_triangle(a, b, c);
        t.finish_stripe.add_triangle(b, d, c);
    }

    // Waypoints every 5 m along the centre.
    {
        std::vector<glm::vec3> pts;
        // Turns 5 m into a whole number of samples, so the real gap is the nearest multiple:
        // samples 2 m apart give round(2.5) = 3, or 6 m. The minimum of 1 matters when samples are
        // more than 10 m apart, where rounding gives 0 and the loop would never advance.
        const auto every =
            static_cast<std::size_t>(std::max(1.0f, std::round(5.0f / (lap / samples.size()))));
        for (std::size_t i = 0; i < samples.size(); i += every) {
            pts.push_back(samples[i].position);
        }
        t.waypoints = std::make_shared<platform::WaypointPath>(std::move(pts));
    }

    t.lowest = 1e9f;
    float highest = -1e9f;
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (const auto& s : samples) {
        t.lowest = std::min(t.lowest, s.position.y);
        highest = std::max(highest, s.position.y);
        lo = glm::min(lo, glm::vec2(s.position.x, s.position.z));
        hi = glm::max(hi, glm::vec2(s.position.x, s.position.z));
    }

    // Half extents, so depth is half the length along the road: the finish line's 2 makes a box 4
    // m long. Centred 3 m up with a half height of 4, a gate reaches from 1 m below the road to 7
    // m above it.
    auto gate = [&](std::string name, TrackObjectKind kind, float d, float depth, int number = 0) {
        const CentreSample s = line->at(d);
        t.objects.push_back(
            {std::move(name), kind, frame_pose(s, 3.0f), {edge, 4.0f, depth}, s.distance, number});
    };
    gate("Meta", TrackObjectKind::finish_line, 0.0f, 2.0f);
    const int n = layout.position_triggers;
    for (int k = 1; k <= n; ++k) {
        // Dividing by n + 1 keeps the last trigger off the finish line. With 9 triggers on a 2000
        // m lap they stand at 200, 400 and so on up to 1800.
        gate(std::to_string(k), TrackObjectKind::position_trigger, lap * static_cast<float>(k) / (n + 1),
             3.0f, k);
    }
    t.last_number = n;
    // For n = 9 this is 5, exactly half the lap. For an even n it falls just short: 8 gives 4, at
    // 4/9 of the lap.
    t.half_way_number = (n + 1) / 2;
    for (std::size_t i = 0; i < layout.segment_ends.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        // The last segment closes just before the line, so it is cleared before the lap counts.
        const float d = layout.segment_ends[i] >= 1.0f ? lap - 10.0f : lap * layout.segment_ends[i];
        gate("Segmento_" + id, TrackObjectKind::segment_trigger, d, 3.0f);
        const CentreSample s = line->at(d);
        // The sign shares the gate's distance but has no extents, so it gets no trigger.
        t.objects.push_back({"UbicacionSegmento_" + id,
                             TrackObjectKind::segment_marker,
                             frame_pose(s, 5.0f),
                             {},
                             s.distance,
                             0});
    }
    if (!layout.segment_ends.empty()) {
        gate("MitadCircuito", TrackObjectKind::half_way, lap * 0.5f, 3.0f);
    }
    int reset = 1;
    // Starts 30 m after the line and stops short of the last 10 m: a 1000 m lap gets 20 points,
    // from 30 to 980.
    for (float d = 30.0f; d < lap - 10.0f; d += reset_spacing, ++reset) {
        const CentreSample s = line->at(d);
        t.objects.push_back({"PuntoReseteo_" + std::to_string(reset),
                             TrackObjectKind::reset_point,
                             line->pose_at(d, 0.0f, 0.8f),
                             {edge, 3.0f, 1.5f},
                             s.distance,
                             reset});
        // Fixes the height at exactly 0.8 above the sampled road, whatever pose_at returned for
        // it.
        t.objects.back().pose.position.y = s.position.y + 0.8f;
    }
    {
        const glm::vec2 c = (lo + hi) * 0.5f;
        // Reaches 300 m past the centreline's bounds on each side. The box spans from 50 to 30 m
        // below the lowest road point, clear of the road itself.
        const glm::vec2 h = (hi - lo) * 0.5f + glm::vec2(300.0f);
        t.objects.push_back({"ZonaCaida",
                             TrackObjectKind::fall_zone,
                             platform::Pose{{c.x, t.lowest - 40.0f, c.y}},
                             {h.x, 10.0f, h.y},
                             0.0f,
                             0});
    }
    int volume = 1;
    for (float d = 0.0f; d < lap; d += overturn_spacing, ++volume) {
        // Each box is centred in its 30 m step and is 31 m long, so neighbours overlap by 1 m and
        // leave no gap. The last centre can lie past the lap length: on a 1000 m lap, d = 990 asks
        // for 1005, so at() has to accept that.
        const CentreSample s = line->at(d + overturn_spacing * 0.5f);
        t.objects.push_back({"DetectorVuelco_" + std::to_string(volume),
                             TrackObjectKind::overturn_volume,
                             frame_pose(s, 0.35f),
                             {edge, 0.35f, overturn_spacing * 0.5f + 0.5f},
                             s.distance,
                             0});
    }

    // Grid after the line, so nobody counts a lap for leaving it; the player starts at the back.
    const float lane = layout.road_width * 0.22f;
    struct Slot {
        const char* name;
        float d;
        float lateral;
    };
    // Two rows 12 m apart; on a 12 m road the cars sit 2.64 m either side of the centre.
    const Slot slots[] = {{"PosicionCarro_Rbt_0", 34.0f, lane},
                          {"PosicionCarro_Rbt_1", 34.0f, -lane},
                          {"PosicionCarro_Rbt_2", 22.0f, lane},
                          {"PosicionCarro_Usr", 22.0f, -lane}};
    for (const Slot& slot : slots) {
        Pose p = line->pose_at(slot.d, slot.lateral, 0.0f);
        p.position.y += 0.6f;
        t.objects.push_back({slot.name, TrackObjectKind::grid_slot, p, {}, slot.d, 0});
    }
    // All three targets start at the same point, 16 m ahead of the front row.
    for (int i = 0; i < 3; ++i) {
        t.objects.push_back({"TargetFollowAi_" + std::to_string(i),
                             TrackObjectKind::ai_target,
                             line->pose_at(50.0f, 0.0f, 0.5f),
                             {},
                             50.0f,
                             i});
    }
    {
        const glm::vec2 c = (lo + hi) * 0.5f;
        // The camera hangs 300 m above the highest road point, and the quarter turn about x
        // carries local -z to straight down.
        const Pose cam{{c.x, highest + 300.0f, c.y},
                       glm::angleAxis(-std::numbers::pi_v<float> * 0.5f, glm::vec3(1.0f, 0.0f, 0.0f))};
        t.objects.push_back({"CamaraMiniMap", TrackObjectKind::minimap_camera, cam, {}, 0.0f, 0});
    }

    // Lamps on the outside barrier of the sharpest bends, spread out along the lap.
    {
        std::vector<std::pair<float, float>> bends;  // curvature, distance
        for (float d = 0.0f; d < lap; d += 5.0f) {
            // Curvature is read from the waypoint path, so t.waypoints must already exist here.
            bends.emplace_back(t.waypoints->curvature_at(t.waypoints->project(line->at(d).position)), d);
        }
        std::sort(bends.begin(), bends.end(), [](auto a, auto b) { return a.first > b.first; });
        std::vector<float> chosen;
        // Greedy choice from the sharpest bend down. If the spacing rule rejects too many
        // candidates, the track simply gets fewer lamps than the layout asks for.
        for (const auto& [k, d] : bends) {
            if (static_cast<int>(chosen.size()) >= layout.lamps) {
                break;
            }
            const bool far = std::all_of(chosen.begin(), chosen.end(), [&](float c) {
                const float gap = std::fabs(c - d);
                // The shorter way round the lap counts. On a 1000 m lap, lamps at 20 and 980 are
                // 40 m apart, not 960, so the second is rejected.
                return std::min(gap, lap - gap) > 80.0f;
            });
            if (far) {
                chosen.push_back(d);
            }
        }
        // Back into driving order, so the numbers in the lamp names rise along the lap.
        std::sort(chosen.begin(), chosen.end());
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const CentreSample s = line->at(chosen[i]);
            const CentreSample ahead = line->at(chosen[i] + 5.0f);
            // Outside of the bend: the side the road turns away from.
            const float turn = glm::dot(ahead.forward - s.forward, s.left);
            // A positive turn means the heading swings left, so the outside is on the right, side
            // -1. No turn at all puts the lamp on the left.
            const float side = turn > 0.0f ? -1.0f : 1.0f;
            Pose p = frame_pose(s, layout.barrier_height + 0.3f);
            p.position += s.left * (side * (edge + barrier_thickness * 0.5f));
            t.objects.push_back({"LuzAmarilla_" + std::to_string(i + 1),
                                 TrackObjectKind::lamp,
                                 p,
                                 {},
                                 s.distance,
                                 static_cast<int>(i + 1)});
        }
    }

    t.road.validate();
    t.verge.validate();
    t.barriers.validate();
    return t;
}

MinimapPicture draw_minimap(const BuiltTrack& track) {
    MinimapPicture m;
    fill_minimap(track, m);
    return m;
}

GroundMesh ground_mesh(const BuiltTrack& track) {
    GroundMesh g;
    g.mesh = track.road;
    g.surfaces.assign(track.road.triangle_count(), platform::Surface::asphalt);
    g.mesh.append(track.verge);
    // Only the entries added by resize take the verge surface. With 3000 road and 6000 verge
    // triangles, 0 to 2999 stay asphalt and 3000 to 8999 are verge. This relies on the road going
    // into the mesh first.
    g.surfaces.resize(g.mesh.triangle_count(), track.layout.verge_surface);
    return g;
}

TrackPhysics add_track_to_world(const BuiltTrack& track, platform::PhysicsWorld& world) {
    TrackPhysics out;
    // Road and verge in one tree, so a wheel ray walks one tree (measured faster than several).
    GroundMesh ground = ground_mesh(track);
    // The ground is body 0 and the barriers body 1. The surface list is moved in, as ground is not
    // used again.
    out.bodies.push_back(world.add_static_mesh(
        ground.mesh.positions, ground.mesh.indices, {0.9f, 0.0f, platform::Surface::asphalt},
        platform::collision_group::static_world, std::move(ground.surfaces)));
    // Barriers: little friction and no bounce, so a car that touches one slides along it.
    out.bodies.push_back(world.add_static_mesh(track.barriers.positions, track.barriers.indices,
                                               {0.15f, 0.0f, platform::Surface::barrier},
                                               platform::collision_group::barrier));
    for (const auto& o : track.objects) {
        // Markers push this default id, so triggers[i] keeps matching track.objects[i].
        platform::TriggerId id{};
        if (o.half_extents != glm::vec3(0.0f)) {
            // Overturn volumes react to the roof sensor alone; all other volumes react to the
            // front collider, so a car normally counts as passing a gate when its nose enters.
            const std::uint32_t accepts =
                o.kind == TrackObjectKind::overturn_volume ? track_layer::car_roof : track_layer::car_front;
            id = world.add_trigger({o.name, o.pose, o.half_extents, accepts});
        }
        out.triggers.push_back(id);
    }
    return out;
}

}  // namespace content
