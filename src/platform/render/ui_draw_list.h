#pragma once
// What the GUI looks like this frame, in draw order, on the 1280 x 720 reference canvas (top-left
// origin, y down). Widgets are turned into these; the windowed backend draws them.
#include <string>
#include <variant>
#include <vector>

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

enum class TextAlignH { left, centre, right };
enum class TextAlignV { top, middle, bottom };

// A filled rectangle: plain colour, a picture tinted by the colour, or what a panel camera drew.
struct UiImage {
    CanvasRect rect;
    glm::vec4 colour{1.0f};
    std::string picture;  // resource path; empty for a plain colour
    std::string panel;    // camera target name; takes the place of the picture when set
    // Share of the picture shown from the left, 0..1; the rect is cut to match (level bars).
    float fill = 1.0f;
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
};

using UiCommand = std::variant<UiImage, UiText>;

struct UiDrawList {
    std::vector<UiCommand> commands;
    void image(UiImage i) { commands.emplace_back(std::move(i)); }
    void text(UiText t) { commands.emplace_back(std::move(t)); }
};

}  // namespace platform
