// What a circuit's static meshes cost to build their collision trees: Bullet's own
// btBvhTriangleMeshShape construction beside the quick build that gives the same tree
// (platform/physics/mesh_tree.h), and the whole of adding them to a physics world as a race does.
#include <benchmark/benchmark.h>

#include <string>

#include "content/tracks/track_build.h"
#include "content/tracks/track_layout.h"
#include "platform/physics/mesh_tree.h"
#include "platform/physics/physics_world.h"

namespace {

struct TrackMeshes {
    content::BuiltTrack track;
    content::GroundMesh ground;
    explicit TrackMeshes(const std::string& code)
        : track(content::build_track(content::load_track(code))), ground(content::ground_mesh(track)) {}
};

const TrackMeshes& meshes(const std::string& code) {
    static const TrackMeshes x004("X004");
    static const TrackMeshes x006("X006");
    return code == "X006" ? x006 : x004;
}

void BM_TreeImage(benchmark::State& state, const std::string& code, bool bullets_own) {
    const TrackMeshes& m = meshes(code);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            platform::static_mesh_tree_image(m.ground.mesh.positions, m.ground.mesh.indices, bullets_own));
        benchmark::DoNotOptimize(platform::static_mesh_tree_image(m.track.barriers.positions,
                                                                  m.track.barriers.indices, bullets_own));
    }
    state.counters["triangles"] =
        static_cast<double>(m.ground.mesh.indices.size() / 3 + m.track.barriers.indices.size() / 3);
}
BENCHMARK_CAPTURE(BM_TreeImage, X004_bullet, std::string("X004"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeImage, X004_quick, std::string("X004"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeImage, X006_bullet, std::string("X006"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TreeImage, X006_quick, std::string("X006"), false)->Unit(benchmark::kMillisecond);

// The race's way in: road and verge in one mesh with a surface per triangle, then the barriers.
void BM_AddTrackMeshes(benchmark::State& state, const std::string& code) {
    const TrackMeshes& m = meshes(code);
    for (auto _ : state) {
        platform::PhysicsWorld world;
        world.add_static_mesh(m.ground.mesh.positions, m.ground.mesh.indices,
                              {0.9f, 0.0f, platform::Surface::asphalt},
                              platform::collision_group::static_world, m.ground.surfaces);
        world.add_static_mesh(m.track.barriers.positions, m.track.barriers.indices,
                              {0.15f, 0.0f, platform::Surface::barrier}, platform::collision_group::barrier);
        benchmark::DoNotOptimize(world.body_count());
    }
}
BENCHMARK_CAPTURE(BM_AddTrackMeshes, X004, std::string("X004"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddTrackMeshes, X006, std::string("X006"))->Unit(benchmark::kMillisecond);

}  // namespace
