// An object placed in world space under a parent lands where it was asked, also after the parent
// (or an ancestor above it) moved, turned or was scaled since the last placement.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"

namespace {

TEST(WorldTransform, PlacingInWorldSpaceFollowsEveryChangeAbove) {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    platform::SceneObject& top = engine.create_object("top");
    platform::SceneObject& parent = engine.create_object("parent", &top);
    platform::SceneObject& child = engine.create_object("child", &parent);
    parent.set_local_position({3.0f, 0.0f, -2.0f});
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"as built", [] {}},
        {"the parent moved",
         [&] {
             parent.set_local_position({-7.0f, 1.0f, 4.0f});
         }},
        {"the parent turned", [&] { parent.set_local_rotation(glm::angleAxis(1.1f, up)); }},
        {"the parent scaled", [&] { parent.set_local_scale(glm::vec3(2.0f)); }},
        {"the top moved",
         [&] {
             top.set_local_position({10.0f, -3.0f, 0.5f});
         }},
        {"the top turned",
         [&] { top.set_local_rotation(glm::angleAxis(-0.4f, glm::vec3(1.0f, 0.0f, 0.0f))); }},
        {"nothing since", [] {}},
    };
    const glm::vec3 target(5.0f, 2.0f, 9.0f);
    for (const Case& c : cases) {
        c.change();
        child.set_world_position(target);
        const glm::vec3 at = child.world_position();
        EXPECT_NEAR(glm::length(at - target), 0.0f, 1e-4f) << c.what;
        // The inverse the placement used is the one of the parent's matrix as it stands now.
        const glm::mat4 round_trip = parent.world_matrix() * parent.inverse_world_matrix();
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_NEAR(round_trip[i][j], i == j ? 1.0f : 0.0f, 1e-5f) << c.what;
            }
        }
    }
}

}  // namespace
