#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/screenshot.h"
#include "platform/render/mesh_builders.h"
#include "sdl_test_window.h"

using namespace platform;
using namespace platform::sdl;

namespace {

struct Rgb {
    int r, g, b;
};

// Light adds up in linear light: colours are decoded from sRGB, lit, and encoded again (the
// renderer takes sRGB's curve as a square).
double linear(double srgb) {
    return srgb * srgb;
}
int encoded(double linear_value) {
    return static_cast<int>(std::lround(std::sqrt(std::min(linear_value, 1.0)) * 255.0));
}

Rgb pixel(const Picture& p, int x, int y) {
    const auto* px = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
    return {px[0], px[1], px[2]};
}

class SceneRender : public ::testing::TestWithParam<GlFlavour> {
  protected:
    static constexpr int width = 320;
    static constexpr int height = 180;

    void SetUp() override {
        window = test_support::make_offscreen_window(width, height, GetParam());
        ASSERT_EQ(window->flavour(), GetParam());
        checker.width = 2;
        checker.height = 2;
        checker.rgba = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
        renderer = std::make_unique<SceneRenderer>(
            window->flavour(), [this](std::string_view path) -> const Picture& {
                if (path == "Texturas/Cuadros")
                    return checker;
                throw std::runtime_error("unknown picture " + std::string(path));
            });
    }

    // A camera at the origin looking along +Z at whatever the test puts there.
    RenderFrame frame_looking_ahead() {
        RenderFrame frame;
        CameraView camera;
        camera.clear_colour = {0.0f, 0.0f, 1.0f, 1.0f};
        frame.cameras.push_back(camera);
        frame.sun.direction = {0.0f, 0.0f, 1.0f};  // shining from behind the camera
        frame.sun.ambient = glm::vec3(0.2f);
        return frame;
    }

    Picture draw(const RenderFrame& frame) {
        renderer->draw(frame, width, height);
        return read_framebuffer(width, height);
    }

    std::unique_ptr<SdlWindow> window;
    Picture checker;
    std::unique_ptr<SceneRenderer> renderer;
};

}  // namespace

TEST_P(SceneRender, LitBoxInFrontOfTheCameraOverClearColour) {
    auto box = std::make_shared<const Mesh>(make_box({1, 1, 1}));
    Material red;
    red.colour = {1, 0, 0, 1};
    red.specular = 0.0f;
    RenderFrame frame = frame_looking_ahead();
    frame.items.push_back({box, 0, glm::translate(glm::mat4(1), {0, 0, 5}), &red});
    const Picture p = draw(frame);
    const Rgb centre = pixel(p, width / 2, height / 2);
    // The face turned to the sun gets ambient + full light: 0.2 + 1.0 of red, clamped.
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 10);
    EXPECT_LT(centre.b, 10);
    const Rgb corner = pixel(p, 2, 2);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.b, 255);

    // A mesh made anew every frame (a growing mark) does not pile up GPU copies.
    for (int i = 0; i < 5; ++i) {
        frame.items[0].mesh = std::make_shared<const Mesh>(make_box({1, 1, 1}));
        draw(frame);
    }
    EXPECT_LE(renderer->cached_meshes(), 2u);
}

TEST_P(SceneRender, FacesAwayFromTheSunGetOnlyAmbient) {
    auto box = std::make_shared<const Mesh>(make_box({1, 1, 1}));
    Material grey;
    grey.colour = {0.5f, 0.5f, 0.5f, 1};
    grey.specular = 0.0f;
    RenderFrame frame = frame_looking_ahead();
    frame.sun.direction = {0.0f, 0.0f, -1.0f};  // from beyond the box: its visible face is in shade
    frame.items.push_back({box, 0, glm::translate(glm::mat4(1), {0, 0, 5}), &grey});
    const Rgb shaded = pixel(draw(frame), width / 2, height / 2);
    EXPECT_NEAR(shaded.r, 0.5 * 0.2 * 255, 3);

    frame.sun.direction = {0.0f, 0.0f, 1.0f};
    const Rgb lit = pixel(draw(frame), width / 2, height / 2);
    // A product survives the round trip through linear light (the shade above); a sum does not.
    EXPECT_NEAR(lit.r, encoded(linear(0.5) * (linear(0.2) + 1.0)), 3);
}

TEST_P(SceneRender, MaterialKindsAndTexture) {
    auto quad_mesh = std::make_shared<const Mesh>(make_box({2, 2, 0.1f}));
    struct Case {
        const char* name;
        Material material;
        Rgb expected;
    };
    Material lamp;
    lamp.kind = MaterialKind::emissive;
    lamp.colour = {0.6f, 0.0f, 0.0f, 1};
    lamp.emission = {0.4f, 0.0f, 0.0f};
    Material glass;
    glass.kind = MaterialKind::glass;
    glass.colour = {1, 1, 1, 0.5f};
    glass.specular = 0.0f;
    Material textured;
    textured.texture = "Texturas/Cuadros";
    textured.specular = 0.0f;
    const Case cases[] = {
        // Lamps ignore the light: colour + emission (which is linear light already).
        {"lamp", lamp, {encoded(linear(0.6) + 0.4), 0, 0}},
        // Glass is two-sided: the back and the front face each lay half of white over what is behind.
        {"glass", glass, {191, 191, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame frame = frame_looking_ahead();
        frame.sun.direction = {0.0f, 0.0f, -1.0f};  // lamp must not depend on it
        if (c.material.kind == MaterialKind::glass) {
            frame.sun.direction = {0, 0, 1};
            frame.sun.colour = glm::vec3(1.0f);
        }
        frame.items.push_back({quad_mesh, 0, glm::translate(glm::mat4(1), {0, 0, 5}), &c.material});
        const Rgb got = pixel(draw(frame), width / 2, height / 2);
        EXPECT_NEAR(got.r, c.expected.r, 3);
        EXPECT_NEAR(got.g, c.expected.g, 3);
        EXPECT_NEAR(got.b, c.expected.b, 3);
    }
    // The 2x2 checker stretched over the face: dark and light quarters.
    RenderFrame frame = frame_looking_ahead();
    frame.items.push_back({quad_mesh, 0, glm::translate(glm::mat4(1), {0, 0, 5}), &textured});
    const Picture p = draw(frame);
    const Rgb a = pixel(p, width / 2 - 15, height / 2 - 15);
    const Rgb b = pixel(p, width / 2 + 15, height / 2 - 15);
    EXPECT_GT(std::abs(a.r - b.r), 150) << a.r << " vs " << b.r;
    EXPECT_THROW(
        {
            Material missing;
            missing.texture = "Texturas/NoExiste";
            RenderFrame f = frame_looking_ahead();
            f.items.push_back({quad_mesh, 0, glm::mat4(1), &missing});
            renderer->draw(f, width, height);
        },
        std::runtime_error);
}

TEST_P(SceneRender, BlobShadowsAndTyreMarksDarkenTheRoad) {
    auto road = std::make_shared<const Mesh>(make_quad({40, 40}));
    Material tarmac;
    tarmac.colour = {0.5f, 0.5f, 0.5f, 1};
    tarmac.specular = 0.0f;
    Material mark;
    mark.kind = MaterialKind::mark;
    mark.colour = {0, 0, 0, 1};
    mark.specular = 0.0f;
    // Looking straight down from 10 m; the sun straight down too.
    RenderFrame frame;
    CameraView camera;
    camera.position = {0, 10, 0};
    camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    frame.cameras.push_back(camera);
    frame.sun.direction = {0, -1, 0};
    frame.sun.ambient = glm::vec3(0.0f);
    frame.items.push_back({road, 0, glm::mat4(1), &tarmac});
    const Rgb bare = pixel(draw(frame), width / 2, height / 2);
    EXPECT_NEAR(bare.r, 128, 3);

    frame.shadows.push_back({{0, 0, 0}, {2, 4}, 0.0f, 0.5f});
    const Picture shaded = draw(frame);
    EXPECT_NEAR(pixel(shaded, width / 2, height / 2).r, 64, 4) << "half strength at the blob's centre";
    EXPECT_NEAR(pixel(shaded, 10, 10).r, 128, 3) << "untouched away from the blob";
    frame.shadows.clear();

    // Two marks side by side, the left one at a quarter and the right at full intensity.
    auto left = std::make_shared<Mesh>();
    auto right = std::make_shared<Mesh>();
    for (auto [m, x, v] : {std::tuple{left.get(), -2.0f, 0.25f}, std::tuple{right.get(), 2.0f, 1.0f}}) {
        const auto a = m->add_vertex({x - 0.5f, 0.02f, -3}, {0, 1, 0}, {0, v});
        const auto b = m->add_vertex({x + 0.5f, 0.02f, -3}, {0, 1, 0}, {1, v});
        const auto c = m->add_vertex({x - 0.5f, 0.02f, 3}, {0, 1, 0}, {0, v});
        const auto d = m->add_vertex({x + 0.5f, 0.02f, 3}, {0, 1, 0}, {1, v});
        m->add_triangle(a, c, b);
        m->add_triangle(b, c, d);
    }
    frame.items.push_back({left, 0, glm::mat4(1), &mark});
    frame.items.push_back({right, 0, glm::mat4(1), &mark});
    const Picture marked = draw(frame);
    // Looking down with +Z up the screen, world +X is on the right.
    // 10 m up with a 60-degree view: about 15.6 pixels per metre.
    const int quarter_px = width / 2 - 31;
    const int full_px = width / 2 + 31;
    EXPECT_NEAR(pixel(marked, quarter_px, height / 2).r, 96, 4);
    EXPECT_NEAR(pixel(marked, full_px, height / 2).r, 0, 3);
    EXPECT_NEAR(pixel(marked, width / 2, height / 2).r, 128, 3);

    // A mark that grows: a new revision is uploaded again.
    left->positions[1].x = 0.5f;
    left->positions[3].x = 0.5f;
    frame.items[1].mesh_revision = 1;
    EXPECT_LT(pixel(draw(frame), width / 2, height / 2).r, 110);
}

// The sun's shadow map on the high setting: a box held up in a slanting sun darkens the ground
// where its shadow falls, unless it casts none; the low setting draws no mapped shadow at all.
TEST_P(SceneRender, SunShadowMapFallsOnTheGroundOnlyOnHigh) {
    auto ground = std::make_shared<const Mesh>(make_quad({60, 60}));
    auto box = std::make_shared<const Mesh>(make_box({1.5f, 1.5f, 1.5f}));
    Material grey;
    grey.colour = {0.6f, 0.6f, 0.6f, 1};
    grey.specular = 0.0f;
    RenderFrame frame;
    CameraView camera;
    camera.position = {0, 10, 0};
    camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    frame.cameras.push_back(camera);
    frame.atmosphere.sky = true;
    frame.sun.colour = glm::vec3(1.0f);
    frame.sun.ambient = glm::vec3(0.3f);
    // Travelling down and towards +X at 45 degrees: the shadow of a box 3 m up lies 3 m to +X.
    frame.sun.direction = glm::normalize(glm::vec3(1, -1, 0));
    frame.items.push_back({ground, 0, glm::mat4(1), &grey, false});
    frame.items.push_back({box, 0, glm::translate(glm::mat4(1), {0, 3, 0}), &grey, true});
    // Looking down with +Z up the screen, world +X is on the right: about 15.6 pixels per metre.
    const int shadow_px = width / 2 + 47;
    const int open_px = width / 2 - 47;

    struct Case {
        const char* name;
        GraphicsQuality quality;
        bool casts;
        bool dark;
    };
    const Case cases[] = {{"high", GraphicsQuality::high, true, true},
                          {"high, box casting none", GraphicsQuality::high, false, false},
                          {"low", GraphicsQuality::low, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->set_quality(c.quality);
        frame.items[1].casts_shadow = c.casts;
        const Picture p = draw(frame);
        const Rgb shade = pixel(p, shadow_px, height / 2);
        const Rgb open = pixel(p, open_px, height / 2);
        if (c.dark) {
            EXPECT_LT(shade.r, open.r - 40) << shade.r << " in the shadow, " << open.r << " in the open";
        } else {
            EXPECT_NEAR(shade.r, open.r, 3);
        }
    }
}

// A race on low draws its world smaller than the window and stretches it over the whole of it;
// high draws it at full size and smooths it. Either way a box in the middle of the view lands in the
// middle of the window, with the sky above it and the ground below it out to the window's corners.
TEST_P(SceneRender, BothSettingsFillTheWindowWithTheWorld) {
    auto ground = std::make_shared<const Mesh>(make_quad({400, 400}));
    auto box = std::make_shared<const Mesh>(make_box({1, 1, 1}));
    Material green;
    green.colour = {0.1f, 0.6f, 0.1f, 1};
    green.specular = 0.0f;
    Material red;
    red.colour = {1, 0, 0, 1};
    red.specular = 0.0f;
    RenderFrame frame = frame_looking_ahead();
    frame.cameras[0].position = {0, 1, 0};
    frame.atmosphere.sky = true;
    frame.atmosphere.sky_top = {0.0f, 0.0f, 1.0f};
    frame.atmosphere.sky_horizon = {0.0f, 0.0f, 1.0f};
    frame.atmosphere.hill_degrees = 0.0f;
    frame.atmosphere.fog_start = 1000.0f;
    frame.atmosphere.fog_end = 2000.0f;
    frame.sun.direction = glm::normalize(glm::vec3(0, -1, 1));
    frame.items.push_back({ground, 0, glm::mat4(1), &green, false});
    frame.items.push_back({box, 0, glm::translate(glm::mat4(1), {0, 1, 6}), &red, false});
    for (GraphicsQuality quality : {GraphicsQuality::low, GraphicsQuality::high}) {
        SCOPED_TRACE(quality == GraphicsQuality::low ? "low" : "high");
        renderer->set_quality(quality);
        const Picture p = draw(frame);
        // Rows count from the top: the top corners show the even sky of the top middle, the
        // bottom ones ground.
        const Rgb sky = pixel(p, width / 2, 1);
        EXPECT_GT(sky.b, 150);
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{width - 2, 1}}) {
            const Rgb corner = pixel(p, x, y);
            EXPECT_NEAR(corner.r, sky.r, 4) << "at " << x << "," << y;
            EXPECT_NEAR(corner.g, sky.g, 4) << "at " << x << "," << y;
            EXPECT_NEAR(corner.b, sky.b, 4) << "at " << x << "," << y;
        }
        for (const auto& [x, y] : {std::pair{1, height - 2}, std::pair{width - 2, height - 2}}) {
            const Rgb grass = pixel(p, x, y);
            EXPECT_GT(grass.g, grass.r + 40) << "at " << x << "," << y;
            EXPECT_GT(grass.g, grass.b + 40) << "at " << x << "," << y;
        }
        const Rgb centre = pixel(p, width / 2, height / 2);
        EXPECT_GT(centre.r, 200);
        EXPECT_LT(centre.g, 40);
    }
}

// The sky over an empty world, looking level: the gradient fills the top of the view, the hills
// stand on the horizon and the nearest ring covers everything below it, on either setting.
// (Reduced precision once turned the whole GLES sky into the far hills.)
TEST_P(SceneRender, SkyGradientAboveTheHillsBelow) {
    RenderFrame frame = frame_looking_ahead();
    frame.cameras[0].far_plane = 1000.0f;
    frame.atmosphere.sky = true;
    frame.atmosphere.sky_top = {0.0f, 0.0f, 1.0f};
    frame.atmosphere.sky_horizon = {0.0f, 0.0f, 0.6f};
    frame.atmosphere.hills[0] = {1.0f, 0.0f, 0.0f};
    frame.atmosphere.hills[1] = {0.0f, 1.0f, 0.0f};
    frame.atmosphere.hills[2] = {1.0f, 1.0f, 0.0f};
    frame.atmosphere.hill_degrees = 4.0f;
    frame.sun.direction = glm::normalize(glm::vec3(0, -1, 1));  // behind and above: no glow ahead
    for (GraphicsQuality quality : {GraphicsQuality::low, GraphicsQuality::high}) {
        SCOPED_TRACE(quality == GraphicsQuality::low ? "low" : "high");
        renderer->set_quality(quality);
        const Picture p = draw(frame);
        for (int x : {1, width / 2, width - 2}) {
            SCOPED_TRACE(x);
            // 30 degrees up: well into the gradient, bluer than its horizon.
            const Rgb top = pixel(p, x, 1);
            EXPECT_LT(top.r, 10);
            EXPECT_LT(top.g, 10);
            EXPECT_GT(top.b, 200);
            // Just below the horizon only the nearest hills show.
            const Rgb below = pixel(p, x, height / 2 + 4);
            EXPECT_GT(below.r, 240);
            EXPECT_LT(below.g, 10);
            EXPECT_LT(below.b, 10);
        }
        // Between the two, the middle ring rises over the nearest somewhere along the horizon (the
        // farthest, lowest ring seldom shows in so narrow a view).
        bool seen[3] = {false, false, false};
        for (int y = height / 2 - 20; y <= height / 2; ++y) {
            for (int x = 0; x < width; x += 4) {
                const Rgb c = pixel(p, x, y);
                const bool red = c.r > 240, green = c.g > 240;
                if (c.b < 10 && (red || green))
                    seen[red && green ? 2 : red ? 0 : 1] = true;
            }
        }
        EXPECT_TRUE(seen[0]);
        EXPECT_TRUE(seen[1]);
    }
}

// The minimap's camera follows the player's car; its panel is redrawn every other frame, at once
// when it is new or changes size, and never lags by more than a frame.
TEST_P(SceneRender, PanelPictureIsAtMostOneFrameOld) {
    const auto panel_pixel = [this](const char* panel) {
        const GlTexture* t = renderer->panel_texture(panel);
        EXPECT_NE(t, nullptr);
        if (t == nullptr)
            return Rgb{-1, -1, -1};
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->id(), 0);
        std::uint8_t px[4] = {};
        glReadPixels(t->width() / 2, t->height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        return Rgb{px[0], px[1], px[2]};
    };
    RenderFrame frame = frame_looking_ahead();
    CameraView map;
    map.target = "MiniMapa";
    frame.cameras.push_back(map);
    const auto map_colour = [&](glm::vec4 c) { frame.cameras[1].clear_colour = c; };
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};

    map_colour(red);
    draw(frame);
    EXPECT_EQ(panel_pixel("MiniMapa").r, 255) << "a new panel is drawn in its first frame";
    map_colour(green);
    draw(frame);
    draw(frame);
    EXPECT_EQ(panel_pixel("MiniMapa").g, 255) << "two frames later the panel shows the change";
    map_colour(blue);
    renderer->set_panel_size(64, 64);
    draw(frame);
    EXPECT_EQ(panel_pixel("MiniMapa").b, 255) << "a resized panel is drawn at once";
    // Every frame shows either this frame's picture or the one before, never older.
    const glm::vec4 colours[] = {red, green, blue, red, green};
    glm::vec4 before = blue;
    for (const glm::vec4& c : colours) {
        map_colour(c);
        draw(frame);
        const Rgb now = panel_pixel("MiniMapa");
        const auto shows = [&](glm::vec4 want) {
            return now.r == static_cast<int>(want.r * 255) && now.g == static_cast<int>(want.g * 255) &&
                   now.b == static_cast<int>(want.b * 255);
        };
        EXPECT_TRUE(shows(c) || shows(before)) << now.r << "," << now.g << "," << now.b;
        before = c;
    }
}

// Every shader has to build and draw alike on desktop GL and on GLES (the Android path).
INSTANTIATE_TEST_SUITE_P(BothGlFlavours, SceneRender,
                         ::testing::Values(GlFlavour::desktop_330, GlFlavour::es_300), [](const auto& info) {
                             return std::string(test_support::flavour_name(info.param));
                         });
