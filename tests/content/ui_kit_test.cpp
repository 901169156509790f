// The UI kit: every style the screens ask for exists and sets what it says, every icon and medal
// is a real picture, and the palette keeps text readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "content/ui_kit/ui_kit.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"

namespace {

namespace kit = content::ui_kit;
using platform::WidgetState;

// WCAG's relative luminance and contrast ratio.
double luminance(glm::vec4 c) {
    // Undoes the sRGB curve for one channel in 0 to 1: a straight line near black, a power above
    // it. A value of 0.5 comes out at about 0.21.
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0. Alpha is ignored, so a translucent
    // colour has to go through over() first.
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
// The lighter colour goes on top, so the order of the arguments does not matter. White on black
// gives 1.05 / 0.05 = 21 and equal colours give 1; the added 0.05 also keeps black from dividing
// by zero.
double contrast(glm::vec4 a, glm::vec4 b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Blends a translucent colour onto one taken as opaque, and the result is opaque. Black at alpha
// 0.75 over white gives 0.25 in each channel.
glm::vec4 over(glm::vec4 top, glm::vec4 below) {
    return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
            top.b * top.a + below.b * (1 - top.a), 1};
}

TEST(UiKit, EveryStyleTheScreensUseExistsAndUnknownOnesAreRefused) {
    // Kept by hand and apart from the kit's own list, so a style removed or renamed there fails
    // here. Each name must be listed by style_names and also accepted by apply_style.
    const std::vector<std::string> wanted = {"screen.background",
                                             "panel",
                                             "panel.header",
                                             "card",
                                             "card.locked",
                                             "modal.backdrop",
                                             "modal.window",
                                             "button",
                                             "button.primary",
                                             "button.danger",
                                             "button.icon",
                                             "button.tab",
                                             "title",
                                             "heading",
                                             "body",
                                             "caption",
                                             "value",
                                             "value.large",
                                             "accent",
                                             "warning",
                                             "good",
                                             "hud.panel",
                                             "hud.text",
                                             "hud.value",
                                             "hud.caption",
                                             "bar.track",
                                             "bar.fill",
                                             "toggle",
                                             "slider"};
    const std::vector<std::string> names = kit::style_names();
    platform::Engine e{std::make_unique<platform::HeadlessBackend>()};
    for (const std::string& name : wanted) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
        auto& o = e.create_object(name);
        // The object gets both a plate and a label, so a style for either kind finds something to
        // dress.
        o.add<platform::Image>();
        o.add<platform::TextLabel>("x");
        EXPECT_TRUE(kit::apply_style(o, name));
    }
    // A toggle styled as a tab is no check box; as a toggle it keeps its box.
    auto& tab = e.create_object("tab");
    // The toggle has to be there before the style is applied, as the style changes a flag on it.
    auto& tab_toggle = tab.add<platform::Toggle>();
    ASSERT_TRUE(kit::apply_style(tab, "button.tab"));
    EXPECT_FALSE(tab_toggle.check_box);
    // The same object is styled again, which shows that "toggle" sets the box itself and does not
    // lean on the default left by a fresh component.
    ASSERT_TRUE(kit::apply_style(tab, "toggle"));
    EXPECT_TRUE(tab_toggle.check_box);

    auto& o = e.create_object("other");
    // A misspelt name must come back as false, not fall back to some default look, so that callers
    // can notice it.
    EXPECT_FALSE(kit::apply_style(o, "buton"));
    EXPECT_FALSE(kit::apply_style(o, ""));
}

// The style is applied to the button object alone and has to reach its children, named "Text" and
// "Icon", as well as the plate and the button's look for each state.
TEST(UiKit, AButtonStyleDressesItsPlateCaptionIconAndStates) {
    platform::Engine e{std::make_unique<platform::HeadlessBackend>()};
    auto& b = e.create_object("btn_Jugar");
    auto& plate = b.add<platform::Image>();
    auto& button = b.add<platform::Button>();
    auto& caption = b.create_child("Text").add<platform::TextLabel>("Jugar");
    auto& icon = b.create_child("Icon").add<platform::Image>("ui/icons/play");
    // Starts red, so that matching the caption at the end proves the style recoloured it.
    icon.colour = {1, 0, 0, 1};
    ASSERT_TRUE(kit::apply_style(b, "button.primary"));
    EXPECT_GT(plate.corner_radius, 0);
    EXPECT_TRUE(plate.bottom_colour.has_value());
    EXPECT_TRUE(plate.shadow.visible());
    EXPECT_EQ(caption.alignment, platform::TextAnchor::middle_center);
    EXPECT_TRUE(caption.bold);
    // An ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(button.look.fill.has_value());
    const auto& fill = *button.look.fill;
    EXPECT_EQ(fill[WidgetState::normal], kit::palette::accent);
    EXPECT_NE(fill[WidgetState::hovered], fill[WidgetState::normal]);
    // Pressed has to be darker than normal by luminance, while for hovered any difference will do.
    EXPECT_LT(luminance(fill[WidgetState::pressed]), luminance(fill[WidgetState::normal]));
    // Disabled is told apart by being partly see-through.
    EXPECT_LT(fill[WidgetState::disabled].a, 1.0f);
    ASSERT_TRUE(button.look.text.has_value());
    // 4.5 to 1 is the WCAG minimum for normal text at level AA.
    EXPECT_GE(contrast((*button.look.text)[WidgetState::normal], fill[WidgetState::normal]), 4.5)
        << "the caption reads on the primary plate";
    EXPECT_EQ(icon.colour, caption.colour) << "the icon takes the caption's colour";
}

TEST(UiKit, TextOverTheWorldAndOnPanelsHasAtLeastFourAndAHalfToOneContrast) {
    // The brightest sky of the circuits, near the horizon at noon, and a sunlit verge.
    const glm::vec4 skies[] = {kit::palette::rgb(0xBFD8F2), kit::palette::rgb(0xF5E0C0),
                               kit::palette::rgb(0x8FC060)};
    platform::Engine e{std::make_unique<platform::HeadlessBackend>()};
    for (const char* style : {"hud.text", "hud.value", "hud.caption"}) {
        SCOPED_TRACE(style);
        auto& o = e.create_object(style);
        auto& label = o.add<platform::TextLabel>("1/3");
        ASSERT_TRUE(kit::apply_style(o, style));
        EXPECT_GT(label.outline_width, 0) << "text over the world carries an outline";
        // The outline has to give enough contrast by itself, since the text may stand straight on
        // the world with no panel behind it.
        EXPECT_GE(contrast(label.colour, label.outline_colour), 4.5);
        for (const glm::vec4& sky : skies) {
            // The panel is blended onto the sky before measuring, because contrast() takes no
            // account of alpha and would judge the panel as if it were opaque.
            EXPECT_GE(contrast(label.colour, over(kit::palette::panel, sky)), 4.5)
                << "and reads on a HUD panel over any sky";
        }
    }
    // The palette's text colours are measured on the solid panel laid over the top background
    // colour, the same way as above.
    for (const glm::vec4& text : {kit::palette::text_body, kit::palette::text_dim, kit::palette::accent,
                                  kit::palette::good, kit::palette::warning}) {
        EXPECT_GE(contrast(text, over(kit::palette::panel_solid, kit::palette::background_top)), 4.5);
    }
}

TEST(UiKit, IconsCupsAndStarsArePicturesWithShapes) {
    platform::Engine e{std::make_unique<platform::HeadlessBackend>()};
    // Comes before the lookups, which expect the kit's pictures to be among the engine's
    // resources.
    kit::register_resources(e);
    const std::vector<std::string> wanted = {
        "pause",      "camera", "reset", "back",   "play",       "cup",         "star",
        "star.empty", "lock",   "coin",  "wrench", "paint",      "rim",         "car",
        "settings",   "info",   "shop",  "close",  "arrow.left", "arrow.right", "arrow.up",
        "arrow.down", "check",  "gift",  "video"};
    // Holds the pixels of the icons already checked, to compare each new one with those before it.
    std::vector<std::vector<std::uint8_t>> seen;
    const auto coverage = [](const platform::Picture& p) {
        int opaque = 0, clear = 0;
        // Starts at byte 3 and steps by 4, so it reads just the alpha of each RGBA pixel. Above
        // 200 counts as ink and below 10 as clear; the soft edge pixels between count as neither.
        for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
            opaque += p.rgba[i] > 200;
            clear += p.rgba[i] < 10;
        }
        return std::pair{opaque, clear};
    };
    for (const std::string& name : wanted) {
        SCOPED_TRACE(name);
        const std::string path = "ui/icons/" + name;
        ASSERT_TRUE(e.resources().has_picture(path));
        const platform::Picture& p = e.resources().picture(path);
        EXPECT_EQ(p.width, p.height);
        const auto [opaque, clear] = coverage(p);
        const int all = p.width * p.height;
        // More than a twentieth must be ink and more than a quarter clear. A picture of 64 by 64
        // has 4096 pixels, so it needs over 204 and over 1024. This rules out blank pictures and
        // solid squares.
        EXPECT_GT(opaque, all / 20) << "some ink";
        EXPECT_GT(clear, all / 4) << "and room around it";
        // Compares whole pixel arrays, so it catches exact duplicates, such as two names given the
        // same drawing, but not icons that merely look alike.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), p.rgba), seen.end()) << "no two icons alike";
        seen.push_back(p.rgba);
    }
    // Cups in their metals: gold is the yellowest, bronze the reddest, silver the greyest.
    const auto mean = [&](const std::string& path) {
        const platform::Picture& p = e.resources().picture(path);
        glm::dvec3 sum{0};
        double n = 0;
        for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
            if (p.rgba[i + 3] > 200) {
                sum += glm::dvec3(p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]);
                ++n;
            }
        }
        return sum / n;
    };
    const glm::dvec3 gold = mean("ui/cups/gold"), silver = mean("ui/cups/silver"),
                     bronze = mean("ui/cups/bronze");
    // Green minus blue serves as the measure of yellow, red minus green as that of red, and red
    // close to blue as grey. A neutral grey scores 0 on each of them.
    EXPECT_GT(gold.g - gold.b, silver.g - silver.b);
    EXPECT_GT(bronze.r - bronze.g, gold.r - gold.g);
    EXPECT_LT(std::abs(silver.r - silver.b), 25.0);
    // The highlight: the brightest ink of a cup is near white.
    const platform::Picture& cup = e.resources().picture("ui/cups/silver");
    int brightest = 0;
    for (std::size_t i = 0; i < cup.rgba.size(); i += 4) {
        if (cup.rgba[i + 3] > 200) {
            // Integer mean of the three channels, so a single strong channel is not enough: pure
            // red gives 85, far below the 230 asked for.
            brightest = std::max(brightest, (cup.rgba[i] + cup.rgba[i + 1] + cup.rgba[i + 2]) / 3);
        }
    }
    EXPECT_GT(brightest, 230);
    EXPECT_TRUE(e.resources().has_picture("ui/stars/full"));
    EXPECT_TRUE(e.resources().has_picture("ui/stars/empty"));
}

}  // namespace
