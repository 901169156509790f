/*
 * Builds HUD widgets as children of a given parent. Every builder goes through panel(), which
 * creates the object and gives it a rectangle; the others then add their own component and return
 * a reference to it for further setup.
 */
#include "content/race_scenes/interfaz_carrera.h"

#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace content::hud {

namespace {

void place(platform::SceneObject& o, glm::vec2 pos, glm::vec2 size) {
    auto& rect = o.add<platform::RectTransform>();
    // Both anchors and the pivot sit at corner (0, 0), so pos is an offset from that one corner of
    // the parent.
    rect.anchor_min = rect.anchor_max = {0.0f, 0.0f};
    rect.pivot = {0.0f, 0.0f};
    rect.anchored_position = pos;
    rect.size_delta = size;
}

}  // namespace

platform::SceneObject& panel(platform::SceneObject& parent, const std::string& name, glm::vec2 pos,
                             glm::vec2 size) {
    platform::SceneObject& o = parent.create_child(name);
    place(o, pos, size);
    return o;
}

platform::TextLabel& text(platform::SceneObject& parent, const std::string& name, glm::vec2 pos,
                          glm::vec2 size, const std::string& initial, int font_size) {
    platform::SceneObject& o = panel(parent, name, pos, size);
    auto& label = o.add<platform::TextLabel>(initial);
    label.font_size = font_size;
    return label;
}

platform::Image& image(platform::SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                       const std::string& picture, glm::vec4 colour) {
    platform::SceneObject& o = panel(parent, name, pos, size);
    auto& img = o.add<platform::Image>(picture);
    img.colour = colour;
    // A plain picture takes no pointer hits, so one laid over a button does not swallow its press.
    img.raycast_target = false;
    return img;
}

platform::Button& button(platform::SceneObject& parent, const std::string& name, glm::vec2 pos,
                         glm::vec2 size, const std::string& label, std::function<void()> action) {
    platform::SceneObject& o = panel(parent, name, pos, size);
    // This image keeps its default raycast setting, unlike those from image(), and gives the
    // button a visible area.
    auto& backdrop = o.add<platform::Image>();
    backdrop.colour = {0.1f, 0.1f, 0.1f, 0.7f};
    auto& b = o.add<platform::Button>(std::move(action));
    text(o, "Text", {0.0f, 0.0f}, size, label, 22);
    (void)b;
    return *o.get<platform::Button>();
}

}  // namespace content::hud
