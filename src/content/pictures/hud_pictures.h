#pragma once
// Pictures of the race HUD that the UI kit does not draw: the instruments' segments (white, so
// each segment's colour tints it) and the wrong-way sign.
#include <string_view>

namespace platform {
class Engine;
}

namespace content {

namespace hud_pictures {
inline constexpr std::string_view segment_on = "ui/hud/segment.on";
inline constexpr std::string_view segment_off = "ui/hud/segment.off";
inline constexpr std::string_view wrong_way = "ui/hud/wrong_way";
}  // namespace hud_pictures

// Registers the pictures above, each once per engine, and the UI kit's pictures when the engine
// has none yet (the HUD uses its icons and cups).
void register_hud_pictures(platform::Engine& engine);

}  // namespace content
