#pragma once
// The colours of the cars' materials (assets/cars/paint_palette.json): six paints per colour
// family ("A.E" gives "A.E1" to "A.E6"), one colour per rim code, and the glass, lamp, tyre,
// chock, shadow and tyre-mark colours.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace content {

struct CarPalette {
    std::map<std::string, std::array<glm::vec4, 6>> paint_families;
    std::map<std::string, glm::vec4> rims;  // by rim code
    glm::vec4 glass{0.1f, 0.15f, 0.2f, 0.7f};
    glm::vec4 stop_light{0.8f, 0.05f, 0.05f, 1.0f};
    glm::vec4 tyre{0.1f, 0.1f, 0.1f, 1.0f};
    glm::vec4 chock{0.9f, 0.75f, 0.1f, 1.0f};
    glm::vec4 generic_paint{0.55f, 0.57f, 0.6f, 1.0f};
    glm::vec4 shadow{0.0f, 0.0f, 0.0f, 0.6f};
    std::map<std::string, glm::vec4> tyre_marks;  // by the last part of the mark material's path
};

// "#RRGGBB" or "#RRGGBBAA"; std::invalid_argument naming the text otherwise.
glm::vec4 parse_hex_colour(std::string_view text);

// Throws std::runtime_error naming the origin and the entry at fault: not six paints in a family,
// two equal paints in one family, a colour that is not hex.
CarPalette parse_car_palette(const std::string& json_text, const std::string& origin);
CarPalette load_car_palette(const std::filesystem::path& file);
CarPalette load_car_palette();

}  // namespace content
