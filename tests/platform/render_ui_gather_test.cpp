/*
 * Builds canvases of widgets in a headless engine and checks the flat list of draw commands that
 * gather_ui makes from them. Commands are held in drawing order as a variant of image or text, so
 * the tests address them by index and a change in what one widget emits shifts those after it.
 * Rectangles and sizes come out in canvas units of 1280 x 720, whatever the screen size. Pointer,
 * touch, widget and scene loading state is set directly and takes effect at the next gather.
 */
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
#include "platform/ui/scroll_bar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"

using namespace platform;

namespace {

class UiGather : public ::testing::Test {
  protected:
    // Anchor and pivot are both at (0, 0), so r is simply the widget's offset from its parent's
    // origin and its size, and expected positions can be added up by hand.
    SceneObject& widget(SceneObject& parent, const std::string& name, UiRect r) {
        SceneObject& o = engine.create_object(name, &parent);
        auto& rt = o.add<RectTransform>();
        rt.set_fixed({0, 0}, {r.x, r.y}, {r.width, r.height});
        rt.pivot = {0, 0};
        return o;
    }
    SceneObject& canvas(int order = 0) {
        SceneObject& c = engine.create_object("Canvas" + std::to_string(order));
        c.add<Canvas>().sort_order = order;
        return c;
    }
    // At 1280 x 720 a canvas unit is one screen pixel, so pointer positions and widget rectangles
    // can be compared without scaling.
    UiDrawList gather() {
        UiGatherOptions o;
        o.screen_width = 1280;
        o.screen_height = 720;
        return gather_ui(engine, o);
    }
    // Both at() and std::get throw on a bad index or the wrong kind of command, so a mismatch
    // fails the test instead of reading something else. The reference is valid only as long as the
    // list.
    static const UiImage& image(const UiDrawList& l, std::size_t i) {
        return std::get<UiImage>(l.commands.at(i));
    }
    static const UiText& text(const UiDrawList& l, std::size_t i) {
        return std::get<UiText>(l.commands.at(i));
    }

    Engine engine{std::make_unique<platform::HeadlessBackend>()};
    // Holds the default look, which the gathered colours are compared with because the options
    // leave the look unset.
    WidgetLook look;
};

}  // namespace

TEST_F(UiGather, CanvasesInSortOrderParentsUnderChildrenAndFadedByPanelGroups) {
    // The canvas with the higher order is created first, so the expected result cannot come from
    // creation order.
    SceneObject& top = canvas(5);
    widget(top, "img_Encima", {0, 0, 10, 10}).add<Image>().colour = {0, 0, 1, 1};
    SceneObject& bottom = canvas(0);
    SceneObject& panel = widget(bottom, "pnl_Ventana", {100, 100, 400, 300});
    panel.add<Image>("Fondos/Ventana").colour = {1, 1, 1, 0.8f};
    auto& group = panel.add<PanelGroup>();
    group.alpha = 0.5f;
    SceneObject& title = widget(panel, "txt_Titulo", {0, 0, 400, 50});
    auto& label = title.add<TextLabel>("Ready!");
    label.alignment = TextAnchor::lower_right;
    label.font_size = 40;
    label.bold = true;
    widget(bottom, "img_Oculta", {0, 0, 5, 5}).set_active(false);

    const UiDrawList list = gather();
    ASSERT_EQ(list.commands.size(), 3u);
    const UiImage& window = image(list, 0);
    EXPECT_EQ(window.picture, "Fondos/Ventana");
    EXPECT_FLOAT_EQ(window.rect.x, 100);
    EXPECT_FLOAT_EQ(window.colour.a, 0.4f) << "the image's own alpha times the group's";
    const UiText& t = text(list, 1);
    EXPECT_EQ(t.text, "Ready!");
    // The title is at 0 inside a panel at 100, so its parent's offset must have been added.
    EXPECT_FLOAT_EQ(t.rect.x, 100);
    EXPECT_FLOAT_EQ(t.size, 40);
    EXPECT_TRUE(t.bold);
    EXPECT_EQ(t.align_h, TextAlignH::right);
    EXPECT_EQ(t.align_v, TextAlignV::bottom);
    EXPECT_FLOAT_EQ(t.colour.a, 0.5f);
    EXPECT_EQ(image(list, 2).colour, glm::vec4(0, 0, 1, 1)) << "the higher canvas draws last";

    // The window and its title both disappear, which leaves the image on the other canvas.
    group.alpha = 0.0f;
    EXPECT_EQ(gather().commands.size(), 1u) << "a fully faded panel draws nothing";
}

TEST_F(UiGather, AnchorsMapToAlignments) {
    const struct {
        TextAnchor anchor;
        TextAlignH h;
        TextAlignV v;
    } cases[] = {
        {TextAnchor::upper_left, TextAlignH::left, TextAlignV::top},
        {TextAnchor::upper_center, TextAlignH::centre, TextAlignV::top},
        {TextAnchor::middle_right, TextAlignH::right, TextAlignV::middle},
        {TextAnchor::middle_center, TextAlignH::centre, TextAlignV::middle},
        {TextAnchor::lower_left, TextAlignH::left, TextAlignV::bottom},
        {TextAnchor::lower_center, TextAlignH::centre, TextAlignV::bottom},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(horizontal_alignment(c.anchor), c.h) << int(c.anchor);
        EXPECT_EQ(vertical_alignment(c.anchor), c.v) << int(c.anchor);
    }
}

TEST_F(UiGather, ButtonsTakeTheLookOfTheirState) {
    SceneObject& c = canvas();
    SceneObject& with_image = widget(c, "btn_Play", {100, 100, 200, 80});
    // The colour is not white, so the checks below can tell a tint multiplied into it from one
    // that replaces it.
    with_image.add<Image>().colour = {0.5f, 0.5f, 1.0f, 1};
    auto& play = with_image.add<Button>();
    SceneObject& bare = widget(c, "btn_Salir", {400, 100, 200, 80});
    bare.add<Button>();

    struct Case {
        const char* name;
        glm::vec2 pointer;
        bool down;
        bool interactable;
        glm::vec4 tint;
    };
    // The point (150, 130) lies within the first button, which spans 100 to 300 by 100 to 180, and
    // outside the second. The disabled case keeps the pointer pressed there to show that being
    // disabled wins over being pressed.
    const Case cases[] = {
        {"away", {900, 600}, false, true, look.normal},
        {"hovered", {150, 130}, false, true, look.hovered},
        {"pressed", {150, 130}, true, true, look.pressed},
        {"disabled", {150, 130}, true, false, look.disabled},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        engine.input().set_pointer_position(k.pointer);
        engine.input().set_pointer_button(0, k.down);
        play.interactable = k.interactable;
        const UiDrawList list = gather();
        ASSERT_EQ(list.commands.size(), 2u);
        EXPECT_EQ(image(list, 0).colour, glm::vec4(0.5f, 0.5f, 1.0f, 1) * k.tint);
        // The button without an image gets the plate, untinted while the pointer is elsewhere.
        EXPECT_EQ(image(list, 1).colour, look.plate);
    }
    // A finger counts as the pointer.
    engine.input().set_pointer_position({900, 600});
    // The last case left the button held down, so it is released to make the touch the only
    // possible source of the press. The touch at (450, 130) is inside the second button, which
    // starts at x = 400.
    engine.input().set_pointer_button(0, false);
    play.interactable = true;
    engine.input().touches().push_back({3, {450, 130}, {0, 0}, TouchPhase::stationary});
    EXPECT_EQ(image(gather(), 1).colour, look.plate * look.pressed);
}

TEST_F(UiGather, TogglesSlidersAndLevelBarsShowTheirValues) {
    engine.input().set_pointer_position({900, 600});  // off the widgets, so they are untinted
    SceneObject& c = canvas();
    auto& toggle = widget(c, "tgl_Sombras", {0, 0, 300, 50}).add<Toggle>();
    auto& slider = widget(c, "sld_Volumen", {0, 100, 400, 40}).add<Slider>();
    // A quarter of the 400 wide track is 100, which is both the width of the fill and the centre
    // of the knob.
    slider.set_value(0.25f);
    SceneObject& bar_object = widget(c, "scb_Tiempo", {0, 200, 1000, 20});
    bar_object.add<Image>().colour = {0, 0, 0, 1};
    auto& bar = bar_object.add<ScrollBar>();
    // The handle takes 0.3 of the 1000 wide bar, 300, which leaves 700 of travel; value 1 uses all
    // of it, so the handle starts at 700.
    bar.set_size(0.3f);
    bar.set_value(1.0f);

    UiDrawList list = gather();
    // Toggle off: the box only. Slider: track, fill, knob. Bar: background, handle.
    ASSERT_EQ(list.commands.size(), 1u + 3u + 2u);
    const UiImage& box = image(list, 0);
    EXPECT_FLOAT_EQ(box.rect.width, 40);
    const UiImage& fill = image(list, 2);
    EXPECT_FLOAT_EQ(fill.rect.width, 100) << "a quarter of the track";
    const UiImage& knob = image(list, 3);
    EXPECT_FLOAT_EQ(knob.rect.x + knob.rect.width / 2, 100);
    const UiImage& handle = image(list, 5);
    EXPECT_FLOAT_EQ(handle.rect.width, 300);
    EXPECT_FLOAT_EQ(handle.rect.x, 700) << "value 1 puts the handle at the far end";

    toggle.set_is_on(true);
    list = gather();
    // Switching on adds one command straight after the box, so the mark is at index 1 and the
    // slider and bar move up by one.
    ASSERT_EQ(list.commands.size(), 2u + 3u + 2u);
    EXPECT_EQ(image(list, 1).colour, look.accent);
}

TEST_F(UiGather, ImageFillGuiLabelsAndTheLoadingOverlay) {
    SceneObject& c = canvas();
    auto& level = widget(c, "img_Nivel", {0, 0, 200, 20}).add<Image>("Barras/Nivel");
    level.fill_amount = 0.4f;
    // The scene's content does not matter here, but load_scene below needs a registered name to
    // load.
    engine.scenes().register_scene("screen_Eventos", [](Scene&) {});

    // Labels of the GUI pass come in screen pixels: on a 640 x 360 screen they are doubled.
    engine.gui().begin_pass(GuiPass::draw);
    GuiStyle style;
    style.font_size = 10;
    style.alignment = TextAnchor::middle_center;
    engine.gui().label({10, 20, 100, 30}, "Vuelta 1/3", style);
    engine.gui().end_pass();
    UiGatherOptions o;
    // This screen is half the canvas size each way, so pixels are divided by 0.5: x 10 becomes 20,
    // y 20 becomes 40, width 100 becomes 200 and font size 10 becomes 20.
    o.screen_width = 640;
    o.screen_height = 360;
    UiDrawList list = gather_ui(engine, o);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_FLOAT_EQ(image(list, 0).fill, 0.4f);
    const UiText& label = text(list, 1);
    EXPECT_EQ(label.text, "Vuelta 1/3");
    EXPECT_FLOAT_EQ(label.rect.x, 20);
    EXPECT_FLOAT_EQ(label.rect.y, 40);
    EXPECT_FLOAT_EQ(label.rect.width, 200);
    EXPECT_FLOAT_EQ(label.size, 20);
    EXPECT_EQ(label.align_h, TextAlignH::centre);

    // The engine is not stepped after the request, so the old widgets are still gathered as
    // commands 0 and 1. The overlay follows them with a cover, a panel and its words, and being
    // last it draws over everything.
    engine.load_scene("screen_Eventos");
    list = gather_ui(engine, o);
    ASSERT_EQ(list.commands.size(), 5u);
    EXPECT_FLOAT_EQ(image(list, 2).rect.width, 1280) << "the overlay covers the canvas";
    EXPECT_GT(image(list, 3).corner_radius, 0) << "its words sit on a panel";
    EXPECT_FALSE(text(list, 4).text.empty());
    // The load is still pending, so the drop back to 2 commands comes from the option alone.
    o.loading_overlay = false;
    EXPECT_EQ(gather_ui(engine, o).commands.size(), 2u);
}
