#pragma once
// A text on the canvas.
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/ui/text_anchor.h"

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

  private:
    std::string text_;
};

}  // namespace platform
