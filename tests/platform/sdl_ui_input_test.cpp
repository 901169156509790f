// The window's own events reaching the UI: the mouse wheel scrolls the list under the pointer,
// and the arrow keys and Enter work a screen's buttons with the focus drawn around them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/render/ui_gather.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_navigator.h"
#include "platform/ui/vertical_layout.h"

namespace platform::sdl {
namespace {

// The drivers have to be in the environment before SdlBackend is constructed. The engine takes
// ownership of the backend, so the returned pointer keeps both alive.
std::unique_ptr<Engine> windowed(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlBackendOptions options;
    options.window.width = width;
    options.window.height = height;
    options.window.hidden = true;
    options.window.vsync = false;
    options.frame_cap = false;
    options.audio = false;
    return std::make_unique<Engine>(std::make_unique<SdlBackend>(options));
}

SceneObject& widget(SceneObject& parent, const std::string& name, UiRect r) {
    SceneObject& o = parent.create_child(name);
    auto& rt = o.add<RectTransform>();
    rt.set_fixed({0, 0}, {r.x, r.y}, {r.width, r.height});
    rt.pivot = {0, 0};
    return o;
}

// Fills in the scancode only; the key symbol stays zero. SDL_PushEvent copies the event into its
// queue, so the local may go out of scope, and nothing reacts until a later run_frame.
void push_key(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

TEST(SdlUiInput, TheWheelScrollsAndKeysPressTheFocusedButton) {
    auto engine = windowed(640, 360);
    SceneObject& canvas = engine->create_object("Canvas");
    canvas.add<Canvas>();
    SceneObject& list = widget(canvas, "list", {100, 100, 400, 300});
    auto& view = list.add<ScrollView>();
    SceneObject& content = widget(list, "content", {0, 0, 400, 300});
    content.add<VerticalLayout>().spacing = 10;
    std::vector<std::string> presses;
    // Eight cards of 90 with seven gaps of 10 need 790 units in a list 300 high, which leaves room
    // to scroll.
    for (int i = 0; i < 8; ++i) {
        SceneObject& card = widget(content, "card" + std::to_string(i), {0, 0, 400, 90});
        card.add<Image>();
        // i is captured by value because the loop variable is gone by the time a button fires.
        card.add<Button>([&presses, i] { presses.push_back("card" + std::to_string(i)); });
    }
    engine->run_frame();

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The canvas is twice the window's size here, so (150, 100) becomes (300, 200), inside the
    // list's 100 to 500 across and 100 to 400 down.
    motion.motion.x = 150;  // canvas (300, 200): over the list
    motion.motion.y = 100;
    SDL_PushEvent(&motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;  // towards the player
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // Queued after the motion, so the pointer is already over the list when the wheel turns.
    SDL_PushEvent(&wheel);
    engine->run_frame();
    // One notch towards the player, y = -1, moves the offset forward by exactly one wheel_step.
    EXPECT_FLOAT_EQ(view.offset().y, view.wheel_step);

    // Press and release get a frame each, so the UI sees the key held and then let go.
    push_key(SDL_SCANCODE_DOWN, true);
    engine->run_frame();
    push_key(SDL_SCANCODE_DOWN, false);
    engine->run_frame();
    ASSERT_NE(engine->ui_navigator().focused(), nullptr);
    EXPECT_EQ(engine->ui_navigator().focused()->owner().name(), "card0");
    EXPECT_FLOAT_EQ(view.offset().y, 0) << "the focused card is scrolled into view";
    // The ring is in what the window draws.
    const UiDrawList drawn = gather_ui(*engine, {640, 360});
    int rings = 0;
    for (const auto& c : drawn.commands) {
        // The focus ring is told apart from the cards' own images by having a border and a fully
        // transparent fill.
        if (const auto* i = std::get_if<UiImage>(&c);
            i != nullptr && i->border_width > 0 && i->colour.a == 0) {
            ++rings;
        }
    }
    EXPECT_EQ(rings, 1);
    push_key(SDL_SCANCODE_RETURN, true);
    engine->run_frame();
    push_key(SDL_SCANCODE_RETURN, false);
    engine->run_frame();
    // Exactly one entry: Enter fires once over its press and release frames, and the Down key
    // before it only moved the focus.
    EXPECT_EQ(presses, std::vector<std::string>{"card0"});
}

}  // namespace
}  // namespace platform::sdl
