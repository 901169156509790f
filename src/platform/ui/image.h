#pragma once
// A picture (or a plain colour when no picture is set) filling its rectangle, optionally as a
// rounded panel with a border, a vertical gradient and a soft drop shadow.
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/ui/widget_state.h"

namespace platform {

class Image : public Component {
  public:
    Image() = default;
    explicit Image(std::string picture_path) : picture(std::move(picture_path)) {}

    // Resource path of the picture; empty for a plain colour.
    std::string picture;
    // The colour at the top (and everywhere without a gradient); it tints the picture.
    glm::vec4 colour{1.0f};
    // Set: the colour runs from `colour` at the top to this at the bottom.
    std::optional<glm::vec4> bottom_colour;
    // Part of the picture shown, 0..1 from the left (level bars drawn as images).
    float fill_amount = 1.0f;
    // Images take clicks by default: a window's backdrop keeps clicks from what is behind it.
    bool raycast_target = true;

    // Canvas units.
    float corner_radius = 0.0f;
    float border_width = 0.0f;
    glm::vec4 border_colour{0.0f};
    DropShadow shadow;
};

}  // namespace platform
