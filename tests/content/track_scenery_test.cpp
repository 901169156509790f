/*
 * Checks the land, trees, kerbs, tyre walls, signs and lights that are generated around a circuit.
 * The parameterised tests share a fixture that builds the track, loads its look and derives the
 * scenery from the two, then measure the result against the road's centreline samples. Most limits
 * start from one distance, half the road width plus the verge, which is where the barrier stands.
 * The plain tests at the end cover one circuit's kerbs, the error messages of the look parser and
 * the start light sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/tracks/start_lights.h"
#include "content/tracks/track_build.h"
#include "content/tracks/track_layout.h"
#include "content/tracks/track_look.h"
#include "content/tracks/track_scenery.h"

namespace {

using content::BuiltTrack;

// Distance in plan, with height ignored, to the nearest centreline sample by a scan of them all.
// It measures to sample points and not to the line between them, so it can read slightly long.
// With no samples it returns 1e9, which would pass any "far enough" check.
float distance_to_road(const BuiltTrack& t, glm::vec3 p) {
    float best = 1e9f;
    for (const auto& s : t.centreline->samples()) {
        best = std::min(best, glm::length(glm::vec2(p.x - s.position.x, p.z - s.position.z)));
    }
    return best;
}

// Every circuit's scenery: built once per circuit for the checks below.
class CircuitScenery : public ::testing::TestWithParam<std::string> {
  protected:
    // gtest makes a new fixture for each test, so this runs again for each pairing of test and
    // circuit. The scenery comes last because it is built from the other two.
    void SetUp() override {
        track = content::build_track(content::load_track(GetParam()));
        look = content::load_track_look(GetParam());
        scenery = content::build_track_scenery(track, look);
    }
    BuiltTrack track;
    content::TrackLook look;
    content::TrackScenery scenery;
};

TEST_P(CircuitScenery, TheLandStaysUnderTheRoadAndTheVerges) {
    // Distance from the centreline to the outer side of the verge: a road 10 m wide with verges of
    // 2 m would give 7 m.
    const float edge = track.layout.road_width * 0.5f + track.layout.verge_width;
    const auto& samples = track.centreline->samples();
    // Taking one sample in seven keeps the run short while still going round the whole circuit.
    for (std::size_t i = 0; i < samples.size(); i += 7) {
        for (float lateral : {-edge, -edge * 0.5f, 0.0f, edge * 0.5f, edge}) {
            const glm::vec3 p = samples[i].position + samples[i].left * lateral;
            // The land has to be more than 0.2 m below the road surface at five points across,
            // from one outer verge to the other; closer than that and it could show through the
            // road.
            EXPECT_LT(content::terrain_height(track, look, p.x, p.z), p.y - 0.2f)
                << "at " << samples[i].distance << " m, " << lateral << " m across";
        }
    }
}

TEST_P(CircuitScenery, TreesStandOffTheRoadVergeAndRunOff) {
    const float edge = track.layout.road_width * 0.5f + track.layout.verge_width;
    std::size_t trees = 0;
    for (const auto& group : scenery.instanced) {
        // rfind with start position 0 can match only at the beginning, so this skips groups whose
        // name lacks the prefix.
        if (group.name.rfind("Arboles_", 0) != 0) {
            continue;
        }
        for (const glm::mat4& place : *group.places) {
            ++trees;
            // glm matrices are stored by column, and the fourth column holds the translation, here
            // the foot of the tree.
            const glm::vec3 at = glm::vec3(place[3]);
            ASSERT_GT(distance_to_road(track, at), edge + 8.0f) << group.name << " at " << at.x << ", " << at.z;
            // An exact comparison of floats: the placement has to use the same terrain_height call
            // and the same 0.1 m sink as this line, or rounding alone could fail it.
            ASSERT_EQ(at.y, content::terrain_height(track, look, at.x, at.z) - 0.1f)
                << "standing on the land";
        }
    }
    // Some trees may be dropped for want of room, but more than half must remain. With 10 asked
    // for, 6 to 10 pass and 5 fails.
    EXPECT_GT(trees, static_cast<std::size_t>(look.trees) / 2) << "the look's trees find room";
    EXPECT_LE(trees, static_cast<std::size_t>(look.trees));
}

// Flat parts are seen from above: a part wound the wrong way is culled and never drawn.
TEST_P(CircuitScenery, GroundPartsFaceUp) {
    for (const auto& part : scenery.parts) {
        if (part.name != "Terreno" && part.name != "Pianos") {
            continue;
        }
        SCOPED_TRACE(part.name);
        const platform::Mesh& m = *part.mesh;
        ASSERT_FALSE(m.empty());
        m.validate();
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const glm::vec3 a = m.positions[m.indices[i]];
            const glm::vec3 b = m.positions[m.indices[i + 1]];
            const glm::vec3 c = m.positions[m.indices[i + 2]];
            // The cross product points up when the corners run anticlockwise seen from above. For
            // a = (0,0,0), b = (0,0,1), c = (1,0,0) it is (0,1,0) and passes; swapping b and c
            // gives y = -1. A triangle with no area gives 0 and fails too.
            ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
        }
    }
}

// Tells whether a point lies in or on some triangle of the mesh seen in plan. p.y holds the world
// z. Either winding is accepted, so this finds holes but says nothing about which way the
// triangles face.
bool covers(const platform::Mesh& m, glm::vec2 p) {
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const auto side = [&p](glm::vec3 u, glm::vec3 v) {
            // Twice the signed area of u, v and p in the xz plane; its sign tells the side of the
            // line. For u = (0,0), v = (2,0), a point at (1,1) gives 2 and one at (1,-1) gives -2.
            return (v.x - u.x) * (p.y - u.z) - (v.z - u.z) * (p.x - u.x);
        };
        const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
            return true;
    }
    return false;
}

// The land is cut in tiles, finer near the road: beside the road it is all there, out to where
// it is seen, and where a fine tile meets a coarse one no crack opens along their edge.
TEST_P(CircuitScenery, TheLandIsWholeBesideTheRoadAndItsTilesMeetWithoutCracks) {
    const auto land = content::terrain_tiles(track, look);
    // These pointers refer to meshes inside `land`, which therefore has to stay alive and
    // unchanged until the test ends.
    std::vector<const platform::Mesh*> tiles;
    for (const auto& t : land) tiles.push_back(&t.mesh);
    ASSERT_GT(tiles.size(), 4u);
    const float edge = track.layout.road_width * 0.5f + track.layout.verge_width;
    const auto& samples = track.centreline->samples();
    for (std::size_t i = 0; i < samples.size(); i += 11) {
        // One point just outside the verge, one in the middle distance and one far out, so that
        // both finer and coarser tiles are likely to be met.
        for (float lateral : {edge + 1.0f, edge + 40.0f, edge + 150.0f}) {
            for (float sign : {-1.0f, 1.0f}) {
                const glm::vec3 p = samples[i].position + samples[i].left * (sign * lateral);
                // Where the circuit doubles back, a point 150 m to one side can fall on another
                // stretch of road, where this check of the land does not apply.
                if (distance_to_road(track, p) < edge)
                    continue;  // on another part of the road
                const bool covered = std::any_of(tiles.begin(), tiles.end(), [&](const platform::Mesh* t) {
                    return covers(*t, {p.x, p.z});
                });
                EXPECT_TRUE(covered) << "land missing at " << samples[i].distance << " m, " << sign * lateral
                                     << " m across";
            }
        }
    }
    // Every vertex on a tile's border lies on its neighbour's border line, east and north.
    struct Box {
        // Borders are matched below by exact float equality, so neighbouring tiles must produce
        // the same coordinate for their shared edge, not merely a close one.
        platform::Bounds bounds;
        const platform::Mesh* mesh;
    };
    std::vector<Box> boxes;
    for (const platform::Mesh* t : tiles) boxes.push_back({t->bounds(), t});
    int checked = 0;
    // `a` is the axis that crosses the border and `o` the one that runs along it: a = 0 gives x
    // and z, a = 2 gives z and x.
    for (const int a : {0, 2}) {
        const int o = 2 - a;
        for (const Box& tile : boxes) {
            for (const glm::vec3& v : tile.mesh->positions) {
                if (v[a] != tile.bounds.max[a])
                    continue;  // each pair of tiles meets once there
                for (const Box& next : boxes) {
                    // The neighbour has to begin exactly where this tile ends and reach v along
                    // the border. The range includes both ends, so a vertex at a corner is checked
                    // against both tiles that touch there.
                    if (next.bounds.min[a] != v[a] || v[o] < next.bounds.min[o] || v[o] > next.bounds.max[o])
                        continue;
                    // The neighbour's border vertices either side of v.
                    const glm::vec3* before = nullptr;
                    const glm::vec3* after = nullptr;
                    for (const glm::vec3& w : next.mesh->positions) {
                        if (w[a] != v[a])
                            continue;
                        // Keeps the closest border vertex at or before v, and the next test the
                        // closest at or after. Where the neighbour has a vertex at v itself, both
                        // end up on the same position.
                        if (w[o] <= v[o] && (before == nullptr || w[o] > (*before)[o]))
                            before = &w;
                        if (w[o] >= v[o] && (after == nullptr || w[o] < (*after)[o]))
                            after = &w;
                    }
                    ASSERT_TRUE(before != nullptr && after != nullptr);
                    const float span = (*after)[o] - (*before)[o];
                    // Height of the neighbour's edge at v by linear interpolation. With border
                    // vertices at 0 and 8 of heights 1 and 3, v at 2 gives t = 0.25 and must be
                    // 1.5 high. A zero span means the vertices coincide, so t stays 0 and nothing
                    // is divided by zero.
                    const float t = span > 0.0f ? (v[o] - (*before)[o]) / span : 0.0f;
                    EXPECT_NEAR(v.y, before->y + (after->y - before->y) * t, 1e-3f)
                        << "at " << v.x << ", " << v.z;
                    ++checked;
                }
            }
        }
    }
    // Had no borders matched, the loops above would have passed without comparing anything.
    EXPECT_GT(checked, 0);
}

// Tyre walls stand in the barrier's face with their fronts out towards the road; only the front
// halves are built, so a stack turned the wrong way would show the road nothing.
TEST_P(CircuitScenery, TyreWallsShowTheirFrontsToTheRoad) {
    const float edge = track.layout.road_width * 0.5f + track.layout.verge_width;
    for (const auto& group : scenery.instanced) {
        // A circuit without this group passes with nothing checked.
        if (group.name != "MurosNeumaticos")
            continue;
        const platform::Mesh& m = *group.mesh;
        m.validate();
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                            c = m.positions[m.indices[i + 2]];
            // The triangle's normal, unnormalised, since only its sign counts in the test below. A
            // side triangle centred at (0.3, 0.5, 0) with normal (1,0,0) scores 0.3, and -0.3 if
            // wound the other way.
            const glm::vec3 out = glm::cross(b - a, c - a);
            const glm::vec3 centre = (a + b + c) / 3.0f;
            // Out from the stack's axis on the sides, up on the top.
            ASSERT_GT(glm::dot(out, glm::vec3(centre.x, 0.0f, centre.z)) + out.y, 0.0f)
                << "triangle " << i / 3;
            // In the mesh's own space the front is towards +x; the placement below has to turn
            // that side to the road.
            ASSERT_GE(centre.x, 0.0f) << "only the front half";
        }
        for (const glm::mat4& place : *group.places) {
            // Two points half a unit up the stack, on its axis and 0.32 out in front, are carried
            // into the world. The barrier line has to fall between them, which fails if the stack
            // is turned round or set too far in or out.
            const glm::vec3 axis = glm::vec3(place * glm::vec4(0.0f, 0.5f, 0.0f, 1.0f));
            const glm::vec3 front = glm::vec3(place * glm::vec4(0.32f, 0.5f, 0.0f, 1.0f));
            ASSERT_LT(distance_to_road(track, front), edge)
                << "the front out of the barrier at " << axis.x << ", " << axis.z;
            ASSERT_GT(distance_to_road(track, axis), edge) << "the back in it";
        }
    }
}

TEST_P(CircuitScenery, SignsHangUnderEverySegmentMarkerAndTheRoadHasItsMaterials) {
    // Both sides are gathered into sets, so one comparison catches a marker without signs as well
    // as signs for a name that is no marker, whatever their order.
    std::set<std::string> markers;
    for (const auto* m : track.objects_of(content::TrackObjectKind::segment_marker)) {
        markers.insert(m->name);
    }
    std::set<std::string> signed_markers;
    for (const auto& [name, parts] : scenery.under) {
        signed_markers.insert(name);
        EXPECT_FALSE(parts.empty());
    }
    EXPECT_EQ(signed_markers, markers);
    for (const std::string* path :
         {&scenery.road_material, &scenery.verge_material, &scenery.barrier_material, &scenery.finish_material}) {
        ASSERT_TRUE(scenery.materials.contains(*path)) << *path;
        const std::string& picture = scenery.materials.at(*path).texture;
        // A material may do without a picture, but one that names a picture must find it in the
        // scenery's own set.
        EXPECT_TRUE(picture.empty() || scenery.pictures.contains(picture)) << picture;
    }
    for (const auto& part : scenery.parts) {
        // Materials are looked up by name, so a part with a misspelt one would have nothing to be
        // drawn with.
        ASSERT_TRUE(scenery.materials.contains(part.material)) << part.name << ": " << part.material;
    }
    for (const auto& group : scenery.instanced) {
        ASSERT_TRUE(scenery.materials.contains(group.material)) << group.name << ": " << group.material;
    }
    // Five matches the highest count that StartLights::lamps_lit returns in the last test of this
    // group.
    EXPECT_EQ(scenery.start_lamps.size(), 5u);
    EXPECT_TRUE(scenery.atmosphere.sky);
    // If to_sun has unit length, 0.2 puts the sun about 11.5 degrees above the horizon.
    EXPECT_GT(scenery.to_sun.y, 0.2f) << "a morning sun, above the hills";
}

// The list of codes comes from the content, so a circuit added there goes through these checks
// with no change here.
INSTANTIATE_TEST_SUITE_P(EveryCircuit, CircuitScenery, ::testing::ValuesIn(content::track_codes()));

TEST(TrackScenery, KerbsLineTheTightBends) {
    // Caura (X006) is all hairpins and chicanes; a kerb strip runs along each of its bends.
    const BuiltTrack track = content::build_track(content::load_track("X006"));
    const content::TrackScenery scenery = content::build_track_scenery(track, content::load_track_look("X006"));
    // Kerbs are one part found by name, the same name GroundPartsFaceUp looks for; renaming it in
    // the builder would make that test skip the kerbs without a word, while this one fails.
    const auto kerbs = std::find_if(scenery.parts.begin(), scenery.parts.end(),
                                    [](const content::SceneryPart& p) { return p.name == "Pianos"; });
    ASSERT_NE(kerbs, scenery.parts.end());
    EXPECT_GT(kerbs->mesh->triangle_count(), 200u);
}

// Feeds the parser broken texts, and expects each message to name the source as well as the fault,
// then parses a good one to show that the shared text is valid.
TEST(TrackLook, FaultsNameTheCircuitAndTheField) {
    struct Case {
        const char* name;
        std::string json;
        std::string says;
    };
    // The fields of a complete look, without the closing brace, so that a case can append a second
    // copy of one field. The test relies on the later copy taking effect: "roof" first gets a good
    // colour and then "red".
    const std::string good_tail =
        R"("landscape": "x", "grass": "#000000", "grass_dry": "#000000", "sand": "#000000", "verge": "#000000",
           "trees": 10, "tree_kinds": ["pine"], "foliage": ["#112233"], "relief": 1, "sun_elevation": 20,
           "sun_azimuth": 0, "sky_top": "#000000", "sky_horizon": "#000000", "sun": "#000000",
           "hills": ["#000000", "#000000", "#000000"], "hill_degrees": 3, "hill_seed": 0,
           "stand": "#000000", "roof": "#000000")";
    const Case cases[] = {
        {"not JSON", "{", "not valid JSON"},
        {"no looks", R"({"x": 1})", "no \"looks\""},
        {"a bad colour", R"({"looks": {"X009": {)" + good_tail + R"(, "roof": "red"}}})", "\"roof\""},
        {"a missing field", R"({"looks": {"X009": {"landscape": "x"}}})", "\"grass\""},
        {"an unknown tree", R"({"looks": {"X009": {)" + good_tail + R"(, "tree_kinds": ["palm"]}}})", "palm"},
        {"the sun below the hills", R"({"looks": {"X009": {)" + good_tail + R"(, "sun_elevation": 2}}})",
         "sun_elevation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            content::parse_track_looks(c.json, "test.json");
            // Reached only when the parser throws nothing. An exception of a type other than
            // runtime_error is not caught here and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // "test.json" is the second argument of the call, so the message has to carry the
            // source's name through.
            EXPECT_NE(what.find("test.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    const auto looks = content::parse_track_looks(R"({"looks": {"X009": {)" + good_tail + "}}}", "ok.json");
    ASSERT_TRUE(looks.contains("X009"));
    // The green pair of "#112233" is hex 22, or 34, and 34 / 255 is about 0.133: the colour is
    // scaled plainly, with no gamma conversion.
    EXPECT_NEAR(looks.at("X009").foliage.at(0).g, 0x22 / 255.0f, 1e-6f);
}

TEST(StartLights, OneMoreLampEachSecondFromReadyThenGreenAtGo) {
    // Pairs of second and expected lamps. From 9 to 13 the count is the second minus 8, so 11
    // gives 3 and 13 gives 5; up to 8 it is 0, and from 14 on it is -1, which stands for green.
    const std::pair<int, int> cases[] = {{0, 0}, {8, 0}, {9, 1}, {11, 3}, {13, 5}, {14, -1}, {15, -1}, {40, -1}};
    for (auto [second, lit] : cases) {
        EXPECT_EQ(content::StartLights::lamps_lit(second), lit) << "second " << second;
    }
}

}  // namespace
