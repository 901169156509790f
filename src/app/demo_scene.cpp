/*
 * Registers the "demo" scene and a global through which scripts read its count. Each load of the
 * scene runs the builder again, which sets the count to 0 and creates the widgets; a press then
 * raises the count and rewrites the label. The builder, the button and the global share the
 * caller's DemoState by reference, so it must outlive the driver as well as the scenes.
 */
#include "app/demo_scene.h"

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace circuito_app {

namespace {

// Anchored to the middle of the parent, so position is an offset from there: the demo puts its
// counter at -120, and its buttons at 0 and 120.
platform::SceneObject& widget(platform::SceneObject& parent, const char* name, glm::vec2 position,
                              glm::vec2 size) {
    auto& o = parent.create_child(name);
    o.add<platform::RectTransform>().set_fixed({0.5f, 0.5f}, position, size);
    return o;
}

}  // namespace

void register_demo_scene(platform::Engine& engine, DemoState& state) {
    engine.scenes().register_scene("demo", [&state](platform::Scene& scene) {
        state.presses = 0;
        auto& canvas = scene.create_object("Canvas");
        canvas.add<platform::Canvas>();
        canvas.add<platform::RectTransform>().set_stretch();

        auto& counter = widget(canvas, "lbl_Counter", {0, -120}, {400, 80});
        auto& label = counter.add<platform::TextLabel>("0");
        label.font_size = 48;
        label.alignment = platform::TextAnchor::middle_center;

        auto& add = widget(canvas, "btn_Add", {0, 0}, {240, 80});
        add.add<platform::Image>().colour = {0.2f, 0.5f, 0.9f, 1.0f};
        auto& add_text = widget(add, "Text", {0, 0}, {240, 80});
        add_text.add<platform::TextLabel>("Add").alignment = platform::TextAnchor::middle_center;
        // Holds the label by reference, so the counter must exist for as long as this button can
        // be pressed.
        add.add<platform::Button>([&state, &label] {
            ++state.presses;
            label.set_text(std::to_string(state.presses));
        });

        auto& quit = widget(canvas, "btn_Quit", {0, 120}, {240, 80});
        quit.add<platform::Image>().colour = {0.7f, 0.2f, 0.2f, 1.0f};
        widget(quit, "Text", {0, 0}, {240, 80}).add<platform::TextLabel>("Quit").alignment =
            platform::TextAnchor::middle_center;
        platform::Engine* e = &scene.engine();
        quit.add<platform::Button>([e] { e->services().device().quit(); });
    });
}

void register_demo_globals(platform::AutomationDriver& driver, const DemoState& state) {
    // Reads the state at each query, so a script sees presses made after registration.
    driver.register_global("demo_presses", [&state] { return state.presses; });
}

}  // namespace circuito_app
