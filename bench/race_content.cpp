// What a race's content costs before the renderer sees it: the time to build each circuit's
// scenery, its triangles by kind of object (terrain, trees, stands and buildings, rails and
// walls and kerbs, the rest), the instances of trees, the pictures' memory, and each car model's body.
//   taskset -c 2,3 ./bench_race_content
// Triangle counters are what the scene holds, not what a frame draws: trees beyond their draw
// distance and terrain tiles behind the camera are left out by the renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "content/cars/car_meshes.h"
#include "content/cars/car_models.h"
#include "content/tracks/track_build.h"
#include "content/tracks/track_layout.h"
#include "content/tracks/track_look.h"
#include "content/tracks/track_scenery.h"

namespace {

struct Kinds {
    double terrain = 0, trees = 0, tree_instances = 0, stands = 0, rails = 0, other = 0, parts = 0;
};

bool starts(const std::string& name, const char* prefix) {
    return name.rfind(prefix, 0) == 0;
}

Kinds count(const content::TrackScenery& sc, const content::BuiltTrack& track) {
    Kinds k;
    const auto add = [&k](const std::string& name, double triangles) {
        if (starts(name, "Terreno")) {
            k.terrain += triangles;
        } else if (starts(name, "Tribuna") || starts(name, "Boxes") || starts(name, "Portico")) {
            k.stands += triangles;
        } else if (starts(name, "Muros") || starts(name, "Pianos")) {
            k.rails += triangles;
        } else {
            k.other += triangles;
        }
    };
    for (const auto& part : sc.parts) {
        add(part.name, static_cast<double>(part.mesh->triangle_count()));
        ++k.parts;
    }
    for (const auto& [marker, parts] : sc.under) {
        for (const auto& part : parts) {
            add(part.name, static_cast<double>(part.mesh->triangle_count()));
            ++k.parts;
        }
    }
    for (const auto& group : sc.instanced) {
        const double n = static_cast<double>(group.places->size());
        const double triangles = static_cast<double>(group.mesh->triangle_count()) * n;
        if (starts(group.name, "Arboles") || starts(group.name, "Troncos")) {
            k.trees += triangles;
            if (starts(group.name, "Arboles"))
                k.tree_instances += n;
        } else {
            add(group.name, triangles);
        }
        ++k.parts;
    }
    k.rails += static_cast<double>(track.barriers.triangle_count());
    return k;
}

void BM_CircuitScenery(benchmark::State& state) {
    const std::string code = content::track_codes()[static_cast<std::size_t>(state.range(0))];
    const content::BuiltTrack track = content::build_track(content::load_track(code));
    const content::TrackLook look = content::load_track_look(code);
    content::TrackScenery sc;
    for (auto _ : state) {
        sc = content::build_track_scenery(track, look);
        benchmark::DoNotOptimize(sc.parts.data());
    }
    const Kinds k = count(sc, track);
    double picture_bytes = 0;
    for (const auto& [name, picture] : sc.pictures) {
        picture_bytes += static_cast<double>(picture.width) * picture.height * 4.0;
    }
    state.SetLabel(code);
    state.counters["terrain_tris"] = k.terrain;
    state.counters["tree_tris"] = k.trees;
    state.counters["trees"] = k.tree_instances;
    state.counters["stand_tris"] = k.stands;
    state.counters["rail_tris"] = k.rails;
    state.counters["other_tris"] = k.other;
    state.counters["road_tris"] =
        static_cast<double>(track.road.triangle_count() + track.verge.triangle_count());
    state.counters["objects"] = k.parts;
    // With their mipmaps (a third more).
    state.counters["picture_kb"] = picture_bytes * 4.0 / 3.0 / 1024.0;
}
BENCHMARK(BM_CircuitScenery)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_CarMeshes(benchmark::State& state) {
    const auto models = content::load_car_models();
    const auto& model = models[static_cast<std::size_t>(state.range(0)) % models.size()];
    content::CarMeshes meshes;
    for (auto _ : state) {
        meshes = content::make_car_meshes(model);
        benchmark::DoNotOptimize(meshes.body.get());
    }
    double wheel = 0;
    for (const auto& m : {meshes.rim, meshes.tyre, meshes.sidewall})
        wheel += static_cast<double>(m->triangle_count());
    double body = 0;
    for (const auto& m :
         {meshes.body, meshes.windscreen, meshes.rear_window, meshes.side_left, meshes.side_right,
          meshes.trim, meshes.head_lamps, meshes.stop_light, meshes.stop_lens}) {
        body += static_cast<double>(m->triangle_count());
    }
    state.SetLabel(model.model);
    state.counters["body_tris"] = body;
    state.counters["paint_tris"] = static_cast<double>(meshes.body->triangle_count());
    state.counters["wheel_tris"] = wheel;
    // What a car on the road sends: the body and four wheels.
    state.counters["car_tris"] = body + 4.0 * wheel;
}
BENCHMARK(BM_CarMeshes)->Arg(0)->Arg(7)->Arg(15)->Unit(benchmark::kMillisecond);

}  // namespace
