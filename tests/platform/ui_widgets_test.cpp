/*
 * Checks how single widgets compute and report their state on a headless engine: rectangles from
 * anchors, placing by a row, slider values and toggle groups. The rectangle tests change fields
 * and read canvas_rect straight afterwards, without running a frame. The slider and toggle tests
 * record what listeners hear and compare the whole sequence, so extra or missing calls fail too.
 * Frames are run where something is destroyed, before the tests look at what is left.
 */
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/horizontal_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"

namespace platform {
namespace {

TEST(RectTransform, AnchorsPivotPositionAndSizeGiveTheCanvasRectangle) {
    struct Case {
        const char* name;
        glm::vec2 anchor_min, anchor_max, pivot, position, size;
        UiRect expected;
    };
    // Anchors are fractions of the 1280 x 720 canvas, and size is added to the span between them.
    // Stretched with a margin: 1280 - 40 = 1240 wide, centred on 640, so x is 640 - 620 = 20.
    // Bottom right: the pivot is the widget's own corner, so x is 1280 - 5 - 100 = 1175.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
        {"top left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 40}, {10, 20, 50, 40}},
        {"bottom right by its own corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {1175, 665, 100, 50}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
        {"top band", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1280, 80}},
    };
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    auto& o = e.create_object("o");
    auto& rect = o.add<RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect.anchor_min = c.anchor_min;
        rect.anchor_max = c.anchor_max;
        rect.pivot = c.pivot;
        rect.anchored_position = c.position;
        rect.size_delta = c.size;
        const UiRect r = rect.canvas_rect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST(RectTransform, ChildrenSitInTheirParentAndRowsPlaceTheirActiveChildren) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    auto& panel = e.create_object("panel");
    panel.add<RectTransform>().set_fixed({0, 0}, {100, 100}, {0, 0});
    panel.get<RectTransform>()->pivot = {0, 0};
    panel.get<RectTransform>()->size_delta = {400, 60};
    auto& row = panel.add<HorizontalLayout>();
    row.spacing = 10;
    row.padding_left = 5;
    row.padding_top = 5;
    // Sets a size and leaves anchors and pivot at their defaults. While the row is enabled it
    // decides the position, and the defaults come into play once it is switched off.
    auto add_cell = [&](const char* name, float width) -> SceneObject& {
        auto& cell = panel.create_child(name);
        cell.add<RectTransform>().size_delta = {width, 30};
        return cell;
    };
    add_cell("a", 50);
    auto& b = add_cell("b", 70);
    auto& c = add_cell("c", 20);
    EXPECT_EQ(c.get<RectTransform>()->canvas_rect(), (UiRect{100 + 5 + 50 + 10 + 70 + 10, 105, 20, 30}));
    // Without b, its width of 70 and one spacing of 10 disappear, so c moves left by 80.
    b.set_active(false);
    EXPECT_EQ(c.get<RectTransform>()->canvas_rect(), (UiRect{100 + 5 + 50 + 10, 105, 20, 30}));
    // The top padding counts below as well: 60 - 2 * 5 = 50.
    row.expand_height = true;
    EXPECT_FLOAT_EQ(c.get<RectTransform>()->canvas_rect().height, 50.0f);
    row.set_enabled(false);  // without the row the child's own anchors count again
    // The default anchors and pivot are central: the panel's middle is at x 100 + 200 and y 100 +
    // 30, and half the cell's size of 20 x 30 is taken off.
    EXPECT_EQ(c.get<RectTransform>()->canvas_rect(), (UiRect{100 + 200 - 10, 100 + 30 - 15, 20, 30}));
}

TEST(Slider, ValuesAreClampedRoundedAndHeard) {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    auto& o = e.create_object("volume");
    o.add<RectTransform>().set_fixed({0, 0}, {100, 0}, {200, 20});
    o.get<RectTransform>()->pivot = {0, 0};
    auto& s = o.add<Slider>();
    s.min_value = 0;
    s.max_value = 10;
    std::vector<float> heard;
    s.add_listener([&](float v) { heard.push_back(v); });
    // 12 is clamped to 10 and heard as 10. Later 3.4 is rounded to 3, and a click at x = 120 is 20
    // of 200 across, which gives 1.
    s.set_value(12);
    s.set_value(12);  // no change, nothing heard
    s.whole_numbers = true;
    s.set_value(3.4f);
    EXPECT_TRUE(s.click({120, 10}));  // a tenth across
    // Rounding has to be off before the click at 250, or its 150 / 200 * 10 = 7.5 would not
    // survive.
    s.whole_numbers = false;
    EXPECT_TRUE(s.click({250, 10}));
    EXPECT_FLOAT_EQ(s.normalized_value(), 0.75f);
    EXPECT_EQ(heard, (std::vector<float>{10, 3, 1, 7.5f}));
    s.interactable = false;
    EXPECT_FALSE(s.click({100, 10}));
    EXPECT_FLOAT_EQ(s.value(), 7.5f);
}

// Three toggles in one group, all starting off, with a shared log of what their listeners hear.
// The raw pointers are owned by the scene, so a test that destroys a toggle must not use its entry
// afterwards.
struct ToggleFixture : ::testing::Test {
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> heard;

    void SetUp() override {
        auto& holder = e.create_object("Controls");
        group = &holder.add<ToggleGroup>();
        for (const char* name : {"tgl_Acelerometro", "tgl_Botones", "tgl_Volante"}) {
            auto& t = holder.create_child(name).add<Toggle>();
            t.set_group(group);
            t.add_listener(
                [this, name](bool on) { heard.push_back(std::string(name) + (on ? " on" : " off")); });
            toggles.push_back(&t);
        }
    }
};

TEST_F(ToggleFixture, OneOnTurnsTheOthersOffAndTheGroupNamesIt) {
    toggles[0]->set_is_on(true);
    // The old toggle reports off before the new one reports on, and the expected log fixes that
    // order.
    EXPECT_TRUE(toggles[1]->click({}));
    EXPECT_EQ(group->active_toggle_names(), std::vector<std::string>{"tgl_Botones"});
    EXPECT_EQ(heard,
              (std::vector<std::string>{"tgl_Acelerometro on", "tgl_Acelerometro off", "tgl_Botones on"}));
}

TEST_F(ToggleFixture, ClickingTheOneThatIsOnKeepsItOnUnlessTheGroupAllowsNone) {
    toggles[2]->set_is_on(true);
    // The toggle is already on and the group does not allow none, so the click must leave it on.
    // The same click turns it off once allow_switch_off is set.
    toggles[2]->click({});
    EXPECT_TRUE(toggles[2]->is_on());
    group->allow_switch_off = true;
    toggles[2]->click({});
    EXPECT_FALSE(group->any_on());
    EXPECT_TRUE(group->active_toggle_names().empty());
}

TEST_F(ToggleFixture, MembersAndGroupsThatGoAreForgotten) {
    toggles[0]->set_is_on(true);
    toggles[0]->owner().destroy();
    // The group is checked after a frame has run, because destroying an object takes effect there
    // and not at the call.
    e.run_frame();
    EXPECT_EQ(group->members().size(), 2u);
    EXPECT_TRUE(group->active_toggles().empty());
    toggles[1]->set_is_on(true);
    // Removes the group component but not the object holding it. The toggles are children of that
    // object and have to outlive the group.
    group->owner().get<ToggleGroup>()->destroy();
    e.run_frame();
    EXPECT_EQ(toggles[2]->group(), nullptr);
    toggles[2]->set_is_on(true);  // alone now: the other stays on
    EXPECT_TRUE(toggles[1]->is_on());
}

TEST_F(ToggleFixture, SilentSetsTellNobody) {
    // Skips the listeners, yet the group must still count the toggle as the active one.
    toggles[1]->set_is_on_silently(true);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(group->active_toggle_names(), std::vector<std::string>{"tgl_Botones"});
}

}  // namespace
}  // namespace platform
