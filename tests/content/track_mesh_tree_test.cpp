// Every circuit's ground and barrier meshes get the tree Bullet's own build would give them, so a
// race's rays and contacts are answered as before.
#include <gtest/gtest.h>

#include "content/tracks/track_build.h"
#include "content/tracks/track_layout.h"
#include "platform/physics/mesh_tree.h"

namespace {

TEST(TrackMeshTree, EveryCircuitsMeshesGetBulletsTree) {
    for (const std::string& code : content::track_codes()) {
        const content::BuiltTrack track = content::build_track(content::load_track(code));
        const content::GroundMesh ground = content::ground_mesh(track);
        for (const platform::Mesh* mesh : {&ground.mesh, &track.barriers}) {
            const auto bullet = platform::static_mesh_tree_image(mesh->positions, mesh->indices, true);
            const auto quick = platform::static_mesh_tree_image(mesh->positions, mesh->indices, false);
            EXPECT_TRUE(!bullet.empty() && quick == bullet)
                << code << (mesh == &ground.mesh ? " ground" : " barriers") << ": trees differ";
        }
    }
}

}  // namespace
