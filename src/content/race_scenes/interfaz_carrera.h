#pragma once
// Small builders for the race HUD's widgets on the reference canvas.
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform {
class SceneObject;
class TextLabel;
class Image;
class Button;
}  // namespace platform

namespace content::hud {

// A panel (a rectangle without a picture) at a position of the canvas, from the top left.
platform::SceneObject& panel(platform::SceneObject& parent, const std::string& name, glm::vec2 pos,
                             glm::vec2 size);
platform::TextLabel& text(platform::SceneObject& parent, const std::string& name, glm::vec2 pos,
                          glm::vec2 size, const std::string& initial, int font_size = 24);
platform::Image& image(platform::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                       const std::string& picture, glm::vec4 colour = glm::vec4(1.0f));
platform::Button& button(platform::SceneObject& parent, const std::string& name, glm::vec2 pos,
                         glm::vec2 size, const std::string& label, std::function<void()> action);

}  // namespace content::hud
