#pragma once
// Pictures for the on-screen driving controls, drawn from vector shapes in the interface's palette
// (a dark translucent disc, an amber rim, a white glyph), for layouts that give no pictures of
// their own. Registered once under these paths.
#include <string_view>

namespace platform {

class Resources;

namespace touch_pictures {
inline constexpr std::string_view ring = "ui/touch/ring";
inline constexpr std::string_view knob = "ui/touch/knob";
inline constexpr std::string_view arrow_left = "ui/touch/arrow.left";
inline constexpr std::string_view arrow_right = "ui/touch/arrow.right";
inline constexpr std::string_view throttle = "ui/touch/throttle";
inline constexpr std::string_view brake = "ui/touch/brake";
inline constexpr std::string_view handbrake = "ui/touch/handbrake";
inline constexpr std::string_view boost = "ui/touch/boost";
}  // namespace touch_pictures

// Adds the pictures that `resources` lacks.
void register_touch_pictures(Resources& resources);

}  // namespace platform
