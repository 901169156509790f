/*
 * Checks which widget a point on the canvas belongs to and who gets the press. A small menu, with
 * a window that can be opened over it, is built on a headless engine, and its buttons count their
 * presses. Some tests ask the hit test directly or click at a canvas point; others set the pointer
 * or touches on the input and run frames, so that a press and its release are seen in separate
 * frames. Coordinates given to the hit test are in canvas units, while those given to the input
 * are in screen pixels.
 */
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace platform {
namespace {

// A menu with two buttons and, over them, a window whose backdrop covers the whole canvas.
struct MenuFixture : ::testing::Test {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    SceneObject* canvas = nullptr;
    SceneObject* window = nullptr;
    int play_presses = 0;
    int quit_presses = 0;
    int ok_presses = 0;

    // With anchors and pivot all at zero, the rectangle reads as an offset from the parent's top
    // left corner plus a size. The play button's label at {0, 0, 200, 80} therefore covers its
    // button exactly.
    static SceneObject& widget(SceneObject& parent, const char* name, UiRect r) {
        auto& o = parent.create_child(name);
        auto& rect = o.add<RectTransform>();
        rect.anchor_min = rect.anchor_max = {0, 0};
        rect.pivot = {0, 0};
        rect.anchored_position = {r.x, r.y};
        rect.size_delta = {r.width, r.height};
        return o;
    }

    // The order of creation matters: the window comes after both buttons, so it lies over them
    // once active. It starts inactive, which leaves the menu free for tests that do not open it.
    void SetUp() override {
        canvas = &e.create_object("Canvas");
        canvas->add<Canvas>();
        canvas->add<RectTransform>().set_stretch();
        auto& play = widget(*canvas, "btn_Play", {100, 100, 200, 80});
        play.add<Image>();
        play.add<Button>([this] { ++play_presses; });
        // Makes the label itself a target, so a click on it reaches the button only by being
        // passed up to the parent.
        widget(play, "Text", {0, 0, 200, 80}).add<TextLabel>("Jugar").raycast_target = true;
        widget(*canvas, "btn_Quit", {100, 300, 200, 80}).add<Button>([this] { ++quit_presses; });
        window = &widget(*canvas, "PanelVentanas", {0, 0, 1280, 720});
        window->add<Image>().colour = {0, 0, 0, 0.5f};
        widget(*window, "btn_Ok", {500, 500, 100, 50}).add<Button>([this] { ++ok_presses; });
        window->set_active(false);
    }
};

TEST_F(MenuFixture, TheTopMostTargetTakesTheClickAndChildrenPassItToTheirButton) {
    struct Case {
        const char* name;
        glm::vec2 point;
        const char* target;
        const char* takes;  // empty: nothing takes it
    };
    const Case cases[] = {
        {"label over the play button", {150, 120}, "Text", "btn_Play"},
        {"plain button", {150, 320}, "btn_Quit", "btn_Quit"},
        {"empty canvas", {900, 50}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HitResult hit = hit_test(e.scene(), c.point);
        // A missing target or selectable becomes an empty string, so the row for the bare canvas
        // can be compared like the others.
        EXPECT_EQ(hit.target != nullptr ? hit.target->name() : std::string(), c.target);
        EXPECT_EQ(hit.selectable != nullptr ? hit.selectable->owner().name() : std::string(), c.takes);
    }
    EXPECT_TRUE(click_at(e.scene(), {150, 120}));
    EXPECT_EQ(play_presses, 1);
}

TEST_F(MenuFixture, AnOpenWindowKeepsClicksFromTheButtonsBehindIt) {
    window->set_active(true);
    // The point lies on the play button, which spans 100 to 300 across and 100 to 180 down, but
    // the window's backdrop is above it and has no button to pass the click to.
    EXPECT_FALSE(click_at(e.scene(), {150, 120}));
    EXPECT_TRUE(click_at(e.scene(), {510, 510}));
    EXPECT_EQ(play_presses, 0);
    EXPECT_EQ(ok_presses, 1);

    // A fading group that lets clicks through no longer covers the menu.
    auto& fade = window->add<PanelGroup>();
    fade.blocks_raycasts = false;
    EXPECT_TRUE(click_at(e.scene(), {150, 120}));
    EXPECT_EQ(play_presses, 1);
    fade.blocks_raycasts = true;
    // Blocking and answering are separate: the group again stops clicks from going through, yet
    // its own button no longer reacts, so the count stays at 1.
    fade.interactable = false;
    EXPECT_FALSE(click_at(e.scene(), {510, 510}));
    EXPECT_EQ(ok_presses, 1);
}

TEST_F(MenuFixture, PressesFromCodeFollowTheSameRulesAsClicks) {
    auto* play = e.scene().find("Canvas/btn_Play")->get<Button>();
    EXPECT_TRUE(play->press());
    play->interactable = false;
    EXPECT_FALSE(play->press());
    play->interactable = true;
    // The group sits on the canvas, not on the button, so this shows that an ancestor can switch
    // off a button whose own flag is on.
    canvas->add<PanelGroup>().interactable = false;
    EXPECT_FALSE(play->press());
    EXPECT_EQ(play_presses, 1);
}

TEST_F(MenuFixture, APointerPressAndReleaseOverTheSameButtonClicksItOnAScaledScreen) {
    // Twice the 1280 x 720 canvas in both directions, hence the factor 2 below: canvas point (150,
    // 330) is pixel (300, 660).
    e.services().screen().set_resolution(2560, 1440, false, 60);
    Input& in = e.input();
    in.set_pointer_position({2 * 150, 2 * 330});  // btn_Quit on the canvas
    in.set_pointer_button(0, true);
    e.run_frame();
    EXPECT_EQ(quit_presses, 0);  // not on the way down
    in.set_pointer_button(0, false);
    e.run_frame();
    EXPECT_EQ(quit_presses, 1);

    in.set_pointer_button(0, true);
    e.run_frame();
    in.set_pointer_position({2 * 150, 2 * 120});  // released over another button
    in.set_pointer_button(0, false);
    e.run_frame();
    EXPECT_EQ(quit_presses, 1);
    EXPECT_EQ(play_presses, 0);

    // The same click by finger takes two frames, one where the touch begins and one where it ends
    // at the same spot.
    in.touches() = {Touch{1, {2 * 150, 2 * 120}, {}, TouchPhase::began}};
    e.run_frame();
    in.touches() = {Touch{1, {2 * 150, 2 * 120}, {}, TouchPhase::ended}};
    e.run_frame();
    EXPECT_EQ(play_presses, 1);
}

TEST_F(MenuFixture, HeldControlsHearThePointerGoDownAndComeUpWhereverItIsReleased) {
    auto& turner = widget(*canvas, "img_Girar", {700, 100, 300, 300});
    auto& events = turner.add<PointerEvents>();
    std::vector<std::string> heard;
    events.on_down = [&] { heard.push_back("down"); };
    events.on_up = [&] { heard.push_back("up"); };
    Input& in = e.input();
    in.set_pointer_position({800, 200});
    in.set_pointer_button(0, true);
    e.run_frame();
    in.set_pointer_position({150, 120});  // dragged off over the play button
    e.run_frame();
    // Two frames have run with the button held, and the second had the pointer elsewhere: the
    // press is reported once, and leaving the widget is not a release.
    EXPECT_EQ(heard, std::vector<std::string>{"down"});
    in.set_pointer_button(0, false);
    e.run_frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(play_presses, 0);  // the press began elsewhere

    // A window drawn over it (moved to the end of the canvas's children) takes the press instead.
    window->set_parent(nullptr);
    // The turner was created after the window and so lay above it; attaching the window again
    // makes it the last child.
    window->set_parent(canvas);
    window->set_active(true);
    in.set_pointer_position({800, 200});
    in.set_pointer_button(0, true);
    e.run_frame();
    in.set_pointer_button(0, false);
    e.run_frame();
    // Still the two entries from before: neither the press nor the release on the window got
    // through to the turner.
    EXPECT_EQ(heard.size(), 2u);
}

TEST(HitTest, LaterCanvasesDrawOverEarlierOnesWhateverTheTreeOrder) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    int top = 0, bottom = 0;
    // The canvas with the higher order is created first, so going by creation order would pick the
    // wrong one. Both buttons fill their canvas, and the click at its centre (640, 360) could hit
    // either.
    for (int order : {5, 1}) {
        auto& c = e.create_object("Canvas" + std::to_string(order));
        c.add<Canvas>().sort_order = order;
        auto& b = c.create_child("b");
        b.add<RectTransform>().set_stretch();
        // The order is captured by value because the loop variable is gone by the time the click
        // runs the handler; the counters are captured by reference so the test sees them change.
        b.add<Button>([&, order] { ++(order == 5 ? top : bottom); });
    }
    EXPECT_TRUE(click_at(e.scene(), {640, 360}));
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 0);
}

}  // namespace
}  // namespace platform
