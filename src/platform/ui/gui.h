#pragma once
// The immediate-mode GUI: behaviours' on_gui hooks call label() in each pass; the labels of the
// draw pass are kept for the backend to draw and for tests to read, until the next draw pass.
// Coordinates are screen pixels, origin top left.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/ui/text_anchor.h"
#include "platform/ui/ui_rect.h"

namespace platform {

enum class GuiPass { none, layout, draw };

struct GuiStyle {
    int font_size = 14;
    glm::vec4 colour{1.0f};
    TextAnchor alignment = TextAnchor::upper_left;
};

struct GuiLabel {
    UiRect rect;
    std::string text;
    GuiStyle style;
};

class Gui {
  public:
    GuiPass pass() const { return pass_; }
    // Recorded in the draw pass; a no-op in the layout pass (where sizes would be measured).
    void label(const UiRect& rect, std::string_view text, const GuiStyle& style = {});
    const std::vector<GuiLabel>& labels() const { return labels_; }

    // Engine side.
    void begin_pass(GuiPass pass);
    void end_pass() { pass_ = GuiPass::none; }

  private:
    GuiPass pass_ = GuiPass::none;
    std::vector<GuiLabel> labels_;
};

}  // namespace platform
