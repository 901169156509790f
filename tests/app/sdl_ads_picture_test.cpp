// The offline advert as the SDL backend draws it on the offscreen driver: the poster covers the
// whole advert screen, its sun and close button where the view puts them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/game.h"
#include "headless_game.h"
#include "platform/backend/sdl/png_file.h"
#include "platform/backend/sdl/sdl_backend.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

Rgb at(const platform::Picture& p, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

TEST(AdvertPicture, ThePlayingAdvertCoversTheAdvertScreen) {
    const fs::path dir = test_app::fresh_data_dir("circuito-ads-picture-");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::sdl::SdlBackendOptions o;
    o.window.width = 1280;
    o.window.height = 720;
    o.window.hidden = true;
    o.window.vsync = false;
    o.frame_cap = false;
    o.fixed_frame_seconds = 1.0 / 30.0;
    o.graphics = platform::GraphicsQuality::low;
    o.audio = false;
    platform::Options options;
    options.data_dir = dir;
    {
        circuito_app::Game game(options, std::make_unique<platform::sdl::SdlBackend>(o));
        game.start_up();
        std::istringstream script(
            "load screen_VerAds\nwait-until field-active g_objShowLoading false timeout 3\n"
            "frames 2\nscreenshot " +
            (dir / "screen.png").string() + "\npress-op mtd_MostrarVideoPublicitario\nframes 3\nscreenshot " +
            (dir / "advert.png").string() + "\n");
        std::ostringstream out;
        ASSERT_TRUE(game.driver().run_script(script, out).ok) << out.str();
    }
    const platform::Picture screen = platform::sdl::read_png(dir / "screen.png");
    const platform::Picture advert = platform::sdl::read_png(dir / "advert.png");
    ASSERT_EQ(advert.width, 1280);
    ASSERT_EQ(advert.height, 720);

    // The sun in the middle of the poster is warm; before the advert the screen's panel is dark.
    const Rgb sun = at(advert, 640, 260);
    EXPECT_GT(sun.r, 200);
    EXPECT_GT(sun.g, 110);
    EXPECT_LT(sun.b, 160);
    EXPECT_LT(at(screen, 400, 440).r, 80);

    // The screen's buttons are hidden under it: the "No, thanks" button's face is gone.
    const Rgb cancel_before = at(screen, 860, 520);
    const Rgb cancel_during = at(advert, 860, 520);
    EXPECT_GT(std::abs(cancel_before.r - cancel_during.r) + std::abs(cancel_before.g - cancel_during.g) +
                  std::abs(cancel_before.b - cancel_during.b),
              40);

    // The close button's white ring in the top right corner, on the dark sky.
    EXPECT_GT(at(advert, 1226, 25).r, 200);
    EXPECT_LT(at(advert, 1180, 54).r, 90);
    fs::remove_all(dir);
}

}  // namespace
