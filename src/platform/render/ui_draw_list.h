#pragma once
// What the GUI looks like this frame, in draw order, on the 1280 x 720 reference canvas (top-left
// origin, y down). Widgets are turned into these; the windowed backend draws them.
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform {

struct CanvasRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

// Everything: no clipping.
inline constexpr CanvasRect no_clip{-1.0e6f, -1.0e6f, 2.0e6f, 2.0e6f};

enum class TextAlignH { left, centre, right };
enum class TextAlignV { top, middle, bottom };

// A filled rectangle: plain colour, a picture tinted by the colour, or what a panel camera drew;
// optionally with rounded corners, a border, a vertical gradient and a soft shadow under it.
struct UiImage {
    CanvasRect rect;
    glm::vec4 colour{1.0f};
    std::string picture;  // resource path; empty for a plain colour
    std::string panel;    // camera target name; takes the place of the picture when set
    // Share of the picture shown from the left, 0..1; the rect is cut to match (level bars).
    float fill = 1.0f;
    // The colour at the bottom edge; colour.a < 0 (the default) means "as the top".
    glm::vec4 bottom_colour{0.0f, 0.0f, 0.0f, -1.0f};
    float corner_radius = 0.0f;
    float border_width = 0.0f;
    glm::vec4 border_colour{0.0f};
    // The shadow is drawn first, under the rectangle, offset and blurred; alpha 0 for none.
    glm::vec4 shadow_colour{0.0f};
    glm::vec2 shadow_offset{0.0f};
    float shadow_softness = 0.0f;
    CanvasRect clip = no_clip;

    bool has_gradient() const { return bottom_colour.a >= 0.0f; }
};

struct UiText {
    CanvasRect rect;
    std::string text;    // UTF-8; '\n' breaks lines
    float size = 24.0f;  // canvas units
    glm::vec4 colour{1.0f};
    TextAlignH align_h = TextAlignH::left;
    TextAlignV align_v = TextAlignV::top;
    bool bold = false;
    // Breaks lines that would run past the rect's width.
    bool wrap = true;
    // Digits all as wide as the widest.
    bool tabular = false;
    float outline_width = 0.0f;  // canvas units; 0 for none
    glm::vec4 outline_colour{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 shadow_colour{0.0f};  // alpha 0 for none
    glm::vec2 shadow_offset{0.0f, 2.0f};
    CanvasRect clip = no_clip;
};

using UiCommand = std::variant<UiImage, UiText>;

struct UiDrawList {
    std::vector<UiCommand> commands;
    void image(UiImage i) { commands.emplace_back(std::move(i)); }
    void text(UiText t) { commands.emplace_back(std::move(t)); }
};

}  // namespace platform
