#pragma once
// Turns the scene's canvases (and the labels of the last GUI draw pass) into a UiDrawList:
// canvases by sort order, each depth-first with parents under their children, then the labels.
// Panel-group opacity multiplies every colour below the group; clickable widgets take their
// state's colours (or the look's tint), the state worked out from the pointer through the same
// hit test that clicks use and from the keyboard focus, which also gets a ring. Scroll views clip.
#include "platform/render/ui_draw_list.h"
#include "platform/render/widget_look.h"
#include "platform/ui/text_anchor.h"

namespace platform {

class Engine;

struct UiGatherOptions {
    int screen_width = 1280;
    int screen_height = 720;
    WidgetLook look;
    // Drawn over everything while a scene load is pending.
    bool loading_overlay = true;
};

UiDrawList gather_ui(Engine& engine, const UiGatherOptions& options);

TextAlignH horizontal_alignment(TextAnchor anchor);
TextAlignV vertical_alignment(TextAnchor anchor);

}  // namespace platform
