// What drawing the UI costs in a windowed frame at 1280 x 720, gathered from the scene and drawn
// on SDL's offscreen driver over the frame, until the rasteriser is done:
// - a race's HUD (lap, position, clock, speed, time bar, buttons) whose clock and speed change
//   every frame: goal at most 1 ms a frame on two software cores;
// - a menu screen (a full-screen background, a title, a dozen buttons with captions and icons,
//   cards with names, prices and stars): bound by how many pixels Mesa's software rasteriser
//   fills, more than by the UI's own work;
// - the UI kit's gallery, every style and icon;
// - the game's own race HUD in a race of four cars: goal 1 ms;
// - nothing at all, the floor under the others.
//   SDL_VIDEODRIVER=offscreen taskset -c 0,1 ./bench_ui_draw
// Counters: median and 99th percentile milliseconds, draw calls and thousands of pixels by
// program (flat colour, texture, rounded shape) of the last frame, and the goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <epoxy/gl.h>

#include "app/game.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/backend/sdl/text_rasteriser.h"
#include "platform/backend/sdl/ui_renderer.h"
#include "platform/engine.h"
#include "platform/render/ui_gather.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

#include "ui_gallery_scene.h"

namespace {

using platform::Engine;
using platform::SceneObject;

constexpr double goal_ms = 1.0;

SceneObject& widget(Engine& engine, SceneObject& parent, const std::string& name, float x, float y, float w,
                    float h) {
    SceneObject& o = engine.create_object(name, &parent);
    auto& rt = o.add<platform::RectTransform>();
    rt.set_fixed({0, 0}, {x, y}, {w, h});
    rt.pivot = {0, 0};
    return o;
}

platform::Picture disc(int size) {
    platform::Picture p{size, size,
                        std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 255)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) - size * 0.5f + 0.5f;
            const float dy = static_cast<float>(y) - size * 0.5f + 0.5f;
            const bool inside = dx * dx + dy * dy < size * size * 0.2f;
            p.rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = inside ? 255 : 0;
        }
    }
    return p;
}

// Built from plain widgets only, so that the same screen can be drawn by any version of the UI.
void build_menu(Engine& engine) {
    for (int i = 0; i < 6; ++i) {
        engine.resources().add_picture("bench/icon" + std::to_string(i), disc(64));
    }
    SceneObject& canvas = engine.create_object("Canvas");
    canvas.add<platform::Canvas>();
    widget(engine, canvas, "img_Fondo", 0, 0, 1280, 720).add<platform::Image>().colour = {0.08f, 0.1f, 0.14f,
                                                                                          1};
    auto& title = widget(engine, canvas, "txt_Titulo", 0, 16, 1280, 80).add<platform::TextLabel>("Circuito");
    title.font_size = 56;
    title.bold = true;
    title.alignment = platform::TextAnchor::middle_center;
    for (int i = 0; i < 12; ++i) {
        SceneObject& b =
            widget(engine, canvas, "btn_" + std::to_string(i), 40.0f + static_cast<float>(i % 4) * 310.0f,
                   420.0f + static_cast<float>(i / 4) * 95.0f, 280, 80);
        b.add<platform::Image>().colour = {0.2f, 0.3f, 0.45f, 0.95f};
        b.add<platform::Button>();
        auto& icon = widget(engine, b, "Icon", 12, 16, 48, 48)
                         .add<platform::Image>("bench/icon" + std::to_string(i % 6));
        icon.raycast_target = false;
        SceneObject& caption = engine.create_object("Text", &b);
        caption.add<platform::RectTransform>().set_stretch();
        auto& t = caption.add<platform::TextLabel>("Opcion " + std::to_string(i + 1));
        t.font_size = 24;
        t.alignment = platform::TextAnchor::middle_center;
    }
    for (int i = 0; i < 6; ++i) {
        SceneObject& card =
            widget(engine, canvas, "card_" + std::to_string(i), 40.0f + static_cast<float>(i % 3) * 410.0f,
                   110.0f + static_cast<float>(i / 3) * 150.0f, 390, 130);
        card.add<platform::Image>().colour = {0.15f, 0.2f, 0.27f, 1};
        card.add<platform::Button>();
        widget(engine, card, "img", 14, 14, 100, 100)
            .add<platform::Image>("bench/icon" + std::to_string(i % 6));
        auto& name = widget(engine, card, "txt_Nombre", 130, 14, 250, 36)
                         .add<platform::TextLabel>("Coche " + std::to_string(i + 1));
        name.font_size = 32;
        name.bold = true;
        auto& price = widget(engine, card, "txt_Precio", 130, 56, 250, 30)
                          .add<platform::TextLabel>("$ " + std::to_string(12500 + i * 3750));
        price.font_size = 24;
        auto& note = widget(engine, card, "txt_Nota", 130, 90, 250, 24)
                         .add<platform::TextLabel>("Potencia 3 / Aceleracion 2");
        note.font_size = 18;
        for (int s = 0; s < 3; ++s) {
            widget(engine, card, "img_Estrella" + std::to_string(s), 300.0f + static_cast<float>(s) * 28.0f,
                   20, 24, 24)
                .add<platform::Image>("bench/icon0")
                .colour = {1.0f, 0.75f, 0.1f, 1};
        }
    }
}

// A HUD whose texts change every frame, as a race's clock and speed do.
struct Hud {
    platform::TextLabel* clock = nullptr;
    platform::TextLabel* speed = nullptr;
    int frame = 0;
    void build(Engine& engine) {
        SceneObject& canvas = engine.create_object("Hud");
        canvas.add<platform::Canvas>().sort_order = 1;
        const auto panel = [&](const std::string& name, float x, float y, float w, float h) -> SceneObject& {
            SceneObject& p = widget(engine, canvas, name, x, y, w, h);
            p.add<platform::Image>().colour = {0.06f, 0.09f, 0.12f, 0.75f};
            return p;
        };
        SceneObject& lap = panel("pnl_Vuelta", 28, 24, 220, 90);
        widget(engine, lap, "txt_Vuelta", 12, 8, 200, 40).add<platform::TextLabel>("VUELTA 2/3").font_size =
            24;
        widget(engine, lap, "txt_Posicion", 12, 46, 200, 40).add<platform::TextLabel>("POS 1/4").font_size =
            32;
        SceneObject& time = panel("pnl_Tiempo", 490, 24, 300, 70);
        clock = &widget(engine, time, "txt_Tiempo", 0, 0, 300, 70).add<platform::TextLabel>("00:00.00");
        clock->font_size = 48;
        clock->alignment = platform::TextAnchor::middle_center;
        SceneObject& gauge = panel("pnl_Velocidad", 1030, 560, 222, 136);
        speed = &widget(engine, gauge, "txt_Velocidad", 0, 0, 222, 96).add<platform::TextLabel>("0");
        speed->font_size = 72;
        speed->alignment = platform::TextAnchor::middle_center;
        widget(engine, gauge, "txt_Unidad", 0, 96, 222, 30).add<platform::TextLabel>("km/h").font_size = 18;
        SceneObject& bar = panel("bar_Tiempo", 490, 100, 300, 14);
        widget(engine, bar, "bar_Relleno", 0, 0, 300, 14).add<platform::Image>().fill_amount = 0.6f;
        SceneObject& minimap = panel("pnl_Minimapa", 1040, 90, 212, 212);
        widget(engine, minimap, "img_Mapa", 6, 6, 200, 200).add<platform::Image>("bench/icon3");
        for (int i = 0; i < 3; ++i) {
            SceneObject& b = widget(engine, canvas, "btn_Hud" + std::to_string(i),
                                    1070.0f + static_cast<float>(i) * 60.0f, 24, 52, 52);
            b.add<platform::Image>("bench/icon" + std::to_string(i));
            b.add<platform::Button>();
        }
    }
    void tick() {
        ++frame;
        char text[32];
        std::snprintf(text, sizeof text, "00:%02d.%02d", (frame / 30) % 60, (frame * 3) % 100);
        clock->set_text(text);
        speed->set_text(std::to_string(120 + frame % 90));
    }
};

class UiBench {
  public:
    // Draws `source`'s UI with its pictures when given, else its own engine's.
    explicit UiBench(Engine* source = nullptr) : source_(source != nullptr ? source : &engine_) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::sdl::WindowOptions options;
        options.width = 1280;
        options.height = 720;
        options.hidden = true;
        options.vsync = false;
        window_ = std::make_unique<platform::sdl::SdlWindow>(options);
        const platform::sdl::PictureSource pictures =
            [this](std::string_view path) -> const platform::Picture& {
            // A camera's panel is a picture only once the world is drawn, which this bench does not do.
            static const platform::Picture none{1, 1, {0, 0, 0, 0}};
            return source_->resources().has_picture(path) ? source_->resources().picture(path) : none;
        };
        scene_ = std::make_unique<platform::sdl::SceneRenderer>(window_->flavour(), pictures);
        ui_ = std::make_unique<platform::sdl::UiRenderer>(window_->flavour(), *scene_, text_, pictures);
    }
    ~UiBench() {
        ui_.reset();
        scene_.reset();
        window_.reset();
    }
    Engine& engine() { return engine_; }

    double frame_ms() { return frame_ms(engine_); }
    double frame_ms(Engine& engine) {
        const auto start = std::chrono::steady_clock::now();
        platform::UiGatherOptions options;
        const platform::UiDrawList list = platform::gather_ui(engine, options);
        ui_->draw(list, 1280, 720);
        glFinish();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        return took.count();
    }
    int draw_calls() const { return ui_->last_draw_calls(); }
    void count_pixels(benchmark::State& state) const {
        const auto& p = ui_->last_pixels();
        state.counters["flat_kpx"] = p.flat / 1000.0;
        state.counters["textured_kpx"] = p.textured / 1000.0;
        state.counters["shaped_kpx"] = p.shaped / 1000.0;
    }
    void clear() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1280, 720);
        glClearColor(0.3f, 0.45f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

  private:
    Engine engine_{std::make_unique<platform::HeadlessBackend>()};
    Engine* source_;
    platform::sdl::TextRasteriser text_;
    std::unique_ptr<platform::sdl::SdlWindow> window_;
    std::unique_ptr<platform::sdl::SceneRenderer> scene_;
    std::unique_ptr<platform::sdl::UiRenderer> ui_;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

template <class Build, class Tick>
void run(benchmark::State& state, const Build& build, const Tick& tick, bool with_goal = false) {
    UiBench bench;
    build(bench.engine());
    for (int i = 0; i < 5; ++i) {  // glyphs and pictures reach the GPU
        tick();
        bench.clear();
        bench.frame_ms();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        tick();
        bench.clear();
        glFinish();
        const double took = bench.frame_ms();
        state.SetIterationTime(took / 1000.0);
        ms.push_back(took);
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    if (with_goal) {
        state.counters["goal_ms"] = goal_ms;
    }
    state.counters["draw_calls"] = bench.draw_calls();
    bench.count_pixels(state);
}

void BM_UiDrawRaceHud(benchmark::State& state) {
    Hud hud;
    run(
        state,
        [&](Engine& engine) {
            for (int i = 0; i < 6; ++i) {
                engine.resources().add_picture("bench/icon" + std::to_string(i), disc(64));
            }
            hud.build(engine);
        },
        [&] { hud.tick(); }, true);
}
BENCHMARK(BM_UiDrawRaceHud)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// Nothing to draw: what gathering an empty scene and waiting for the rasteriser cost by
// themselves, the floor under the figures above.
void BM_UiDrawNothing(benchmark::State& state) {
    run(
        state, [](Engine&) {}, [] {});
}
BENCHMARK(BM_UiDrawNothing)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_UiDrawMenuScreen(benchmark::State& state) {
    run(
        state, [](Engine& engine) { build_menu(engine); }, [] {});
}
BENCHMARK(BM_UiDrawMenuScreen)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// The kit's gallery: every style with its corners, borders, gradients and shadows, every icon.
void BM_UiDrawKitGallery(benchmark::State& state) {
    run(
        state, [](Engine& engine) { gallery::build(engine); }, [] {});
}
BENCHMARK(BM_UiDrawKitGallery)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// The race HUD as the game builds it (rounded panels with shadows, the gauges, the on-screen
// controls), in the demo race run headless, so that every run draws the same frames. A behaviour
// that survives the scene load draws the HUD of each frame after the start with the bench's own
// renderer and times that alone.
class HudDrawer final : public platform::Behaviour {
  public:
    UiBench* bench = nullptr;
    std::vector<double>* ms = nullptr;
    int wanted = 0;
    int frames = 0;
    int draw_calls = 0;
    void on_update() override {
        // Past the information panel and the countdown, when the clock and the speed change every frame.
        if (++frames > 450) {
            bench->clear();
            glFinish();
            ms->push_back(bench->frame_ms(engine()));
            draw_calls = bench->draw_calls();
        }
        if (static_cast<int>(ms->size()) >= wanted)
            engine().services().device().quit();
    }
};

void BM_UiDrawGameRaceHud(benchmark::State& state) {
    std::vector<double> ms;
    int draw_calls = 0;
    for (auto _ : state) {
        const auto data =
            std::filesystem::temp_directory_path() / ("circuito_bench_ui_" + std::to_string(getpid()));
        platform::Options run;
        run.data_dir = data;
        circuito_app::Game game(run, std::make_unique<platform::HeadlessBackend>());
        UiBench bench(&game.engine());
        SceneObject& drawer_object = game.engine().create_object("HudDrawer");
        auto& drawer = drawer_object.add<HudDrawer>();
        drawer.bench = &bench;
        drawer.ms = &ms;
        drawer.wanted = 300;
        drawer_object.set_survives_scene_load(true);
        circuito_app::RaceRun race;
        race.event_code = "E-B1_001a1";
        race.autoplay = true;
        std::ostringstream out;
        std::ostringstream err;
        const int status = game.run_race(race, out, err);
        draw_calls = drawer.draw_calls;
        bench.count_pixels(state);
        std::filesystem::remove_all(data);
        if (status != 0 || ms.size() < 300) {
            state.SkipWithError(("the race did not run long enough: " + err.str()).c_str());
            return;
        }
        double total = 0;
        for (double m : ms) total += m;
        state.SetIterationTime(total / 1000.0 / static_cast<double>(ms.size()));
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["goal_ms"] = goal_ms;
    state.counters["draw_calls"] = draw_calls;
}
BENCHMARK(BM_UiDrawGameRaceHud)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
