// Frame time of the windowed backend on SDL's offscreen driver, with the frame cap off: a 1280 x 720
// frame of a few hundred lit boxes with blob shadows and a menu's worth of widgets, and a race of
// four cars on a circuit with its HUD. Reports the median and 99th percentile frame time, the peak
// resident memory, and the time from starting the engine to its first presented frame. Run it on
// two cores:
//   SDL_VIDEODRIVER=offscreen taskset -c 0,1 ./bench_windowed_frame
// Most of the memory of a race frame is Mesa's software rasteriser binning for its worker threads;
// LP_NUM_THREADS=0 rasterises on the calling thread instead and shows the game's own share.
// CIRCUITO_PASS_TIMES=1 waits for the GPU after each pass of a race frame and prints the median time
// of each (shadow map, opaque world, sky, transparent, smoothing, UI, present) to stderr.
// CIRCUITO_BENCH_GLES=1 asks for an OpenGL ES context (the phones' path) instead of desktop GL, and
// CIRCUITO_BENCH_SHOT=PREFIX saves each race's last frame as PREFIX-low.png / PREFIX-high.png.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>

#include "app/game.h"
#include "platform/backend/sdl/pass_clock.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/graphics_quality.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shadow_projector.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace {

using platform::Engine;
using platform::SceneObject;

std::unique_ptr<platform::Backend> make_backend(
    platform::GraphicsQuality graphics = platform::GraphicsQuality::high) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::sdl::SdlBackendOptions options;
    options.window.width = 1280;
    options.window.height = 720;
    options.window.hidden = true;
    options.window.vsync = false;
    options.frame_cap = false;
    options.audio = false;
    options.graphics = graphics;
    if (const char* gles = std::getenv("CIRCUITO_BENCH_GLES"); gles != nullptr && std::string(gles) == "1") {
        options.window.only_flavour = platform::sdl::GlFlavour::es_300;
    }
    return std::make_unique<platform::sdl::SdlBackend>(options);
}

std::unique_ptr<Engine> make_engine() {
    return std::make_unique<Engine>(make_backend());
}

SceneObject& widget(Engine& engine, SceneObject& parent, const std::string& name, glm::vec2 at,
                    glm::vec2 size) {
    SceneObject& o = engine.create_object(name, &parent);
    auto& rt = o.add<platform::RectTransform>();
    rt.set_fixed({0, 0}, at, size);
    rt.pivot = {0, 0};
    return o;
}

void build_scene(Engine& engine, int boxes_per_side) {
    auto& res = engine.resources();
    const glm::vec4 colours[] = {
        {0.8f, 0.1f, 0.1f, 1}, {0.1f, 0.7f, 0.2f, 1}, {0.1f, 0.2f, 0.8f, 1}, {0.9f, 0.8f, 0.1f, 1}};
    for (int i = 0; i < 4; ++i) {
        platform::Material m;
        m.colour = colours[i];
        m.specular = 0.4f;
        res.add_material("Mat/Caja" + std::to_string(i), m);
    }
    platform::Material ground;
    ground.colour = {0.4f, 0.4f, 0.4f, 1};
    res.add_material("Mat/Suelo", ground);

    SceneObject& cam = engine.create_object("Main Camera");
    cam.set_local_position({0, 25, -40});
    cam.set_local_rotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0, -25, 40)), glm::vec3(0, 1, 0)));
    cam.add<platform::Camera>().far_plane = 500.0f;
    SceneObject& sun = engine.create_object("Sol");
    sun.set_local_rotation(glm::quatLookAtLH(glm::normalize(glm::vec3(-0.4f, -1, 0.5f)), glm::vec3(0, 1, 0)));
    sun.add<platform::DirectionalLight>();
    engine.create_object("Suelo").add<platform::MeshRenderer>(
        std::make_shared<const platform::Mesh>(platform::make_quad({200, 200})), "Mat/Suelo");

    const auto box = std::make_shared<const platform::Mesh>(platform::make_box({1.2f, 1.2f, 1.2f}));
    for (int x = 0; x < boxes_per_side; ++x) {
        for (int z = 0; z < boxes_per_side; ++z) {
            SceneObject& o = engine.create_object("Caja");
            o.set_local_position({(x - boxes_per_side / 2) * 2.5f, 0.6f, (z - boxes_per_side / 2) * 2.5f});
            o.set_local_rotation(glm::angleAxis(0.3f * static_cast<float>(x + z), glm::vec3(0, 1, 0)));
            o.add<platform::MeshRenderer>(box, "Mat/Caja" + std::to_string((x + z) % 4));
            if ((x + z) % 25 == 0)
                o.add<platform::ShadowProjector>().drop = 0.6f;
        }
    }

    SceneObject& canvas = engine.create_object("Canvas");
    canvas.add<platform::Canvas>();
    auto& title =
        widget(engine, canvas, "txt_Titulo", {0, 10}, {1280, 80}).add<platform::TextLabel>("Circuito");
    title.font_size = 64;
    title.alignment = platform::TextAnchor::middle_center;
    for (int i = 0; i < 12; ++i) {
        SceneObject& b = widget(engine, canvas, "btn_" + std::to_string(i),
                                {40.0f + (i % 4) * 310.0f, 420.0f + (i / 4) * 95.0f}, {280, 80});
        b.add<platform::Image>().colour = {0.2f, 0.3f, 0.6f, 0.9f};
        b.add<platform::Button>();
        SceneObject& caption = engine.create_object("txt", &b);
        caption.add<platform::RectTransform>().set_stretch();
        auto& t = caption.add<platform::TextLabel>("Opcion " + std::to_string(i + 1));
        t.font_size = 32;
        t.alignment = platform::TextAnchor::middle_center;
    }
}

double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void BM_WindowedFrame(benchmark::State& state) {
    auto engine = make_engine();
    build_scene(*engine, static_cast<int>(state.range(0)));
    engine->run_frames(3);  // textures, text and meshes reach the GPU
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine->run_frame();
        glFinish();  // count the rasterising, not only the queuing
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        ms.push_back(took.count() * 1000.0);
    }
    state.counters["boxes"] = static_cast<double>(state.range(0) * state.range(0));
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["peak_rss_mb"] = peak_resident_mb();
}
BENCHMARK(BM_WindowedFrame)->Arg(0)->Arg(18)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto engine = make_engine();
        build_scene(*engine, 18);
        engine->run_frame();
        glFinish();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        engine.reset();
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A race as the player sees it: a circuit, four cars driven by their artificial drivers, the HUD.
// The race command runs its own frame loop; a behaviour that survives the scene load times the
// frames after the start and ends the run.
class FrameClock final : public platform::Behaviour {
  public:
    std::vector<double>* ms = nullptr;
    int wanted = 0;
    int skipped = 0;
    std::chrono::steady_clock::time_point last{};
    // Processor time of the whole process (every thread of the rasteriser too) over the timed
    // frames: on a shared machine it tells the cost of a frame when wall time cannot.
    double cpu_start_ms = 0.0;
    double cpu_ms = 0.0;
    void on_update() override {
        const auto now = std::chrono::steady_clock::now();
        // The first frames of the scene upload its meshes and texts.
        if (++skipped > 30) {
            ms->push_back(std::chrono::duration<double, std::milli>(now - last).count());
            cpu_ms = process_cpu_ms() - cpu_start_ms;
        } else {
            cpu_start_ms = process_cpu_ms();
        }
        last = now;
        if (static_cast<int>(ms->size()) >= wanted) {
            engine().services().device().quit();
        }
    }
};

// Arg 0: the low graphics setting, 1: the high one (shadow map, multisampling, every tree).
void BM_RaceFrame(benchmark::State& state) {
    std::vector<double> ms;
    double cpu_per_frame = 0.0;
    platform::sdl::PassClock::instance().clear();
    const auto graphics = state.range(0) == 0 ? platform::GraphicsQuality::low : platform::GraphicsQuality::high;
    for (auto _ : state) {
        const auto data =
            std::filesystem::temp_directory_path() / ("circuito_bench_" + std::to_string(getpid()));
        platform::Options run;
        run.data_dir = data;
        circuito_app::Game game(run, make_backend(graphics));
        Engine* engine = &game.engine();
        SceneObject& clock = engine->create_object("FrameClock");
        auto& timer = clock.add<FrameClock>();
        timer.ms = &ms;
        timer.wanted = 300;
        clock.set_survives_scene_load(true);
        circuito_app::RaceRun race;
        race.event_code = "E-B1_001a1";
        race.autoplay = true;
        if (const char* shot = std::getenv("CIRCUITO_BENCH_SHOT"); shot != nullptr && *shot != '\0') {
            race.screenshot = std::string(shot) + (state.range(0) == 0 ? "-low.png" : "-high.png");
        }
        std::ostringstream out;
        std::ostringstream err;
        const int status = game.run_race(race, out, err);
        cpu_per_frame = timer.cpu_ms / static_cast<double>(std::max<std::size_t>(ms.size(), 1));
        std::filesystem::remove_all(data);
        if (status != 0 || ms.empty()) {
            state.SkipWithError(("the race did not run: " + err.str()).c_str());
            return;
        }
        double total = 0;
        for (double m : ms) total += m;
        state.SetIterationTime(total / 1000.0 / static_cast<double>(ms.size()));
    }
    state.SetLabel(state.range(0) == 0 ? "low" : "high");
    if (platform::sdl::PassClock::instance().enabled()) {
        std::fprintf(stderr, "%s race frame, median per pass:\n%s", state.range(0) == 0 ? "low" : "high",
                     platform::sdl::PassClock::instance().report().c_str());
    }
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["cpu_ms_per_frame"] = cpu_per_frame;
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["peak_rss_mb"] = peak_resident_mb();
}
BENCHMARK(BM_RaceFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame of a race on the high setting: the window, the game's
// content, the circuit with its scenery and the four cars. The race scene's first frame has been
// drawn when its second one starts.
class FirstFrame final : public platform::Behaviour {
  public:
    std::chrono::steady_clock::time_point* seen = nullptr;
    int frames = 0;
    void on_update() override {
        if (++frames == 2) {
            *seen = std::chrono::steady_clock::now();
            engine().services().device().quit();
        }
    }
};

void BM_RaceStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point seen = start;
        const auto data =
            std::filesystem::temp_directory_path() / ("circuito_bench_first_" + std::to_string(getpid()));
        {
            platform::Options run;
            run.data_dir = data;
            circuito_app::Game game(run, make_backend());
            SceneObject& watcher = game.engine().create_object("FirstFrame");
            watcher.add<FirstFrame>().seen = &seen;
            watcher.set_survives_scene_load(true);
            circuito_app::RaceRun race;
            race.event_code = "E-B1_001a1";
            race.autoplay = true;
            std::ostringstream out;
            std::ostringstream err;
            game.run_race(race, out, err);
        }
        std::filesystem::remove_all(data);
        state.SetIterationTime(std::chrono::duration<double>(seen - start).count());
    }
}
BENCHMARK(BM_RaceStartToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
