/*
 * Draws lists of UI texts and images with a real GL context on an offscreen window and checks the
 * pixels read back. Each fixture test calls open() before drawing, which builds the window, the
 * scene renderer and then the UI renderer that refers to it. draw() clears to black, renders the
 * cameras, lays the UI over them and returns the framebuffer as a Picture. ink() reduces such a
 * picture to the bounds of its lit pixels, while at() reads a single one. Rects are in units of a
 * 1280 x 720 canvas, scaled to the window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/backend/sdl/gl_render_target.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/screenshot.h"
#include "platform/backend/sdl/text_rasteriser.h"
#include "platform/backend/sdl/ui_renderer.h"
#include "sdl_test_window.h"

using namespace platform;
using namespace platform::sdl;

namespace {

// Bounding box of the pixels that differ from the black background.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// A pixel counts as ink when red, green and blue add up to more than the threshold, which leaves
// out the faintest antialiased edges. right and bottom are inclusive: a shape ending at pixel 300
// gives 299. With no ink the box keeps its start values and is empty.
Box ink(const Picture& p, int threshold = 60) {
    Box b;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const auto* px = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
            if (px[0] + px[1] + px[2] > threshold) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
    }
    return b;
}

// Points at the four RGBA bytes of one pixel, with row 0 at the top. The picture has to stay alive
// while they are read, and x and y have to lie inside it.
const std::uint8_t* at(const Picture& p, int x, int y) {
    return p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
}

class UiRender : public ::testing::Test {
  protected:
    // Can be called again within a test to change the window size. UiRenderer refers to *scene, so
    // it is released before the scene and built after it.
    void open(int width, int height) {
        // GL objects die before the context they belong to.
        ui.reset();
        scene.reset();
        window.reset();
        w = width;
        h = height;
        window = test_support::make_offscreen_window(w, h);
        pictures["Fondos/Blanco"] = Picture{1, 1, {255, 255, 255, 255}};
        scene = std::make_unique<SceneRenderer>(
            window->flavour(), [this](std::string_view path) -> const Picture& {
                // The map is searched when a picture is asked for, so a test may add pictures
                // after open().
                auto it = pictures.find(std::string(path));
                if (it == pictures.end())
                    throw std::runtime_error("unknown picture " + std::string(path));
                return it->second;
            });
        ui = std::make_unique<UiRenderer>(window->flavour(), *scene, text);
    }

    // The scene goes first because a UI image can show what a camera drew into a named target.
    // Without a world no camera runs and the UI lands on plain black.
    Picture draw(const UiDrawList& list, const RenderFrame& world = {}) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->draw(world, w, h);
        ui->draw(list, w, h);
        return read_framebuffer(w, h);
    }

    void TearDown() override {
        ui.reset();
        scene.reset();
        window.reset();
    }

    int w = 0, h = 0;
    // Destruction in reverse order also takes ui and scene before the window, the pictures and the
    // text rasteriser they were given.
    std::unique_ptr<SdlWindow> window;
    // A std::map doesn't move its elements, so references handed out by the lookup survive later
    // insertions.
    std::map<std::string, Picture> pictures;
    TextRasteriser text;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UiRenderer> ui;
};

}  // namespace

// 640 x 360 is half the reference canvas, so canvas units map to half pixels.
TEST_F(UiRender, TextSitsWhereItsAlignmentSays) {
    open(640, 360);
    struct Case {
        TextAlignH h;
        TextAlignV v;
        // Expected third of the rect (0, 1, 2) the ink's centre falls into, across and down.
        int column, row;
    };
    const Case cases[] = {
        {TextAlignH::left, TextAlignV::top, 0, 0},     {TextAlignH::centre, TextAlignV::middle, 1, 1},
        {TextAlignH::right, TextAlignV::bottom, 2, 2}, {TextAlignH::right, TextAlignV::top, 2, 0},
        {TextAlignH::left, TextAlignV::bottom, 0, 2},
    };
    const CanvasRect rect{200, 100, 900, 540};  // window pixels 100..550 across, 50..320 down
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << int(c.h) << " v " << int(c.v));
        UiDrawList list;
        list.text({rect, "Ready!", 60, {1, 1, 1, 1}, c.h, c.v, true, false});
        const Box b = ink(draw(list));
        ASSERT_FALSE(b.empty());
        // An ink centre at pixel 160 gives (160 - 100) / 450 = 0.13, times 3 is 0.4, so column 0.
        const float cx = ((b.left + b.right) / 2.0f - 100) / 450.0f;
        const float cy = ((b.top + b.bottom) / 2.0f - 50) / 270.0f;
        EXPECT_EQ(static_cast<int>(cx * 3), c.column) << cx;
        EXPECT_EQ(static_cast<int>(cy * 3), c.row) << cy;
        // The cast cuts towards zero, so a centre slightly left of the rect would still count as
        // column 0; these bounds catch that.
        EXPECT_GE(b.left, 100);
        EXPECT_LE(b.right, 550);
    }
}

TEST_F(UiRender, TextColourSizeAndLineBreaks) {
    open(640, 360);
    UiDrawList small, big, broken, wrapped;
    small.text({{0, 0, 1280, 720}, "GO!", 40, {1, 0, 0, 1}});
    big.text({{0, 0, 1280, 720}, "GO!", 80, {1, 0, 0, 1}});
    broken.text({{0, 0, 1280, 720}, "GO!\nGO!", 40, {1, 0, 0, 1}});
    wrapped.text({{0, 0, 300, 720}, "uno dos tres cuatro cinco seis", 40, {1, 0, 0, 1}});
    const Picture small_p = draw(small);
    const Box s = ink(small_p);
    const Box b = ink(draw(big));
    const Box two = ink(draw(broken));
    const Box wr = ink(draw(wrapped));
    ASSERT_FALSE(s.empty());
    EXPECT_NEAR(static_cast<double>(b.bottom - b.top) / (s.bottom - s.top), 2.0, 0.25);
    // Two lines are more than twice one line's ink, as the gap between them counts too.
    EXPECT_GT(two.bottom - two.top, 2 * (s.bottom - s.top));
    EXPECT_NEAR(two.right - two.left, s.right - s.left, 2);
    EXPECT_LE(wr.right, 150) << "wrapped text stays inside its 300-unit rect";
    EXPECT_GT(wr.bottom - wr.top, 3 * (s.bottom - s.top));
    // Red text draws red ink only.
    for (int y = s.top; y <= s.bottom; ++y) {
        for (int x = s.left; x <= s.right; ++x) {
            // Exact zeros hold at antialiased edges too: partly covered red over black scales just
            // the red channel.
            ASSERT_EQ(at(small_p, x, y)[1], 0);
            ASSERT_EQ(at(small_p, x, y)[2], 0);
        }
    }
    // An unchanged text is rasterised once and kept.
    draw(small);
    draw(small);
    // Four different texts were drawn above, so a fifth entry would mean that the repeat was
    // stored again.
    EXPECT_LE(ui->cached_texts(), 4u);
}

TEST_F(UiRender, ImagesScaleToTheWindowAndTintPictures) {
    struct Case {
        int width, height;
        // The canvas rect (640, 360, 320, 180) in window pixels.
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {640, 360, 320, 180, 480, 270},
        // 5:3 window: the canvas is stretched, 0.625 across and 2/3 down.
        {800, 480, 400, 240, 600, 360},
        {1280, 720, 640, 360, 960, 540},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        open(c.width, c.height);
        UiDrawList list;
        list.image({{640, 360, 320, 180}, {0, 1, 0, 0.5f}, "Fondos/Blanco"});
        const Picture p = draw(list);
        const Box b = ink(p, 30);
        EXPECT_NEAR(b.left, c.left, 1);
        EXPECT_NEAR(b.top, c.top, 1);
        // The table holds exclusive right and bottom edges, ink() inclusive ones, hence the - 1.
        // At 800 x 480 the right edge is (640 + 320) x 0.625 = 600, so the last lit column is 599.
        EXPECT_NEAR(b.right, c.right - 1, 1);
        EXPECT_NEAR(b.bottom, c.bottom - 1, 1);
        const auto* centre = at(p, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
        EXPECT_EQ(centre[0], 0);
        EXPECT_NEAR(centre[1], 128, 2);  // half-transparent green over black
    }
}

TEST_F(UiRender, PanelShowsWhatItsCameraDrew) {
    open(640, 360);
    RenderFrame world;
    CameraView minimap;
    minimap.target = "MiniMapa";
    minimap.clear_colour = {1, 0, 1, 1};
    world.cameras.push_back(minimap);
    UiDrawList list;
    // The last field names the camera target to show. 200 units are 100 pixels, so (50, 50) is
    // this panel's middle; the second panel covers columns 200 to 299 and no camera has its name.
    list.image({{0, 0, 200, 200}, {1, 1, 1, 1}, "", "MiniMapa"});
    list.image({{400, 0, 200, 200}, {1, 1, 1, 1}, "", "SinCamara"});
    const Picture p = draw(list, world);
    const auto* inside = at(p, 50, 50);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 255);
    // A panel no camera drew into shows nothing, and the screen was not cleared by the panel camera.
    const auto* other = at(p, 250, 50);
    EXPECT_EQ(other[0] + other[1] + other[2], 0);
    EXPECT_EQ(at(p, 500, 300)[0], 0);
    UiDrawList missing;
    missing.image({{0, 0, 10, 10}, {1, 1, 1, 1}, "Fondos/NoExiste"});
    // The lookup's exception passes through draw() to the caller instead of the image being left
    // out.
    EXPECT_THROW(draw(missing), std::runtime_error);
}

TEST(TextRasteriser, MissingFontFolderIsNamed) {
    try {
        TextRasteriser r("/nonexistent/fonts");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos);
    }
    TextRasteriser r;
    EXPECT_TRUE(r.render("", 20, false, 0, TextAlignH::left).empty());
    const Picture p = r.render("Hola", 20, false, 0, TextAlignH::left);
    EXPECT_GT(p.width, 20);
    EXPECT_EQ(p.rgba.size(), static_cast<std::size_t>(p.width) * p.height * 4);
}

TEST_F(UiRender, ClipKeepsImagesAndTextInsideTheirScrollView) {
    open(640, 360);
    UiDrawList list;
    // The clip isn't centred vertically, and GL counts rows from the bottom: turned upside down it
    // would cover rows 210 to 309 instead of 50 to 149, and the exact edges below would fail.
    const CanvasRect clip{200, 100, 400, 200};  // window pixels 100..300 x 50..150
    UiImage wide;
    wide.rect = {0, 0, 1280, 720};
    wide.colour = {0, 1, 0, 1};
    wide.clip = clip;
    list.image(wide);
    UiText words{{0, 0, 1280, 720},
                 "MMMMMMMMMMMMMMMMMMMM\nMMMMMMMMMMMMMMMMMMMM\nMMMMMMMMMMMMMMMMMMMM",
                 120,
                 {1, 0, 0, 1}};
    // The image alone fills the clip, so the text shows in the ink box just when it escapes: three
    // lines of wide letters at size 120 would spread far beyond.
    words.clip = clip;
    list.text(words);
    // On the window and into a render target (screenshots) alike.
    GlRenderTarget target(w, h);
    for (const GLuint framebuffer : {GLuint{0}, target.framebuffer()}) {
        SCOPED_TRACE(testing::Message() << "framebuffer " << framebuffer);
        // draw() handles just the window, so the chosen framebuffer is cleared by hand. Binding
        // comes first because glClear acts on the bound one.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui->draw(list, w, h, framebuffer);
        const Box b = ink(read_framebuffer(w, h, framebuffer), 30);
        EXPECT_EQ(b.left, 100);
        EXPECT_EQ(b.top, 50);
        EXPECT_EQ(b.right, 299);
        EXPECT_EQ(b.bottom, 149);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(UiRender, RoundedPanelsBordersAndSoftShadows) {
    open(640, 360);  // half the canvas: canvas units are half pixels
    UiDrawList list;
    UiImage panel;
    panel.rect = {200, 200, 400, 200};  // pixels 100..300 x 100..200
    panel.colour = {0, 0, 1, 1};
    panel.corner_radius = 40;  // 20 pixels
    panel.border_width = 8;    // 4 pixels
    panel.border_colour = {1, 1, 1, 1};
    panel.shadow_colour = {1, 0, 0, 1};
    panel.shadow_offset = {0, 40};  // 20 pixels down
    panel.shadow_softness = 8;
    list.image(panel);
    const Picture p = draw(list);
    struct Case {
        const char* name;
        int x, y;
        glm::ivec3 expected;
        int tolerance;
    };
    // (102, 102) is 18 pixels each way from the corner arc's centre at (120, 120), so 25.5 away
    // against a radius of 20. The shadow covers rows 120 to 220: (200, 212) is 8 pixels inside its
    // lower edge, where softness may dim it, hence the wide tolerance, and (200, 240) is 20 pixels
    // past it.
    const Case cases[] = {
        {"inside", 200, 150, {0, 0, 255}, 2},
        {"on the border", 200, 102, {255, 255, 255}, 2},
        {"left border", 101, 150, {255, 255, 255}, 2},
        {"the cut corner is empty", 102, 102, {0, 0, 0}, 2},
        {"the shadow shows under the panel", 200, 212, {255, 0, 0}, 40},
        {"and fades away from it", 200, 240, {0, 0, 0}, 2},
        {"no shadow above", 200, 95, {0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* px = at(p, c.x, c.y);
        EXPECT_NEAR(px[0], c.expected.x, c.tolerance);
        EXPECT_NEAR(px[1], c.expected.y, c.tolerance);
        EXPECT_NEAR(px[2], c.expected.z, c.tolerance);
    }
    // A vertical gradient: red at the top, green at the bottom.
    UiDrawList gradient;
    UiImage g;
    g.rect = {0, 0, 1280, 720};
    g.colour = {1, 0, 0, 1};
    g.bottom_colour = {0, 1, 0, 1};
    gradient.image(g);
    const Picture q = draw(gradient);
    EXPECT_GT(at(q, 320, 5)[0], 240);
    EXPECT_LT(at(q, 320, 5)[1], 15);
    EXPECT_NEAR(at(q, 320, 180)[0], 128, 4);
    EXPECT_GT(at(q, 320, 355)[1], 240);
}

// Translucent panels and shadows blend as if each were drawn over what was there, wherever the
// renderer cuts them into parts or draws the two as one.
TEST_F(UiRender, TranslucentPanelOverItsShadowBlendsAsTwoLayers) {
    open(640, 360);  // canvas units are half pixels
    const glm::vec4 ground{0.2f, 0.4f, 0.6f, 1.0f};
    const glm::vec4 fill{1.0f, 0.5f, 0.0f, 0.6f};
    const glm::vec4 shade{0.0f, 0.0f, 0.2f, 0.5f};
    UiDrawList list;
    list.image({{0, 0, 1280, 720}, ground});
    UiImage panel;
    panel.rect = {200, 200, 800, 300};  // pixels 100..500 x 100..250
    panel.colour = fill;
    panel.corner_radius = 20;
    panel.border_width = 2;
    panel.border_colour = {1, 1, 1, 0.5f};
    panel.shadow_colour = shade;
    panel.shadow_offset = {0, 40};  // pixels 100..500 x 120..270
    panel.shadow_softness = 8;
    list.image(panel);
    const Picture p = draw(list);
    // Straight alpha blending over an opaque colour. For the panel over its shadow, red goes from
    // 0.2 to 0.1 under the shade, then to 1.0 x 0.6 + 0.1 x 0.4 = 0.64, about 163 of 255.
    const auto over = [](const glm::vec4& src, const glm::vec3& dst) {
        return glm::vec3(src) * src.a + dst * (1.0f - src.a);
    };
    const glm::vec3 bare{ground};
    struct Case {
        const char* name;
        int x, y;
        glm::vec3 expected;
    };
    // The points keep at least 8 pixels from the soft shadow edges and the 1-pixel border, so flat
    // colours can be expected. Row 112 is in the panel but above the shadow's start at 120; row
    // 262 is below the panel's end at 250 but still in the shadow.
    const Case cases[] = {
        {"panel over shadow", 300, 180, over(fill, over(shade, bare))},
        {"panel over shadow near an end", 115, 235, over(fill, over(shade, bare))},
        {"panel above the shadow", 300, 112, over(fill, bare)},
        {"shadow below the panel", 300, 262, over(shade, bare)},
        {"ground", 300, 320, bare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* px = at(p, c.x, c.y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(px[k], c.expected[k] * 255.0f, 2.5f) << "channel " << k;
    }
}

TEST_F(UiRender, OutlinedTextShowsItsOutlineAroundWhiteGlyphs) {
    open(640, 360);
    UiDrawList plain, outlined;
    UiText t{{0, 0, 1280, 720}, "HUD", 80, {1, 1, 1, 1}, TextAlignH::centre, TextAlignV::middle, true, false};
    plain.text(t);
    t.outline_width = 4;
    t.outline_colour = {0, 1, 0, 1};
    outlined.text(t);
    const Box bare = ink(draw(plain));
    const Picture with = draw(outlined);
    const Box ringed = ink(with);
    EXPECT_GE(bare.left - ringed.left, 1) << "the outline reaches past the glyphs";
    EXPECT_GE(ringed.bottom - bare.bottom, 1);
    int white = 0, green = 0;
    for (std::size_t i = 0; i < with.rgba.size(); i += 4) {
        // Each comparison adds 0 or 1. Blends of white and green at the glyph edges have middling
        // red and blue and count as neither.
        white += with.rgba[i] > 200 && with.rgba[i + 1] > 200 && with.rgba[i + 2] > 200;
        green += with.rgba[i] < 60 && with.rgba[i + 1] > 200 && with.rgba[i + 2] < 60;
    }
    EXPECT_GT(white, 100) << "the glyphs stay white over their outline";
    EXPECT_GT(green, 100);
}

TEST_F(UiRender, ManyRectanglesTextsAndSmallPicturesShareOneDrawCallPerProgram) {
    open(640, 360);
    pictures["Iconos/Punto"] = Picture{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
    ui = std::make_unique<UiRenderer>(
        window->flavour(), *scene, text, [this](std::string_view path) -> const Picture& {
            auto it = pictures.find(std::string(path));
            if (it == pictures.end())
                throw std::runtime_error("unknown picture " + std::string(path));
            return it->second;
        });
    UiDrawList list;
    // Cells step by 150 x 140 units and hold 140 x 100, so nothing reaches a neighbour. The count
    // below needs that: with no plate lying over an earlier icon or text, all plates can go first
    // without changing the picture.
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 8) * 150.0f;
        const float y = static_cast<float>(i / 8) * 140.0f;
        UiImage plate;
        plate.rect = {x, y, 140, 60};
        plate.colour = {0.2f, 0.3f, 0.5f, 1};
        plate.corner_radius = 10;
        list.image(plate);
        list.image({{x + 4, y + 4, 30, 30}, {1, 1, 0, 1}, "Iconos/Punto"});
        list.text({{x, y + 60, 140, 40}, "Item " + std::to_string(i), 24, {1, 1, 1, 1}});
    }
    const Picture p = draw(list);
    // One call for the rounded plates, one for all that samples the atlas.
    EXPECT_EQ(ui->last_draw_calls(), 2);
    // The picture really is drawn from the atlas: a yellow square inside the first plate.
    EXPECT_GT(at(p, 9, 9)[0], 240);
    EXPECT_GT(at(p, 9, 9)[1], 240);
    EXPECT_LT(at(p, 9, 9)[2], 20);
    // A camera panel (not in the atlas) starts a batch of its own; a rectangle after it that
    // does not overlap it joins the batch before, one over it has to wait and covers it.
    RenderFrame world;
    CameraView minimap;
    minimap.target = "MiniMapa";
    world.cameras.push_back(minimap);
    list.image({{600, 600, 100, 100}, {1, 1, 1, 1}, "", "MiniMapa"});
    list.image({{800, 600, 100, 100}, {1, 1, 1, 1}});
    draw(list, world);
    EXPECT_EQ(ui->last_draw_calls(), 3);
    // Units 620 to 660 lie inside the panel's 600 to 700, so this rectangle can't move ahead of it
    // and 3 calls become 4. Pixel (320, 320) is unit 640, its middle.
    list.image({{620, 620, 40, 40}, {1, 0, 1, 1}});
    const Picture covered = draw(list, world);
    EXPECT_EQ(ui->last_draw_calls(), 4);
    EXPECT_GT(at(covered, 320, 320)[0], 240) << "the rectangle over the panel is drawn after it";
    EXPECT_LT(at(covered, 320, 320)[1], 20);
    EXPECT_GT(at(covered, 320, 320)[2], 240);
}

TEST_F(UiRender, TextDrawsTheSameAfterTheGlyphAtlasFilledUpAndStartedAgain) {
    open(640, 360);
    UiDrawList probe;
    probe.text({{100, 100, 1000, 400}, "Vuelta 2/3", 64, {1, 1, 1, 1}});
    probe.image({{900, 500, 100, 100}, {0, 1, 0, 1}});
    const Picture fresh = draw(probe);
    // Big texts in many sizes, one a frame: far more glyph pixels than the atlas holds.
    for (int size = 100; size <= 500; size += 10) {
        UiDrawList big;
        big.text({{0, 0, 1280, 720}, "ABCDEFGHIJ", static_cast<float>(size), {1, 1, 1, 1}});
        draw(big);
    }
    // Without a restart the comparison below would show nothing about refilled glyphs.
    EXPECT_GE(ui->atlas_restarts(), 1u);
    const Picture again = draw(probe);
    ASSERT_EQ(again.rgba.size(), fresh.rgba.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < fresh.rgba.size(); ++i) {
        differing += fresh.rgba[i] != again.rgba[i];
    }
    EXPECT_EQ(differing, 0u);
}
