/*
 * Checks circuits at three stages: the layout parsed from JSON text, the track built from that
 * layout, and the minimap drawn from the built track. The parser tests feed in small texts and
 * look for the file name and the faulty item in the error. The BuiltCircuit tests run once per
 * code from track_codes(), and each loads and builds its track afresh, so they share no state and
 * can run in any order. They measure distances along the lap from the finish line, which is why
 * differences across the line need wrapping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "content/tracks/track_build.h"
#include "content/tracks/track_layout.h"

namespace {

using content::TrackObjectKind;

// The smallest text the parser must accept: a code and four points, the corners of a square with
// sides of 100. The other fields that the cases below set are left out, so they must be optional.
const std::string minimal = R"({"code": "T1", "points": [[0,0,0],[100,0,0],[100,0,100],[0,0,100]]})";

TEST(TrackLayout, ParseFaultsNameWhatIsWrong) {
    struct Case {
        std::string text;
        std::string mentions;
    };
    // Some texts have more than one fault, and the expected words then fix which is reported. The
    // "wide" case also has too few points, yet the message must name road_width.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "not an object"},
        {R"({"points": []})", "\"code\""},
        {R"({"code": "T1"})", "\"points\""},
        {R"({"code": "T1", "points": [[0,0,0],[1,0,0],[1,0,1]]})", "at least 4 points"},
        {R"({"code": "T1", "points": [[0,0,0],[1,0],[1,0,1],[0,0,1]]})", "point 1"},
        {R"({"code": "T1", "road_width": "wide", "points": []})", "road_width"},
        {R"({"code": "T1", "road_width": 2, "points": [[0,0,0],[1,0,0],[1,0,1],[0,0,1]]})", "road_width"},
        {R"({"code": "T1", "verge_surface": "lava", "points": [[0,0,0],[1,0,0],[1,0,1],[0,0,1]]})", "lava"},
        {R"({"code": "T1", "position_triggers": 2, "points": [[0,0,0],[1,0,0],[1,0,1],[0,0,1]]})",
         "position_triggers"},
        {R"({"code": "T1", "segment_ends": [0.5, 0.4, 1], "points": [[0,0,0],[1,0,0],[1,0,1],[0,0,1]]})",
         "segment_ends"},
        {R"({"code": "T1", "segment_ends": [0.5, 0.9], "points": [[0,0,0],[1,0,0],[1,0,1],[0,0,1]]})",
         "finish line"},
    };
    for (const Case& c : cases) {
        try {
            content::parse_track_layout(c.text, "test.json");
            // Reached only if the parser returned normally. An exception of a type not derived
            // from std::runtime_error is not caught here and fails the test by itself.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("test.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
    }
    EXPECT_NO_THROW(content::parse_track_layout(minimal, "test.json"));
    EXPECT_THROW(content::load_track("NOPE"), std::runtime_error);
}

TEST(TrackLayout, SevenCircuitsWithTheirSegmentCounts) {
    // Code and number of segment ends. Zero marks a circuit that has no segments.
    const std::pair<const char*, std::size_t> expected[] = {
        {"X001", 6}, {"X002", 0}, {"X003", 0}, {"X004", 0}, {"X005", 4}, {"X006", 0}, {"X007", 0}};
    ASSERT_EQ(content::track_codes().size(), 7u);
    std::set<std::string> characters;
    for (const auto& [code, segments] : expected) {
        const content::TrackLayout t = content::load_track(code);
        EXPECT_EQ(t.code, code);
        EXPECT_EQ(t.segment_ends.size(), segments) << code;
        EXPECT_FALSE(t.character.empty()) << code;
        // A set drops duplicates, so its size at the end equals the number of circuits only if no
        // two share a character.
        characters.insert(t.character);
    }
    EXPECT_EQ(characters.size(), 7u) << "each circuit has its own character";
}

class BuiltCircuit : public ::testing::TestWithParam<std::string> {};

TEST_P(BuiltCircuit, RoadIsClosedAndNeverRunsIntoItself) {
    const content::BuiltTrack t = content::build_track(content::load_track(GetParam()));
    const auto& s = t.centreline->samples();
    // Closed: the last sample leads smoothly back to the first.
    const float step = t.lap_length / static_cast<float>(s.size());
    EXPECT_NEAR(glm::length(s.front().position - s.back().position), step, step * 0.5f);
    // Stretches of road more than 60 m apart along the lap must keep their barriers apart.
    const float clearance = t.layout.road_width + 2.0f * t.layout.verge_width + 2.0f;
    // Taking every second sample in both loops leaves about a quarter of the pairs to compare.
    for (std::size_t i = 0; i < s.size(); i += 2) {
        for (std::size_t j = i + 1; j < s.size(); j += 2) {
            float along = std::fabs(s[j].distance - s[i].distance);
            // Takes the shorter way round the lap. On a lap of 2000 m, samples at 50 and 1980 are
            // 1930 apart one way and 70 the other, so 70 counts. Without this, neighbours on
            // either side of the line would be taken for separate stretches.
            along = std::min(along, t.lap_length - along);
            if (along < 60.0f) {
                continue;
            }
            const glm::vec3 d = s[j].position - s[i].position;
            // Height is ignored, so a road that crosses over itself on a bridge fails too.
            ASSERT_GT(std::hypot(d.x, d.z), clearance) << GetParam() << ": road at " << s[i].distance
                                                       << " m runs into road at " << s[j].distance << " m";
        }
    }
    // Climbs a car can take: no step steeper than 12 %.
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The index wraps, so the step that closes the lap is checked for steepness as well.
        const glm::vec3 d = s[(i + 1) % s.size()].position - s[i].position;
        ASSERT_LT(std::fabs(d.y) / std::hypot(d.x, d.z), 0.12f) << GetParam() << " at " << s[i].distance;
    }
    EXPECT_NO_THROW(t.road.validate());
    EXPECT_NO_THROW(t.barriers.validate());
    EXPECT_GT(t.road.triangle_count(), 100u);
}

TEST_P(BuiltCircuit, HasEveryObjectTheRaceLooksUp) {
    const content::BuiltTrack t = content::build_track(content::load_track(GetParam()));
    for (const char* name : {"Meta", "ZonaCaida", "CamaraMiniMap", "PosicionCarro_Usr", "PosicionCarro_Rbt_0",
                             "PosicionCarro_Rbt_1", "PosicionCarro_Rbt_2", "TargetFollowAi_0",
                             "TargetFollowAi_1", "TargetFollowAi_2"}) {
        EXPECT_NO_THROW(t.object(name)) << name;
    }
    EXPECT_THROW(t.object("nothing"), std::out_of_range);

    // Position triggers "1".."N" in driving order; half-way and last numbers within them.
    const auto triggers = t.objects_of(TrackObjectKind::position_trigger);
    // Must stop here on a mismatch, because the code below uses front() and indexes by trigger
    // number.
    ASSERT_EQ(static_cast<int>(triggers.size()), t.layout.position_triggers);
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        EXPECT_EQ(triggers[i]->name, std::to_string(i + 1));
        EXPECT_EQ(triggers[i]->number, static_cast<int>(i + 1));
        if (i > 0) {
            EXPECT_GT(triggers[i]->distance, triggers[i - 1]->distance);
        }
    }
    EXPECT_EQ(t.last_number, t.layout.position_triggers);
    EXPECT_GT(t.half_way_number, 1);
    EXPECT_LT(t.half_way_number, t.last_number);
    // Trigger numbers start at 1 and the vector at 0. On a lap of 2000 m, the half-way trigger
    // must lie between 840 and 1160 m.
    EXPECT_NEAR(triggers[static_cast<std::size_t>(t.half_way_number - 1)]->distance, t.lap_length * 0.5f,
                t.lap_length * 0.08f);

    // The grid lies after the line and before the first trigger, so leaving it counts nothing.
    for (const auto* slot : t.objects_of(TrackObjectKind::grid_slot)) {
        EXPECT_GT(slot->distance, 4.0f) << slot->name;
        EXPECT_LT(slot->distance, triggers.front()->distance) << slot->name;
    }
    // Reset points along the whole lap, at most 60 m apart, facing the driving direction.
    const auto resets = t.objects_of(TrackObjectKind::reset_point);
    ASSERT_GT(resets.size(), 10u);
    for (std::size_t i = 1; i < resets.size(); ++i) {
        EXPECT_LE(resets[i]->distance - resets[i - 1]->distance, 60.0f);
        // Turns the local +Z axis by the pose to get the direction a car put back here would face.
        // A dot product above 0.95 allows about 18 degrees off the centreline.
        const glm::vec3 heading = resets[i]->pose.rotation * glm::vec3(0, 0, 1);
        EXPECT_GT(glm::dot(heading, t.centreline->at(resets[i]->distance).forward), 0.95f);
    }
    // Fall zone below every part of the road; overturn volumes along all of it.
    EXPECT_LT(t.object("ZonaCaida").pose.position.y + t.object("ZonaCaida").half_extents.y, t.lowest - 5.0f);
    float covered = 0.0f;
    for (const auto* v : t.objects_of(TrackObjectKind::overturn_volume)) {
        // Half extents run from the centre, so twice z is the volume's length.
        covered += 2.0f * v->half_extents.z;
        EXPECT_LT(v->half_extents.y, 0.5f) << "thin enough that an upright car's roof stays out";
    }
    EXPECT_GE(covered, t.lap_length);
    EXPECT_EQ(static_cast<int>(t.objects_of(TrackObjectKind::lamp).size()), t.layout.lamps);

    // Segment triggers and markers, one pair per segment, in order, the last before the line.
    const auto segments = t.objects_of(TrackObjectKind::segment_trigger);
    const auto markers = t.objects_of(TrackObjectKind::segment_marker);
    ASSERT_EQ(segments.size(), t.layout.segment_ends.size());
    ASSERT_EQ(markers.size(), segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i]->name, "Segmento_" + std::to_string(i + 1));
        EXPECT_EQ(markers[i]->name, "UbicacionSegmento_" + std::to_string(i + 1));
        if (i > 0) {
            EXPECT_GT(segments[i]->distance, segments[i - 1]->distance);
        }
    }
    // Circuits without segments skip this, as back() on an empty vector is undefined.
    if (!segments.empty()) {
        EXPECT_GT(segments.back()->distance, t.lap_length - 20.0f);
        EXPECT_NO_THROW(t.object("MitadCircuito"));
    }
}

TEST_P(BuiltCircuit, MinimapShowsTheRoadInsideThePicture) {
    const content::BuiltTrack t = content::build_track(content::load_track(GetParam()));
    const content::MinimapPicture m = content::draw_minimap(t);
    ASSERT_EQ(m.rgba.size(), static_cast<std::size_t>(m.width * m.height * 4));
    auto opaque = [&](int x, int y) {
        // Pixels are four bytes in rows from the top index down, with alpha last. In a picture 256
        // wide, pixel (2, 1) has its alpha at (256 + 2) * 4 + 3 = 1035.
        return m.rgba[static_cast<std::size_t>((y * m.width + x) * 4 + 3)] != 0;
    };
    int road = 0;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            road += opaque(x, y) ? 1 : 0;
        }
    }
    // The road must fill between 2 % and 50 % of the picture, so neither a blank nor a flooded one
    // passes: 800 to 20000 pixels at 200 by 200.
    EXPECT_GT(road, m.width * m.height / 50);
    EXPECT_LT(road, m.width * m.height / 2);
    // The picture's border is left clear: the road fits inside it.
    for (int i = 0; i < m.width; ++i) {
        // One index walks all four edges, which relies on the picture being square.
        EXPECT_FALSE(opaque(i, 0) || opaque(i, m.height - 1) || opaque(0, i) || opaque(m.width - 1, i));
    }
}

INSTANTIATE_TEST_SUITE_P(Circuits, BuiltCircuit, ::testing::ValuesIn(content::track_codes()));

}  // namespace
