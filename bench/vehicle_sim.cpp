// Seconds of race simulated per second of wall time: four driven cars on a circuit, headless
// (physics, drivers, trigger volumes), against the Bullet world's stepping alone on the same scene;
// and the cost per car and per scenery box as their numbers grow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>

#include "platform/physics/physics_world.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle.h"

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
    cls_LogicaNegocio::bind_platform(services);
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
    // The vehicle step (wheel rays, tyres, drivetrain) against Bullet's own world step.
    state.counters["vehicle_over_world"] = (session.world().timing().hooks_seconds - before.hooks_seconds) / world;
    state.SetLabel("goal: vehicle_over_world <= 1");
    cls_LogicaNegocio::unbind_platform();
}

BENCHMARK_CAPTURE(BM_RaceFourCars, X001, std::string("X001"))->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_RaceFourCars, X003, std::string("X003"))->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_RaceFourCars, X006, std::string("X006"))->MinTime(2.0)->UseRealTime();

// A closed loop of waypoints round a 300 x 120 m rectangle, on flat ground.
std::shared_ptr<const platform::WaypointPath> loop_path() {
    std::vector<glm::vec3> pts;
    const float r = 40.0f;
    const float hx = 60.0f;
    const float hz = 150.0f;
    auto arc = [&](float cx, float cz, float a0) {
        for (int k = 0; k < 8; ++k) {
            const float a = a0 + glm::radians(90.0f) * static_cast<float>(k) / 8.0f;
            pts.emplace_back(cx + r * std::cos(a), 0.0f, cz + r * std::sin(a));
        }
    };
    for (float z = -hz + r; z < hz - r; z += 10.0f) pts.emplace_back(hx, 0.0f, z);
    arc(hx - r, hz - r, 0.0f);
    for (float x = hx - r; x > -hx + r; x -= 10.0f) pts.emplace_back(x, 0.0f, hz);
    arc(-hx + r, hz - r, glm::radians(90.0f));
    for (float z = hz - r; z > -hz + r; z -= 10.0f) pts.emplace_back(-hx, 0.0f, z);
    arc(-hx + r, -hz + r, glm::radians(180.0f));
    for (float x = -hx + r; x < hx - r; x += 10.0f) pts.emplace_back(x, 0.0f, -hz);
    arc(hx - r, -hz + r, glm::radians(270.0f));
    return std::make_shared<platform::WaypointPath>(pts);
}

// Driven cars and scenery boxes on a flat ground of 4 m squares; reports the wall time per car and
// step, which should not grow with the number of cars or of boxes.
void BM_Scaling(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    const int boxes = static_cast<int>(state.range(1));
    platform::PhysicsWorld world;
    std::vector<glm::vec3> p;
    std::vector<std::uint32_t> idx;
    for (float z = -220.0f; z < 220.0f; z += 4.0f) {
        for (float x = -120.0f; x < 120.0f; x += 4.0f) {
            const auto b = static_cast<std::uint32_t>(p.size());
            p.insert(p.end(), {{x, 0, z}, {x + 4, 0, z}, {x, 0, z + 4}, {x + 4, 0, z + 4}});
            idx.insert(idx.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
        }
    }
    world.add_static_mesh(p, idx, {0.9f, 0.0f, platform::Surface::asphalt});
    // Posts and fences off the road, as scenery stands beside a track.
    for (int i = 0; i < boxes; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(boxes, 1));
        const float ring = 10.0f + 4.0f * static_cast<float>(i % 5);
        world.add_static_box(platform::Pose{{(20.0f + ring) * std::cos(a), 0.5f, (100.0f + ring) * std::sin(a)}},
                             {0.3f, 0.5f, 0.3f}, {0.5f, 0.0f, platform::Surface::barrier},
                             platform::collision_group::barrier);
    }
    const auto path = loop_path();
    std::vector<std::unique_ptr<platform::Vehicle>> fleet;
    std::vector<std::unique_ptr<platform::AiDriver>> drivers;
    for (int c = 0; c < cars; ++c) {
        const float s = path->length() * static_cast<float>(c) / static_cast<float>(cars);
        fleet.push_back(std::make_unique<platform::Vehicle>(world, platform::make_vehicle_spec(),
                                                            platform::Pose{path->point_at(s) + glm::vec3(0, 0.7f, 0)}));
        drivers.push_back(std::make_unique<platform::AiDriver>(path));
    }
    constexpr float step = 0.02f;
    for (int i = 0; i < 100; ++i) {  // off the grid first
        for (int c = 0; c < cars; ++c) drivers[c]->update(*fleet[c], step);
        world.step(step);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int c = 0; c < cars; ++c) drivers[c]->update(*fleet[c], step);
        world.step(step);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["ns_per_car_step"] = wall * 1e9 / (static_cast<double>(state.iterations()) * cars);
    state.SetLabel("goal: ns_per_car_step flat across cars and boxes");
}
BENCHMARK(BM_Scaling)
    ->ArgNames({"cars", "boxes"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({4, 300})
    ->Args({4, 1000})
    ->Args({4, 3000})
    ->UseRealTime();

}  // namespace
