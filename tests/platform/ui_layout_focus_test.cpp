// Layout containers, scroll views, modal windows and keyboard and gamepad focus, headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/horizontal_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_navigator.h"
#include "platform/ui/vertical_layout.h"

namespace platform {
namespace {

class UiFixture : public ::testing::Test {
  protected:
    // Anchor and pivot both sit at the top left, so r is an offset from the parent's top left
    // corner plus a size, not a canvas position. Inside a layout the x and y of r give way to the
    // layout's own placing.
    SceneObject& widget(SceneObject& parent, const std::string& name, UiRect r) {
        SceneObject& o = parent.create_child(name);
        auto& rt = o.add<RectTransform>();
        rt.set_fixed({0, 0}, {r.x, r.y}, {r.width, r.height});
        rt.pivot = {0, 0};
        return o;
    }
    // A button that counts its presses under its name.
    Button& button(SceneObject& parent, const std::string& name, UiRect r) {
        SceneObject& o = widget(parent, name, r);
        o.add<Image>();
        // The name is captured by value because the callback runs long after this call has
        // returned. Order and repeats are kept in presses, so one vector comparison checks both
        // which buttons fired and how often.
        return o.add<Button>([this, name] { presses.push_back(name); });
    }
    // The order goes into the object's name as well as the sort order. Lookups such as
    // "Canvas0/b12" depend on that, and two canvases in one test need different orders to have
    // different names.
    SceneObject& canvas(int order = 0) {
        SceneObject& c = e.create_object("Canvas" + std::to_string(order));
        c.add<Canvas>().sort_order = order;
        return c;
    }
    // Holds the key for one frame and leaves it up for the next. Without the second frame, two
    // calls with the same key would look like one long press instead of two.
    void key(Key k) {
        e.input().set_key(k, true);
        e.run_frame();
        e.input().set_key(k, false);
        e.run_frame();
    }
    // Press and release fall in separate frames at an unchanged position, which makes this a tap.
    // A drag has to be written out by hand, with frames in which the pointer moves.
    void click(glm::vec2 at) {
        e.input().set_pointer_position(at);
        e.input().set_pointer_button(0, true);
        e.run_frame();
        e.input().set_pointer_button(0, false);
        e.run_frame();
    }
    // Turns a null focus into a string, so tests can compare names without checking the pointer
    // first.
    std::string focused() const {
        const Selectable* s = e.ui_navigator().focused();
        return s != nullptr ? s->owner().name() : "";
    }

    Engine e{std::make_unique<platform::HeadlessBackend>()};
    std::vector<std::string> presses;
};

TEST_F(UiFixture, RowsColumnsAndGridsPlaceTheirActiveChildren) {
    SceneObject& c = canvas();
    SceneObject& column = widget(c, "column", {100, 50, 300, 600});
    // The left padding counts on both sides: a starts at 100 + 5 = 105 and is stretched to 300 - 2
    // * 5 = 290 wide. Downwards, a starts at 50 + 20 = 70 and b at 70 + 40 + 10 = 120.
    auto& v = column.add<VerticalLayout>();
    v.spacing = 10;
    v.padding_left = 5;
    v.padding_top = 20;
    v.expand_width = true;
    SceneObject& a = widget(column, "a", {0, 0, 50, 40});
    // Made 999 tall so that counting it by mistake would push b far away from 120 and swell the
    // content height.
    SceneObject& hidden = widget(column, "hidden", {0, 0, 50, 999});
    hidden.set_active(false);
    SceneObject& b = widget(column, "b", {0, 0, 50, 60});
    EXPECT_EQ(a.get<RectTransform>()->canvas_rect(), (UiRect{105, 70, 290, 40}));
    EXPECT_EQ(b.get<RectTransform>()->canvas_rect(), (UiRect{105, 120, 290, 60}))
        << "inactive children take no room";
    EXPECT_FLOAT_EQ(v.content_height(), 2 * 20 + 40 + 60 + 10);

    // With columns at 0 the grid fits as many as the width allows; another number is taken as it
    // stands. Of 340, 332 remain inside the padding: three cells need 3 * 100 + 2 * 10 = 320 and a
    // fourth would need 430. Four fixed columns put the last at 4 + 3 * 110 = 334, even though the
    // grid is 250 wide.
    struct Case {
        const char* name;
        int columns;
        float width;
        int index;
        UiRect expected;
    };
    // Cells of 100 x 50 with 10 between and 4 of padding.
    const Case cases[] = {
        {"first cell", 0, 340, 0, {4, 4, 100, 50}},
        {"three fit 340 wide: the fourth starts the second row", 0, 340, 3, {4, 64, 100, 50}},
        {"two fit 250 wide", 0, 250, 2, {4, 64, 100, 50}},
        {"fixed four columns in any width", 4, 250, 3, {334, 4, 100, 50}},
        {"narrower than a cell still holds one a row", 0, 50, 1, {4, 64, 100, 50}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new engine for each case, so cells of an earlier grid cannot shift the one being
        // measured.
        Engine engine{std::make_unique<platform::HeadlessBackend>()};
        SceneObject& root = engine.create_object("Canvas");
        root.add<Canvas>();
        SceneObject& grid = root.create_child("grid");
        auto& rt = grid.add<RectTransform>();
        rt.set_fixed({0, 0}, {0, 0}, {k.width, 500});
        rt.pivot = {0, 0};
        auto& g = grid.add<GridLayout>();
        g.cell_size = {100, 50};
        g.spacing = {10, 10};
        g.padding = {4, 4};
        g.columns = k.columns;
        std::vector<SceneObject*> cells;
        // Creates the cells up to the one under test, which is therefore the last child. Its
        // expected place must not depend on cells that would follow it.
        for (int i = 0; i <= k.index; ++i) {
            cells.push_back(&grid.create_child("cell" + std::to_string(i)));
            cells.back()->add<RectTransform>();
        }
        EXPECT_EQ(cells.back()->get<RectTransform>()->canvas_rect(), k.expected);
    }

    SceneObject& row = widget(c, "row", {0, 600, 1000, 100});
    auto& h = row.add<HorizontalLayout>();
    h.spacing = 20;
    h.centre = true;
    widget(row, "x", {0, 0, 200, 50});
    // The second child starts at 300 + 200 + 20 = 520. It keeps its own height and the row's top
    // edge, since no expanding is asked for.
    SceneObject& y = widget(row, "y", {0, 0, 180, 50});
    // 200 + 20 + 180 = 400 wide, centred in 1000: starts at 300.
    EXPECT_EQ(y.get<RectTransform>()->canvas_rect(), (UiRect{520, 600, 180, 50}));
}

// A scrolling list for the tests below: a view over y 100 to 400, a content object whose column is
// taller than that, and a button at 420, just under the view. The object names matter, because
// rect_of finds the cards by path.
class ListFixture : public UiFixture {
  protected:
    void SetUp() override {
        SceneObject& c = canvas();
        SceneObject& v = widget(c, "view", {100, 100, 400, 300});
        view = &v.add<ScrollView>();
        SceneObject& content = widget(v, "content", {0, 0, 400, 300});
        auto& column = content.add<VerticalLayout>();
        column.spacing = 20;
        for (int i = 0; i < 6; ++i) {
            button(content, "card" + std::to_string(i), {0, 0, 400, 100});  // every 120 from y 100
        }
        outside = &button(c, "below", {100, 420, 400, 60});
    }
    // Gives the rectangle where the card is now, scrolling included, so the result changes with
    // the view's offset. The name must be that of an existing card, as the lookup is used
    // unchecked.
    UiRect rect_of(const std::string& name) const {
        return e.scene().find("Canvas0/view/content/" + name)->get<RectTransform>()->canvas_rect();
    }
    ScrollView* view = nullptr;
    Button* outside = nullptr;
};

TEST_F(ListFixture, AScrollViewMovesItsContentWithinItsExtentAndClipsClicks) {
    // Six cards of 100 with 20 between: 700 tall in a view of 300.
    EXPECT_EQ(view->max_offset(), glm::vec2(0, 400));
    // The content is no wider than the view, so the 50 sideways is clamped to 0, while 1000
    // downwards is clamped to the 400 that 700 - 300 leaves.
    view->set_offset({50, 1000});
    EXPECT_EQ(view->offset(), glm::vec2(0, 400)) << "clamped, and only vertically";
    view->set_offset({0, 100});
    // card1 starts at 100 + 120 = 220 unscrolled, and an offset of 100 lifts it to 120. A growing
    // offset moves the content up.
    EXPECT_FLOAT_EQ(rect_of("card1").y, 120);

    // card0 now sits at 0..100, above the view: the point (300, 50) is on it but out of sight.
    EXPECT_EQ(hit_test(e.scene(), {300, 50}).target, nullptr);
    EXPECT_EQ(hit_test(e.scene(), {300, 130}).target->name(), "card1");
    // card3 runs from 380 to 480 and the view ends at 400: below that the button under it takes it.
    EXPECT_EQ(hit_test(e.scene(), {300, 390}).target->name(), "card3");
    EXPECT_EQ(hit_test(e.scene(), {300, 430}).target->name(), "below");

    view->set_offset({0, 0});
    // The rectangle passed in is the present one on the canvas. Its bottom at 680 lies 280 below
    // the view's bottom at 400, which is the offset expected.
    view->scroll_into_view(rect_of("card4"));  // 580..680 unscrolled
    EXPECT_FLOAT_EQ(view->offset().y, 280) << "just enough for its bottom to show";
    // At offset 280 card0 sits at 100 - 280 = -180, so here the top edge decides: moving it back
    // to the view's top at 100 takes the offset to 0.
    view->scroll_into_view(rect_of("card0"));
    EXPECT_FLOAT_EQ(view->offset().y, 0);
}

TEST_F(ListFixture, DraggingScrollsAndTheReleaseClicksNothingWhileATapStillClicks) {
    Input& in = e.input();
    in.set_pointer_position({300, 350});  // on card2
    // The pointer goes from 350 to 250 while the content moves up with it. card2 goes from 340 to
    // 240, so press and release land on the same card, and it is the movement that must cancel the
    // click.
    in.set_pointer_button(0, true);
    e.run_frame();
    // The steps add up to 100 and the offset must be exactly 100, so the small first step of 10
    // counts too and is not lost in telling a drag from a tap.
    for (float y : {340.0f, 300.0f, 250.0f}) {
        in.set_pointer_position({300, y});
        e.run_frame();
    }
    in.set_pointer_button(0, false);
    e.run_frame();
    EXPECT_FLOAT_EQ(view->offset().y, 100) << "the content follows the pointer";
    EXPECT_TRUE(presses.empty()) << "a drag is not a click, though it ends on a card";

    click({300, 150});  // a tap that does not move: card0 is at 0..100, card1 at 120..220
    EXPECT_EQ(presses, std::vector<std::string>{"card1"});

    // A finger drags the same way.
    in.touches() = {Touch{3, {300, 200}, {}, TouchPhase::began}};
    e.run_frame();
    // The finger moves down by 100, which takes back the 100 scrolled by the mouse drag. That
    // brings the offset to 0 without another press being recorded.
    in.touches() = {Touch{3, {300, 300}, {}, TouchPhase::moved}};
    e.run_frame();
    in.touches() = {Touch{3, {300, 300}, {}, TouchPhase::ended}};
    e.run_frame();
    // The test fills the touch list itself, so it also removes the ended touch before going on.
    in.touches().clear();
    EXPECT_FLOAT_EQ(view->offset().y, 0);
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(ListFixture, TheWheelScrollsTheListUnderThePointerOnly) {
    Input& in = e.input();
    in.set_pointer_position({300, 200});
    in.add_wheel({0, -2});  // two notches towards the player: down the list
    e.run_frame();
    EXPECT_FLOAT_EQ(view->offset().y, 2 * view->wheel_step);
    // This frame gets no new wheel movement. If the notches were not used up by the frame before,
    // the offset would grow again here.
    e.run_frame();
    EXPECT_FLOAT_EQ(view->offset().y, 2 * view->wheel_step) << "a notch counts in one frame";
    in.add_wheel({0, 1});
    e.run_frame();
    EXPECT_FLOAT_EQ(view->offset().y, view->wheel_step);
    // The view ends at x = 500, so at 700 the three notches have no list under them and the offset
    // stays.
    in.set_pointer_position({700, 200});  // beside the list
    in.add_wheel({0, -3});
    e.run_frame();
    EXPECT_FLOAT_EQ(view->offset().y, view->wheel_step);
}

TEST_F(ListFixture, FocusMovingDownTheListScrollsItIntoView) {
    key(Key::down);
    EXPECT_EQ(focused(), "card0") << "the first press shows the focus on the first button";
    // Later cards start out below the view's bottom edge, so moving the focus must reach widgets
    // that are clipped from sight. card4 ends at 680 and the view at 400, hence the offset of 280
    // afterwards.
    for (int i = 1; i <= 4; ++i) {
        key(Key::down);
        EXPECT_EQ(focused(), "card" + std::to_string(i));
    }
    EXPECT_FLOAT_EQ(view->offset().y, 280);
    key(Key::enter);
    EXPECT_EQ(presses, std::vector<std::string>{"card4"});
}

// Nine buttons in three rows and columns, with left edges at 100, 340 and 580 and top edges at
// 100, 220 and 340. In a name the first digit is the row and the second the column, so b02 is the
// top right one.
class GridFixture : public UiFixture {
  protected:
    // Buttons named by row and column, 200 x 80, 40 apart.
    void SetUp() override {
        SceneObject& c = canvas();
        root = &c;
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                button(c, "b" + std::to_string(r) + std::to_string(col),
                       {100.0f + col * 240.0f, 100.0f + r * 120.0f, 200, 80});
            }
        }
    }
    SceneObject* root = nullptr;
};

TEST_F(GridFixture, ArrowsAndTheDpadMoveToTheNearestWidgetThatWay) {
    key(Key::right);
    ASSERT_EQ(focused(), "b00") << "the first press only shows the focus";
    EXPECT_TRUE(e.ui_navigator().ring_visible());
    struct Step {
        Key key;
        const char* expected;
    };
    // Each step goes on from where the last one ended, so the order of the table matters. The last
    // step leaves the focus on b02, from which the disabled widget check below starts.
    const Step steps[] = {
        {Key::right, "b01"}, {Key::right, "b02"}, {Key::right, "b02"},  // no wrap at the edge
        {Key::down, "b12"},  {Key::left, "b11"},  {Key::down, "b21"},
        {Key::up, "b11"},    {Key::tab, "b12"},   {Key::up, "b02"},
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(focused(), s.expected) << "after key " << static_cast<int>(s.key);
    }
    EXPECT_TRUE(presses.empty()) << "moving presses nothing";

    // Disabled widgets are passed over.
    e.scene().find("Canvas0/b12")->get<Button>()->interactable = false;
    // b12 lies straight below b02 and is disabled, so the move goes on to b22 in the same column
    // instead of stopping or turning to a neighbour.
    key(Key::down);
    EXPECT_EQ(focused(), "b22");

    // The gamepad: d-pad and A, with the left stick counting once per push.
    e.input().gamepads().resize(1);
    // Taken after the resize, since growing the list can move its elements and leave an earlier
    // reference dangling.
    Gamepad& pad = e.input().gamepads()[0];
    pad.connected = true;
    pad.buttons.set(13);  // d-pad left
    e.run_frame();
    pad.buttons.reset(13);
    e.run_frame();
    EXPECT_EQ(focused(), "b21");
    // Negative is up on this axis. Three frames without a return to the middle must still give one
    // step, from b21 to b11; a step per frame would end on b01.
    pad.axes[1] = -0.9f;  // stick up, held for three frames
    e.run_frames(3);
    pad.axes[1] = 0.0f;
    e.run_frame();
    EXPECT_EQ(focused(), "b11") << "a held stick moves one step";
    pad.buttons.set(0);
    e.run_frame();
    pad.buttons.reset(0);
    e.run_frame();
    EXPECT_EQ(presses, std::vector<std::string>{"b11"});
}

TEST_F(GridFixture, TheMouseHidesTheRingAndTheNextKeyShowsItWhereItWas) {
    // The first press shows the focus on b00 and the second moves it down to b10.
    key(Key::down);
    key(Key::down);
    ASSERT_EQ(focused(), "b10");
    click({650, 140});  // b02
    EXPECT_EQ(presses, std::vector<std::string>{"b02"});
    EXPECT_FALSE(e.ui_navigator().ring_visible());
    // The click on b02 pressed that button but did not take the focus along, so the ring comes
    // back on b10. This key press is spent on showing it, as the very first one is.
    key(Key::right);
    EXPECT_EQ(focused(), "b10") << "the press after the mouse shows the focus again without moving it";
    EXPECT_TRUE(e.ui_navigator().ring_visible());
}

// The window covers the whole 1280 x 720 canvas and shares it with the nine grid buttons, while
// the overlay button is on a second canvas with a higher sort order. Clicks show what blocks what,
// then keys show where the focus may go.
TEST_F(GridFixture, AModalWindowKeepsClicksAndFocusToItselfAndWhatIsDrawnOverIt) {
    SceneObject& backdrop = widget(*root, "backdrop", {0, 0, 1280, 720});
    backdrop.add<Image>();
    backdrop.add<PanelGroup>().modal = true;
    button(backdrop, "ok", {500, 500, 200, 60});
    button(backdrop, "cancel", {760, 500, 200, 60});
    SceneObject& top = canvas(10);
    button(top, "overlay", {1100, 20, 100, 60});

    click({200, 140});  // b00, behind the window
    click({550, 520});  // ok
    click({1150, 40});  // on a canvas drawn over the window
    EXPECT_EQ(presses, (std::vector<std::string>{"ok", "overlay"}));

    // No focus has been shown yet, so this press picks the starting widget. It must be the
    // window's first button and not b00, which was created earlier but lies behind the window.
    key(Key::down);
    EXPECT_EQ(focused(), "ok");
    for (Key k : {Key::up, Key::left, Key::tab}) {
        key(k);
    }
    EXPECT_EQ(focused(), "cancel") << "the focus never leaves the window";

    // Focus on a widget behind a window that opens goes into the window.
    backdrop.set_active(false);
    key(Key::up);
    const std::string behind = focused();
    // The window's buttons and the overlay do not start with b, so the first letter is enough to
    // tell that a grid button has the focus.
    EXPECT_EQ(behind.front(), 'b');
    backdrop.set_active(true);
    // One frame without a key must be enough to move the focus from the covered button into the
    // window.
    e.run_frame();
    EXPECT_EQ(focused(), "ok");
}

TEST_F(UiFixture, ASliderTakesLeftAndRightAndCanvasesCanStayOutOfTheKeys) {
    SceneObject& c = canvas();
    button(c, "first", {100, 100, 200, 60});
    SceneObject& s = widget(c, "volume", {100, 200, 300, 40});
    auto& slider = s.add<Slider>();
    slider.min_value = 0;
    slider.max_value = 10;
    slider.whole_numbers = true;
    slider.set_value(5);
    key(Key::down);
    key(Key::down);
    ASSERT_EQ(focused(), "volume");
    // Left and right change the value of a focused slider instead of moving the focus. In whole
    // numbers a press is worth 1, so the value goes 5, 6, 7 and back to 6.
    key(Key::right);
    key(Key::right);
    key(Key::left);
    EXPECT_FLOAT_EQ(slider.value(), 6);
    // The value is 6 and the middle of the range is 5, so a press treated as a click on the
    // slider's centre would show up.
    key(Key::enter);
    EXPECT_FLOAT_EQ(slider.value(), 6) << "Enter does not set the slider to its middle";
    EXPECT_EQ(focused(), "volume");

    // A race's HUD canvas is left to the steering keys.
    Engine other{std::make_unique<platform::HeadlessBackend>()};
    SceneObject& hud = other.create_object("Hud");
    hud.add<Canvas>().focus_navigation = false;
    SceneObject& pause = hud.create_child("pause");
    pause.add<RectTransform>();
    pause.add<Button>();
    // On an ordinary canvas the first arrow key would put the focus on the button. With
    // focus_navigation off it must stay null.
    other.input().set_key(Key::left, true);
    other.run_frame();
    EXPECT_EQ(other.ui_navigator().focused(), nullptr);
}

}  // namespace
}  // namespace platform
