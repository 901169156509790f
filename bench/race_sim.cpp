// A whole two-lap race with four cars, headless, the artificial driver at every wheel: seconds of race
// simulated per second of wall time, the share of the race's wall time spent outside the physics
// world's step (scene walks, behaviours, drivers, race logic, mixer, GUI passes), and the peak memory
// of the process.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "platform/backend/headless/headless_backend.h"
#include "content/tracks/track_build.h"
#include "content/tracks/track_layout.h"
#include "platform/core/scene.h"
#include "platform/engine.h"
#include "platform/physics/bullet_physics_system.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_WholeRace(benchmark::State& state) {
    std::random_device rd;
    const auto folder =
        std::filesystem::temp_directory_path() / ("circuito-bench-race-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    double simulated = 0.0;
    double wall = 0.0;
    double physics = 0.0;
    for (auto _ : state) {
        cls_LogicaNegocio::reset_to_start_values();
        platform::Options run;
        run.headless = true;
        run.data_dir = folder;
        circuito_app::Game game(run, std::make_unique<platform::HeadlessBackend>());
        circuito_app::RaceRun options;
        options.event_code = "E-B1_001a1";  // lends its car: runs on a new profile
        options.autoplay = true;
        std::ostringstream out;
        std::ostringstream err;
        if (game.run_race(options, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
        const auto line = nlohmann::json::parse(out.str());
        simulated += line.at("simulated_seconds").get<double>();
        wall += line.at("wall_seconds").get<double>();
        // The circuit is still the scene: its world's own account of the time it took.
        if (auto* world = dynamic_cast<platform::BulletPhysicsSystem*>(&game.engine().scene().physics())) {
            const platform::PhysicsWorld::Timing& t = world->world().timing();
            physics += t.world_seconds + t.hooks_seconds + t.triggers_seconds;
        }
    }
    state.counters["race_s_per_wall_s"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["outside_physics_share"] = wall > 0.0 ? 1.0 - physics / wall : 0.0;
    state.SetLabel("goal: outside_physics_share <= 0.10");
    state.counters["race_seconds"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["peak_MB"] = peak_megabytes();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->Iterations(5);

// The part of a race's wall time spent building its circuit when the scene first loads.
void BM_BuildCircuit(benchmark::State& state) {
    const content::TrackLayout layout = content::load_track("X004");
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::build_track(layout));
    }
}
BENCHMARK(BM_BuildCircuit)->Unit(benchmark::kMillisecond);

}  // namespace
