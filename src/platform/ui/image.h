#pragma once
// A picture (or a plain colour when no picture is set) filling its rectangle.
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/component.h"

namespace platform {

class Image : public Component {
  public:
    Image() = default;
    explicit Image(std::string picture_path) : picture(std::move(picture_path)) {}

    // Resource path of the picture; empty for a plain colour.
    std::string picture;
    glm::vec4 colour{1.0f};
    // Part of the picture shown, 0..1 from the left (level bars drawn as images).
    float fill_amount = 1.0f;
    // Images take clicks by default: a window's backdrop keeps clicks from what is behind it.
    bool raycast_target = true;
};

}  // namespace platform
