/*
 * Reads the colours, trees, relief and sky settings of the circuits from one JSON file.
 * load_track_look() reads the file and picks one circuit from the map that parse_track_looks()
 * returns, which in turn calls parse_look() for each row. Lower-level JSON and colour errors are
 * rethrown as std::runtime_error with the circuit and field added.
 */
#include "content/tracks/track_look.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "content/tracks/track_layout.h"

namespace content {

glm::vec3 colour_from_hex(const std::string& hex) {
    // Accepts both letter cases and throws on any other character, so a bad digit is caught in the
    // middle of the conversion.
    const auto digit = [&hex](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("colour \"" + hex + "\" is not #RRGGBB");
    };
    // The length test comes first, so the fixed positions read here and below exist.
    if (hex.size() != 7 || hex[0] != '#') {
        throw std::invalid_argument("colour \"" + hex + "\" is not #RRGGBB");
    }
    glm::vec3 c;
    for (int i = 0; i < 3; ++i) {
        // Two hex digits per channel, starting after the #: channel 1 reads characters 3 and 4. A
        // pair of 80 gives 8 * 16 + 0 = 128, or about 0.502.
        c[i] = static_cast<float>(digit(hex[1 + 2 * i]) * 16 + digit(hex[2 + 2 * i])) / 255.0f;
    }
    return c;
}

namespace {

TreeKind tree_kind_named(const std::string& where, const std::string& name) {
    if (name == "broadleaf") return TreeKind::broadleaf;
    if (name == "pine") return TreeKind::pine;
    if (name == "bush") return TreeKind::bush;
    throw std::runtime_error(where + ": tree kind \"" + name + "\" is none of broadleaf, pine, bush");
}

// Every field is required here, unlike in parse_track_layout(): at() throws on a missing key. The
// variable `field` holds the key being read so that the handlers at the end can name it, so it
// must be set before each access.
TrackLook parse_look(const std::string& where, const std::string& code, const nlohmann::json& row) {
    TrackLook l;
    l.code = code;
    std::string field;
    try {
        const auto colour = [&](const char* key) {
            field = key;
            return colour_from_hex(row.at(key).get<std::string>());
        };
        const auto number = [&](const char* key) {
            field = key;
            return row.at(key).get<float>();
        };
        field = "landscape";
        l.landscape = row.at("landscape").get<std::string>();
        l.grass = colour("grass");
        l.grass_dry = colour("grass_dry");
        l.sand = colour("sand");
        l.verge = colour("verge");
        field = "trees";
        l.trees = row.at("trees").get<int>();
        // This runtime_error matches neither handler below and leaves the function with its
        // message unchanged; the other range checks and tree_kind_named() work the same way.
        if (l.trees < 0 || l.trees > 20000) {
            throw std::runtime_error(where + " \"" + code + "\": \"trees\" must be 0 to 20000");
        }
        field = "tree_kinds";
        // Drops the struct's default broadleaf entry, which would otherwise stay in front of the
        // listed kinds. The foliage list is cleared for the same reason.
        l.tree_kinds.clear();
        for (const auto& k : row.at("tree_kinds")) {
            l.tree_kinds.push_back(tree_kind_named(where + " \"" + code + "\"", k.get<std::string>()));
        }
        field = "foliage";
        l.foliage.clear();
        for (const auto& c : row.at("foliage")) {
            l.foliage.push_back(colour_from_hex(c.get<std::string>()));
        }
        // add_trees() picks a kind and a tint with a remainder by the list sizes, so an empty list
        // would mean dividing by zero there.
        if (l.tree_kinds.empty() || l.foliage.empty()) {
            throw std::runtime_error(where + " \"" + code + "\": \"tree_kinds\" and \"foliage\" need an entry");
        }
        l.relief = number("relief");
        l.sun_elevation = number("sun_elevation");
        l.sun_azimuth = number("sun_azimuth");
        if (l.sun_elevation < 5.0f || l.sun_elevation > 85.0f) {
            throw std::runtime_error(where + " \"" + code + "\": \"sun_elevation\" must be 5 to 85 degrees");
        }
        l.sky_top = colour("sky_top");
        l.sky_horizon = colour("sky_horizon");
        l.sun = colour("sun");
        field = "hills";
        const auto& hills = row.at("hills");
        // The array test matters because an object with three members also has size 3. The count
        // matches the fixed hills[3].
        if (!hills.is_array() || hills.size() != 3) {
            throw std::runtime_error(where + " \"" + code + "\": \"hills\" needs three colours, nearest first");
        }
        for (int i = 0; i < 3; ++i) {
            l.hills[i] = colour_from_hex(hills[static_cast<std::size_t>(i)].get<std::string>());
        }
        l.hill_degrees = number("hill_degrees");
        l.hill_seed = number("hill_seed");
        l.stand = colour("stand");
        l.roof = colour("roof");
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(where + " \"" + code + "\": field \"" + field + "\" is missing or mistyped");
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(where + " \"" + code + "\": field \"" + field + "\": " + e.what());
    }
    return l;
}

}  // namespace

std::map<std::string, TrackLook> parse_track_looks(const std::string& json_text, const std::string& origin) {
    const std::string where = "track looks " + origin;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json_text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(where + ": not valid JSON: " + e.what());
    }
    // The order matters: each test guards the next, so at() is reached only on an object that has
    // the key.
    if (!doc.is_object() || !doc.contains("looks") || !doc.at("looks").is_object()) {
        throw std::runtime_error(where + ": no \"looks\" object");
    }
    std::map<std::string, TrackLook> looks;
    // The first bad row throws and ends the whole parse, so no partial map is returned.
    for (const auto& [code, row] : doc.at("looks").items()) {
        looks.emplace(code, parse_look(where, code, row));
    }
    return looks;
}

// Parses the whole file on each call, so a fault in another circuit's row also makes this one
// throw.
TrackLook load_track_look(const std::string& code) {
    const auto file = track_assets_dir() / "looks.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("track looks " + file.string() + ": cannot be opened");
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto looks = parse_track_looks(text.str(), file.string());
    const auto it = looks.find(code);
    if (it == looks.end()) {
        throw std::runtime_error("track looks " + file.string() + ": no look for circuit \"" + code + "\"");
    }
    return it->second;
}

}  // namespace content
