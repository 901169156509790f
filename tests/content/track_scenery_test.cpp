#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "content/tracks/start_lights.h"
#include "content/tracks/track_build.h"
#include "content/tracks/track_layout.h"
#include "content/tracks/track_look.h"
#include "content/tracks/track_scenery.h"

namespace {

using content::BuiltTrack;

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
    const float edge = track.layout.road_width * 0.5f + track.layout.verge_width;
    const auto& samples = track.centreline->samples();
    for (std::size_t i = 0; i < samples.size(); i += 7) {
        for (float lateral : {-edge, -edge * 0.5f, 0.0f, edge * 0.5f, edge}) {
            const glm::vec3 p = samples[i].position + samples[i].left * lateral;
            EXPECT_LT(content::terrain_height(track, look, p.x, p.z), p.y - 0.2f)
                << "at " << samples[i].distance << " m, " << lateral << " m across";
        }
    }
}

TEST_P(CircuitScenery, TreesStandOffTheRoadVergeAndRunOff) {
    const float edge = track.layout.road_width * 0.5f + track.layout.verge_width;
    std::size_t trees = 0;
    for (const auto& group : scenery.instanced) {
        if (group.name.rfind("Arboles_", 0) != 0) {
            continue;
        }
        for (const glm::mat4& place : *group.places) {
            ++trees;
            const glm::vec3 at = glm::vec3(place[3]);
            ASSERT_GT(distance_to_road(track, at), edge + 8.0f) << group.name << " at " << at.x << ", " << at.z;
        }
    }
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
            ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST_P(CircuitScenery, SignsHangUnderEverySegmentMarkerAndTheRoadHasItsMaterials) {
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
        EXPECT_TRUE(picture.empty() || scenery.pictures.contains(picture)) << picture;
    }
    for (const auto& part : scenery.parts) {
        ASSERT_TRUE(scenery.materials.contains(part.material)) << part.name << ": " << part.material;
    }
    for (const auto& group : scenery.instanced) {
        ASSERT_TRUE(scenery.materials.contains(group.material)) << group.name << ": " << group.material;
    }
    EXPECT_EQ(scenery.start_lamps.size(), 5u);
    EXPECT_TRUE(scenery.atmosphere.sky);
    EXPECT_GT(scenery.to_sun.y, 0.2f) << "a morning sun, above the hills";
}

INSTANTIATE_TEST_SUITE_P(EveryCircuit, CircuitScenery, ::testing::ValuesIn(content::track_codes()));

TEST(TrackScenery, KerbsLineTheTightBends) {
    // Caura (X006) is all hairpins and chicanes; a kerb strip runs along each of its bends.
    const BuiltTrack track = content::build_track(content::load_track("X006"));
    const content::TrackScenery scenery = content::build_track_scenery(track, content::load_track_look("X006"));
    const auto kerbs = std::find_if(scenery.parts.begin(), scenery.parts.end(),
                                    [](const content::SceneryPart& p) { return p.name == "Pianos"; });
    ASSERT_NE(kerbs, scenery.parts.end());
    EXPECT_GT(kerbs->mesh->triangle_count(), 200u);
}

TEST(TrackLook, FaultsNameTheCircuitAndTheField) {
    struct Case {
        const char* name;
        std::string json;
        std::string says;
    };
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
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("test.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    const auto looks = content::parse_track_looks(R"({"looks": {"X009": {)" + good_tail + "}}}", "ok.json");
    ASSERT_TRUE(looks.contains("X009"));
    EXPECT_NEAR(looks.at("X009").foliage.at(0).g, 0x22 / 255.0f, 1e-6f);
}

TEST(StartLights, OneMoreLampEachSecondFromReadyThenGreenAtGo) {
    const std::pair<int, int> cases[] = {{0, 0}, {8, 0}, {9, 1}, {11, 3}, {13, 5}, {14, -1}, {15, -1}, {40, -1}};
    for (auto [second, lit] : cases) {
        EXPECT_EQ(content::StartLights::lamps_lit(second), lit) << "second " << second;
    }
}

}  // namespace
