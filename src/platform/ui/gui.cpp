/*
 * Collects labels during the draw pass only; starting that pass empties the list, so labels do not
 * pile up between frames.
 */
#include "platform/ui/gui.h"

namespace platform {

void Gui::label(const UiRect& rect, std::string_view text, const GuiStyle& style) {
    if (pass_ != GuiPass::draw) {
        return;
    }
    labels_.push_back(GuiLabel{rect, std::string(text), style});
}

void Gui::begin_pass(GuiPass pass) {
    pass_ = pass;
    if (pass == GuiPass::draw) {
        labels_.clear();
    }
}

}  // namespace platform
