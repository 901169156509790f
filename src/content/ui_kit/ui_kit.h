#pragma once
// The game's one visual style: a palette, a few type sizes, named styles that screens and the HUD
// apply to their widgets, and vector icons drawn into pictures when first shown.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace content::ui_kit {

// Applies the named style to the components already on `object` (Image, TextLabel, Selectable
// look), to a child named "Text" when the style has a label part (buttons) and to a child named
// "Icon" when it colours icons. False when no style has that name.
bool apply_style(platform::SceneObject& object, std::string_view style);
std::vector<std::string> style_names();
// Registers the kit's generated pictures as resources, each drawn on its first lookup: icons
// "ui/icons/<name>", cups "ui/cups/gold|silver|bronze", stars "ui/stars/full|empty", and
// "ui/gradients/<name>".
void register_resources(platform::Engine& engine);
// The names of the icons, as in "ui/icons/<name>".
std::vector<std::string> icon_names();

// Colours, straight (not premultiplied) RGBA.
namespace palette {
constexpr glm::vec4 rgb(unsigned hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}
inline constexpr glm::vec4 background_top = rgb(0x1B2B3D);
inline constexpr glm::vec4 background_bottom = rgb(0x080C12);
inline constexpr glm::vec4 panel = rgb(0x10161E, 0.75f);
inline constexpr glm::vec4 panel_solid = rgb(0x141C26, 0.97f);
inline constexpr glm::vec4 panel_header = rgb(0x0A0F15, 0.9f);
inline constexpr glm::vec4 card_top = rgb(0x223042);
inline constexpr glm::vec4 card_bottom = rgb(0x18222F);
inline constexpr glm::vec4 card_locked = rgb(0x151A21, 0.9f);
inline constexpr glm::vec4 backdrop = rgb(0x000000, 0.62f);
inline constexpr glm::vec4 edge = rgb(0xFFFFFF, 0.08f);
inline constexpr glm::vec4 shadow = rgb(0x000000, 0.5f);
inline constexpr glm::vec4 accent = rgb(0xFFB400);
inline constexpr glm::vec4 accent_deep = rgb(0xF08C00);
inline constexpr glm::vec4 on_accent = rgb(0x1A1000);
inline constexpr glm::vec4 text = rgb(0xFFFFFF);
inline constexpr glm::vec4 text_body = rgb(0xE4E9EF);
inline constexpr glm::vec4 text_dim = rgb(0x9AA8B8);
inline constexpr glm::vec4 text_disabled = rgb(0x6B7682);
inline constexpr glm::vec4 warning = rgb(0xFF5A4E);
inline constexpr glm::vec4 warning_deep = rgb(0xC8342A);
inline constexpr glm::vec4 good = rgb(0x3DDC84);
inline constexpr glm::vec4 button_top = rgb(0x2E3C4D);
inline constexpr glm::vec4 button_bottom = rgb(0x223040);
inline constexpr glm::vec4 track = rgb(0x070B10, 0.8f);
inline constexpr glm::vec4 outline = rgb(0x05080C, 0.9f);
inline constexpr glm::vec4 gold = rgb(0xFFC531);
inline constexpr glm::vec4 silver = rgb(0xC9D2DC);
inline constexpr glm::vec4 bronze = rgb(0xD08A4E);
}  // namespace palette

// Type sizes in canvas units (DejaVu Sans).
namespace type {
inline constexpr int caption = 18;
inline constexpr int body = 24;
inline constexpr int heading = 32;
inline constexpr int title = 56;
inline constexpr int display = 96;
}  // namespace type

// Corner radii and spacing in canvas units; the safe margin keeps widgets off the screen's edge.
namespace metrics {
inline constexpr float radius_small = 6.0f;
inline constexpr float radius = 10.0f;
inline constexpr float radius_large = 14.0f;
inline constexpr float safe_margin = 28.0f;
inline constexpr float gap = 12.0f;
}  // namespace metrics

}  // namespace content::ui_kit
