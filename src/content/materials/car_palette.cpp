/*
 * Reads the car colours from JSON text into a CarPalette and refuses anything malformed, so that
 * code using the palette can count on six distinct paints in a family. The loaders read a file
 * whole and pass its text with its path as the origin; the parser then puts that origin in front
 * of each fault it finds. Paint families are required, while the other entries may be absent:
 * single colours then keep the defaults of the struct, and the rim and tyre-mark maps stay empty.
 */
#include "content/materials/car_palette.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "content/cars/car_models.h"
#include "platform/text/hex_digit.h"

namespace content {
namespace {

// Being noreturn lets colour_at end in a call to this without a return value after it.
[[noreturn]] void fail(const std::string& origin, const std::string& what) {
    throw std::runtime_error("car palette " + origin + ": " + what);
}

glm::vec4 colour_at(const nlohmann::json& value, const std::string& origin, const std::string& where) {
    if (!value.is_string()) {
        fail(origin, where + " is not a colour text");
    }
    try {
        // The hex parser knows nothing of files, so its invalid_argument is turned into a
        // runtime_error that carries the origin and the entry.
        return parse_hex_colour(value.get<std::string>());
    } catch (const std::invalid_argument& e) {
        fail(origin, where + ": " + e.what());
    }
}

void optional_colour(const nlohmann::json& doc, const std::string& origin, const char* key, glm::vec4& out) {
    // A missing key leaves the default alone, but a key that is present must hold a valid colour:
    // even a JSON null is an error.
    if (doc.contains(key)) {
        out = colour_at(doc.at(key), origin, std::string("\"") + key + "\"");
    }
}

}  // namespace

glm::vec4 parse_hex_colour(std::string_view text) {
    auto digit = [&](char c) -> int {
        if (const int d = platform::hex_digit(c); d >= 0) {
            return d;
        }
        throw std::invalid_argument("colour \"" + std::string(text) + "\" has a character that is not hex");
    };
    // The length is checked before any character is read, so an empty text is refused without
    // touching text[0].
    if (text.size() != 7 && text.size() != 9) {
        throw std::invalid_argument("colour \"" + std::string(text) + "\" is not #RRGGBB or #RRGGBBAA");
    }
    if (text[0] != '#') {
        throw std::invalid_argument("colour \"" + std::string(text) + "\" does not start with #");
    }
    // Starting from ones leaves alpha at 1 when the text has no alpha pair.
    glm::vec4 c{1.0f};
    // Seven characters give three rounds and nine give four. The pair "80" becomes 8 * 16 + 0 =
    // 128, stored as 128 / 255, about 0.502.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        c[static_cast<int>(i)] =
            static_cast<float>(digit(text[1 + i * 2]) * 16 + digit(text[2 + i * 2])) / 255.0f;
    }
    return c;
}

CarPalette parse_car_palette(const std::string& json_text, const std::string& origin) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json_text);
    } catch (const nlohmann::json::parse_error& e) {
        fail(origin, std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("paint_families") || !doc.at("paint_families").is_object()) {
        fail(origin, "no \"paint_families\" object");
    }
    CarPalette p;
    for (const auto& [family, colours] : doc.at("paint_families").items()) {
        if (!colours.is_array() || colours.size() != 6) {
            fail(origin, "family \"" + family + "\" does not list six paints");
        }
        std::array<glm::vec4, 6> six{};
        for (std::size_t i = 0; i < 6; ++i) {
            six[i] =
                colour_at(colours[i], origin, "family \"" + family + "\" paint " + std::to_string(i + 1));
            for (std::size_t j = 0; j < i; ++j) {
                // The parsed values are compared, not the texts, so "#FF0000" and "#FF0000FF"
                // count as alike.
                if (six[j] == six[i]) {
                    fail(origin, "family \"" + family + "\" has paints " + std::to_string(j + 1) + " and " +
                                     std::to_string(i + 1) + " alike");
                }
            }
        }
        p.paint_families[family] = six;
    }
    if (doc.contains("rims")) {
        for (const auto& [code, colour] : doc.at("rims").items()) {
            p.rims[code] = colour_at(colour, origin, "rim \"" + code + "\"");
        }
    }
    if (doc.contains("tyre_marks")) {
        for (const auto& [name, colour] : doc.at("tyre_marks").items()) {
            p.tyre_marks[name] = colour_at(colour, origin, "tyre mark \"" + name + "\"");
        }
    }
    optional_colour(doc, origin, "glass", p.glass);
    optional_colour(doc, origin, "stop_light", p.stop_light);
    optional_colour(doc, origin, "tyre", p.tyre);
    optional_colour(doc, origin, "chock", p.chock);
    optional_colour(doc, origin, "generic_paint", p.generic_paint);
    optional_colour(doc, origin, "shadow", p.shadow);
    return p;
}

CarPalette load_car_palette(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("car palette " + file.string() + ": cannot be opened");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_car_palette(text.str(), file.string());
}

CarPalette load_car_palette() {
    return load_car_palette(car_assets_dir() / "paint_palette.json");
}

}  // namespace content
