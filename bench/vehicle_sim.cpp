// Seconds of race simulated per second of wall time: four driven cars on a circuit, headless
// (physics, drivers, trigger volumes), against the Bullet world's stepping alone on the same scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "content/tracks/reference_cars.h"
#include "content/tracks/track_session.h"
#include "platform/services.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

const char* slots[] = {"PosicionCarro_Usr", "PosicionCarro_Rbt_0", "PosicionCarro_Rbt_1",
                       "PosicionCarro_Rbt_2"};

void fill(content::TrackSession& session) {
    const char* stages[] = {"cero", "tres", "dos", "uno"};
    for (int i = 0; i < 4; ++i) {
        const auto car = content::catalogue_car("ChevroletCobaltSS-V", stages[i], "tres");
        platform::AiSettings ai;
        ai.lane_offset = i % 2 ? 2.0f : -2.0f;
        session.add_car(car.params, car.curve, slots[i], ai, "car" + std::to_string(i));
    }
}

// Whole race step: drivers, vehicle forces, world, triggers and track aids. Besides the rate, the
// run reports what the Bullet world's stepping alone cost (world_x_real_time) and how much the rest
// adds on top of it (rest_over_world: 0.5 means half of the world's time again).
void BM_RaceFourCars(benchmark::State& state, const std::string& code) {
    platform::Services services;
    cls_LogicaNegocio::mtd_EnlazarPlataforma(services);
    const content::BuiltTrack track = content::build_track(content::load_track(code));
    content::TrackSession session(track);
    fill(session);
    const auto start = std::chrono::steady_clock::now();
    const platform::PhysicsWorld::Timing before = session.world().timing();
    for (auto _ : state) {
        session.step();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double world = session.world().timing().world_seconds - before.world_seconds;
    const double simulated = content::TrackSession::fixed_step * static_cast<double>(state.iterations());
    state.counters["x_real_time"] = simulated / wall;
    state.counters["world_x_real_time"] = simulated / world;
    state.counters["rest_over_world"] = (wall - world) / world;
    state.counters["hooks_share"] = (session.world().timing().hooks_seconds - before.hooks_seconds) / wall;
    state.counters["triggers_share"] =
        (session.world().timing().triggers_seconds - before.triggers_seconds) / wall;
    cls_LogicaNegocio::mtd_DesenlazarPlataforma();
}

BENCHMARK_CAPTURE(BM_RaceFourCars, X001, std::string("X001"))->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_RaceFourCars, X003, std::string("X003"))->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_RaceFourCars, X006, std::string("X006"))->MinTime(2.0)->UseRealTime();

}  // namespace
