/*
 * Reads a circuit description from JSON and checks it before any caller sees it. load_track()
 * turns a code into a path, load_track_layout() reads the file's text, and parse_track_layout()
 * fills and validates the TrackLayout. Problems found along the way are thrown as
 * std::runtime_error with the file or origin in the message.
 */
#include "content/tracks/track_layout.h"

#include "content/assets_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace content {
namespace {

// The noreturn mark is what lets surface_named() and field() end on a call to this without
// returning a value.
[[noreturn]] void fail(const std::string& origin, const std::string& what) {
    throw std::runtime_error("track " + origin + ": " + what);
}

// Matches the exact lower-case name. An unknown name throws instead of falling back; only an
// absent field gets the caller's default.
platform::Surface surface_named(const std::string& origin, const std::string& name) {
    if (name == "asphalt")
        return platform::Surface::asphalt;
    if (name == "dirt")
        return platform::Surface::dirt;
    if (name == "mud")
        return platform::Surface::mud;
    if (name == "ice")
        return platform::Surface::ice;
    fail(origin, "verge_surface \"" + name + "\" is none of asphalt, dirt, mud, ice");
}

// Only an absent key yields the fallback. A key that is present with the wrong type, null
// included, throws, so a mistake in the data is not hidden by a default.
template <typename T>
T field(const nlohmann::json& doc, const std::string& origin, const char* key, T fallback) {
    if (!doc.contains(key)) {
        return fallback;
    }
    try {
        return doc.at(key).get<T>();
    } catch (const nlohmann::json::exception&) {
        fail(origin, std::string("field \"") + key + "\" has the wrong type");
    }
}

}  // namespace

TrackLayout parse_track_layout(const std::string& json_text, const std::string& origin) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json_text);
    } catch (const nlohmann::json::parse_error& e) {
        fail(origin, std::string("not valid JSON: ") + e.what());
    }
    // Tested before the fields because contains() is false on an array or a number, which would
    // otherwise be reported as a missing code.
    if (!doc.is_object()) {
        fail(origin, "the document is not an object");
    }
    TrackLayout t;
    t.code = field<std::string>(doc, origin, "code", "");
    if (t.code.empty()) {
        fail(origin, "field \"code\" is missing");
    }
    // Falls back to the code, so the code has to be read first.
    t.name = field<std::string>(doc, origin, "name", t.code);
    t.character = field<std::string>(doc, origin, "character", "");
    // The fallbacks are the struct's own initial values: without this key the road stays 14 m
    // wide, and a new default belongs in the header.
    t.road_width = field<float>(doc, origin, "road_width", t.road_width);
    t.verge_width = field<float>(doc, origin, "verge_width", t.verge_width);
    t.verge_surface = surface_named(origin, field<std::string>(doc, origin, "verge_surface", "dirt"));
    t.barrier_height = field<float>(doc, origin, "barrier_height", t.barrier_height);
    t.position_triggers = field<int>(doc, origin, "position_triggers", t.position_triggers);
    t.lamps = field<int>(doc, origin, "lamps", t.lamps);
    t.segment_ends = field<std::vector<float>>(doc, origin, "segment_ends", {});
    // Written as a negated range so that NaN, which fails every ordered comparison, is refused as
    // well.
    if (!(t.road_width >= 6.0f && t.road_width <= 40.0f)) {
        fail(origin, "road_width must lie between 6 and 40 m");
    }
    if (t.verge_width < 0.0f || t.barrier_height <= 0.0f) {
        fail(origin, "verge_width must not be negative and barrier_height must be positive");
    }
    if (t.position_triggers < 3) {
        fail(origin, "position_triggers must be at least 3 (first, half-way, last)");
    }
    // Each end must exceed the one before, and the first must exceed 0: 0.3, 0.7, 1 passes, while
    // 0.3, 0.3, 1 fails at entry 1.
    for (std::size_t i = 0; i < t.segment_ends.size(); ++i) {
        const float prev = i == 0 ? 0.0f : t.segment_ends[i - 1];
        if (!(t.segment_ends[i] > prev && t.segment_ends[i] <= 1.0f)) {
            fail(origin, "segment_ends must rise within (0, 1]; entry " + std::to_string(i) + " does not");
        }
    }
    // An exact comparison works because 1 has an exact float value. An empty list is accepted and
    // means no segments.
    if (!t.segment_ends.empty() && t.segment_ends.back() != 1.0f) {
        fail(origin, "the last segment must end at the finish line (1)");
    }
    if (!doc.contains("points") || !doc.at("points").is_array()) {
        fail(origin, "field \"points\" is missing");
    }
    for (const auto& p : doc.at("points")) {
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
            // Points already stored give the index of the bad one, counted from 0: a faulty third
            // point is reported as point 2.
            fail(origin, "point " + std::to_string(t.points.size()) + " is not [x, elevation, z]");
        }
        t.points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
    // The same minimum the Centreline constructor demands, caught here where the message can name
    // the file.
    if (t.points.size() < 4) {
        fail(origin, "a closed road needs at least 4 points, got " + std::to_string(t.points.size()));
    }
    return t;
}

TrackLayout load_track_layout(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("track " + file.string() + ": cannot be opened");
    }
    std::ostringstream text;
    // An empty file copies nothing, and the parser then rejects the empty text as invalid JSON.
    text << in.rdbuf();
    return parse_track_layout(text.str(), file.string());
}

std::filesystem::path track_assets_dir() {
    return assets_dir() / "tracks";
}

TrackLayout load_track(const std::string& code) {
    TrackLayout t = load_track_layout(track_assets_dir() / (code + ".json"));
    // Catches a file copied or renamed without changing its contents: X002.json holding code X001
    // is refused.
    if (t.code != code) {
        throw std::runtime_error("track file " + code + ".json holds circuit \"" + t.code + "\"");
    }
    return t;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::string>& track_codes() {
    static const std::vector<std::string> codes{"X001", "X002", "X003", "X004", "X005", "X006", "X007"};
    return codes;
}

}  // namespace content
