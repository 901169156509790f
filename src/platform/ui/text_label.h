#pragma once
// A text on the canvas. A button's caption (a label on the button or on its child "Text") left
// at upper_left is drawn centred: that is where a caption belongs.
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/ui/text_anchor.h"
#include "platform/ui/widget_state.h"

namespace platform {

class TextLabel : public Component {
  public:
    TextLabel() = default;
    explicit TextLabel(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }

    int font_size = 24;
    glm::vec4 colour{1.0f};
    TextAnchor alignment = TextAnchor::upper_left;
    bool bold = false;
    // Whether the label takes clicks (and hides what is under it from them).
    bool raycast_target = false;
    // Breaks lines that would run past the rectangle's width.
    bool wrap = true;
    // Digits all take the same width, so a changing number does not jump.
    bool tabular_numbers = false;
    // An outline around every glyph (canvas units; 0: none), for text over the 3D world.
    float outline_width = 0.0f;
    glm::vec4 outline_colour{0.0f, 0.0f, 0.0f, 1.0f};
    DropShadow shadow{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 2.0f}, 0.0f};

  private:
    std::string text_;
};

}  // namespace platform
