// What the gathered draw list says about looks: state colours, the focus ring, panel shapes,
// text outlines, button captions and scroll clipping.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/render/ui_gather.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_navigator.h"

namespace platform {
namespace {

// Each test gets a fixture of its own: an engine on the headless backend with one canvas. Tests
// add widgets under the canvas, call gather() and read the resulting commands through all<T>(), so
// nothing here needs a window or a drawn pixel.
class Look : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneObject& c = e.create_object("Canvas");
        c.add<Canvas>();
        canvas = &c;
    }
    // Anchor and pivot are both {0, 0}, so r is the widget's rectangle measured from its parent's
    // corner. The expected positions in the tests can therefore be read straight from the numbers
    // passed in.
    SceneObject& widget(SceneObject& parent, const std::string& name, UiRect r) {
        SceneObject& o = parent.create_child(name);
        auto& rt = o.add<RectTransform>();
        rt.set_fixed({0, 0}, {r.x, r.y}, {r.width, r.height});
        rt.pivot = {0, 0};
        return o;
    }
    UiDrawList gather() { return gather_ui(e, UiGatherOptions{}); }
    template <class T>
    static std::vector<T> all(const UiDrawList& l) {
        std::vector<T> out;
        for (const auto& c : l.commands) {
            if (const auto* t = std::get_if<T>(&c)) {
                out.push_back(*t);
            }
        }
        return out;
    }

    Engine e{std::make_unique<platform::HeadlessBackend>()};
    SceneObject* canvas = nullptr;
};

TEST_F(Look, PanelsCarryTheirShapeAndButtonsTheirStateColours) {
    SceneObject& panel = widget(*canvas, "panel", {100, 100, 400, 300});
    auto& image = panel.add<Image>();
    image.colour = {0.1f, 0.1f, 0.1f, 0.75f};
    image.bottom_colour = glm::vec4{0.0f, 0.0f, 0.0f, 0.75f};
    image.corner_radius = 12;
    image.border_width = 1;
    image.border_colour = {1, 1, 1, 0.1f};
    image.shadow = {{0, 0, 0, 0.5f}, {0, 6}, 16};
    auto& group = panel.add<PanelGroup>();
    // The group's alpha multiplies the alphas of the image: 0.75 x 0.5 = 0.375 for the gradient's
    // lower colour and 0.5 x 0.5 = 0.25 for the shadow. Sizes and offsets stay as they were set.
    group.alpha = 0.5f;
    UiImage drawn = all<UiImage>(gather()).at(0);
    EXPECT_FLOAT_EQ(drawn.corner_radius, 12);
    EXPECT_FLOAT_EQ(drawn.border_width, 1);
    EXPECT_TRUE(drawn.has_gradient());
    EXPECT_FLOAT_EQ(drawn.bottom_colour.a, 0.375f) << "faded with its group";
    EXPECT_FLOAT_EQ(drawn.shadow_colour.a, 0.25f);
    EXPECT_FLOAT_EQ(drawn.shadow_softness, 16);
    EXPECT_EQ(drawn.shadow_offset, glm::vec2(0, 6));

    SceneObject& b = widget(*canvas, "button", {600, 100, 200, 60});
    b.add<Image>().colour = {0.3f, 0.3f, 0.3f, 1};
    auto& button = b.add<Button>();
    // Each state has a colour of its own, so a wrongly chosen state shows in the comparison.
    // Focused is filled in too, although no case below expects it.
    StateColours fill;
    fill[WidgetState::normal] = {0, 0, 1, 1};
    fill[WidgetState::hovered] = {0, 1, 0, 1};
    fill[WidgetState::pressed] = {1, 0, 0, 1};
    fill[WidgetState::disabled] = {0.5f, 0.5f, 0.5f, 0.5f};
    fill[WidgetState::focused] = {1, 1, 0, 1};
    button.look.fill = fill;
    StateColours text = StateColours::all({1, 1, 1, 1});
    text[WidgetState::disabled] = {0.4f, 0.4f, 0.4f, 1};
    button.look.text = text;
    SceneObject& caption = b.create_child("Text");
    caption.add<RectTransform>().set_stretch();
    caption.add<TextLabel>("Go").colour = {1, 0, 1, 1};

    // Gathers afresh at each call, so it sees the state just set. The panel's image is at index 0
    // and the button's plate at index 1; another image created between them would shift this
    // index.
    const auto button_fill = [&] { return all<UiImage>(gather()).at(1).colour; };
    struct Case {
        const char* name;
        glm::vec2 pointer;
        bool down;
        bool interactable;
        glm::vec4 expected;
    };
    // The button covers 600..800 x 100..160, so {700, 130} lies on it and {10, 10} does not. The
    // disabled case keeps the pointer on the button to show that disabled wins over hovered. It
    // has to stay last, because the caption checks after the loop rely on the button being
    // disabled.
    const Case cases[] = {
        {"normal", {10, 10}, false, true, {0, 0, 1, 1}},
        {"hovered", {700, 130}, false, true, {0, 1, 0, 1}},
        {"pressed", {700, 130}, true, true, {1, 0, 0, 1}},
        {"disabled", {700, 130}, false, false, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.input().set_pointer_position(c.pointer);
        e.input().set_pointer_button(0, c.down);
        // No frame is run in this loop: the colour follows from the input state and the
        // interactable flag at the moment of gathering.
        e.input().end_poll();
        button.interactable = c.interactable;
        EXPECT_EQ(button_fill(), c.expected);
    }
    // The last case left the button disabled, so the caption takes the grey 0.4 of the look
    // instead of its own {1, 0, 1, 1}.
    const UiText label = all<UiText>(gather()).at(0);
    EXPECT_EQ(label.colour, glm::vec4(0.4f, 0.4f, 0.4f, 1)) << "the caption follows the button's state";
    EXPECT_EQ(label.align_h, TextAlignH::centre) << "a caption left at the top left sits in the middle";
    EXPECT_EQ(label.align_v, TextAlignV::middle);
}

TEST_F(Look, TheFocusedWidgetGetsItsColourAndARingOnlyWhileTheKeysDrive) {
    SceneObject& b = widget(*canvas, "button", {600, 100, 200, 60});
    auto& image = b.add<Image>();
    image.corner_radius = 10;
    auto& button = b.add<Button>();
    button.look.fill = StateColours::all({0, 0, 1, 1});
    (*button.look.fill)[WidgetState::focused] = {1, 1, 0, 1};
    // Focus alone changes no image count. The ring also needs set_ring_visible(true), which is why
    // the same widget gathers one image here and two below.
    e.ui_navigator().set_focus(&button);
    EXPECT_EQ(all<UiImage>(gather()).size(), 1u) << "no ring while the mouse was used last";

    e.ui_navigator().set_ring_visible(true);
    const auto images = all<UiImage>(gather());
    // An assertion, not an expectation, since images[1] is read next.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].colour, glm::vec4(1, 1, 0, 1));
    const UiImage& ring = images[1];
    // The ring lies outside the widget by its gap plus its width on each side. That moves x left
    // by `out` and widens the rectangle by twice `out`; adding `out` to the radius of 10 keeps
    // both curves around the same centre.
    const float out = button.look.focus_ring_gap + button.look.focus_ring_width;
    EXPECT_FLOAT_EQ(ring.rect.x, 600 - out);
    EXPECT_FLOAT_EQ(ring.rect.width, 200 + 2 * out);
    EXPECT_FLOAT_EQ(ring.colour.a, 0) << "a ring is a border only";
    EXPECT_EQ(ring.border_colour, button.look.focus_ring);
    EXPECT_FLOAT_EQ(ring.corner_radius, 10 + out) << "it follows the widget's corners";
}

TEST_F(Look, ATabLikeToggleShowsOnByItsSelectedColourAndNoCheckBox) {
    SceneObject& tab = widget(*canvas, "tab", {100, 100, 160, 50});
    tab.add<Image>();
    auto& toggle = tab.add<Toggle>();
    // Without a check box, a toggle that is on takes the pressed colour as its selected look. With
    // a check box the plate keeps its normal colour and the mark tells the state.
    toggle.look.fill = StateColours::all({0.2f, 0.2f, 0.2f, 1});
    (*toggle.look.fill)[WidgetState::pressed] = {1, 0.7f, 0, 1};
    struct Case {
        bool check_box;
        bool on;
        std::size_t images;
        glm::vec4 fill;
    };
    const Case cases[] = {
        {true, false, 2, {0.2f, 0.2f, 0.2f, 1}},  // plate and an empty box
        {true, true, 3, {0.2f, 0.2f, 0.2f, 1}},   // and the mark in it
        {false, false, 1, {0.2f, 0.2f, 0.2f, 1}},
        {false, true, 1, {1, 0.7f, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "check box " << c.check_box << " on " << c.on);
        toggle.check_box = c.check_box;
        toggle.set_is_on_silently(c.on);
        // The plate is gathered before the box and the mark, so index 0 is the plate in all four
        // cases.
        const auto images = all<UiImage>(gather());
        EXPECT_EQ(images.size(), c.images);
        EXPECT_EQ(images.at(0).colour, c.fill);
    }
}

TEST_F(Look, TextsKeepTheirOutlineAndNumbersAndScrolledWidgetsTheirViewport) {
    SceneObject& view = widget(*canvas, "view", {100, 100, 300, 200});
    view.add<ScrollView>();
    // The row starts 250 below the top of a view that is 200 high, so it lies past the viewport.
    // Its text is still expected in the list: the clip rectangle does the cutting, not the
    // gathering.
    SceneObject& row = widget(view, "row", {0, 250, 300, 40});
    auto& label = row.add<TextLabel>("00:41.27");
    label.outline_width = 2;
    label.outline_colour = {0, 0, 0, 0.9f};
    label.tabular_numbers = true;
    label.wrap = false;
    label.shadow = {{0, 0, 0, 0.5f}, {0, 2}, 0};
    SceneObject& free = widget(*canvas, "free", {500, 100, 100, 40});
    free.add<TextLabel>("1");
    const auto texts = all<UiText>(gather());
    ASSERT_EQ(texts.size(), 2u);
    const UiText& t = texts[0];
    EXPECT_FLOAT_EQ(t.outline_width, 2);
    EXPECT_FLOAT_EQ(t.outline_colour.a, 0.9f);
    EXPECT_TRUE(t.tabular);
    EXPECT_FALSE(t.wrap);
    EXPECT_FLOAT_EQ(t.shadow_colour.a, 0.5f);
    // The clip is the view's own rectangle, y 100 and height 200, and not that of the row.
    EXPECT_FLOAT_EQ(t.clip.y, 100);
    EXPECT_FLOAT_EQ(t.clip.height, 200);
    EXPECT_FLOAT_EQ(texts[1].clip.width, 1280) << "outside a scroll view only the canvas cuts";
    EXPECT_FLOAT_EQ(texts[1].clip.height, 720);
}

}  // namespace
}  // namespace platform
