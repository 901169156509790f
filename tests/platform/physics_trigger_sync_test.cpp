// A trigger volume's box in the world follows its object, however the object was moved: by itself,
// by a parent (once or again before the next step, with or without its pose read in between), or by
// a new parent; a trigger that stands still keeps its box.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/physics/bullet_physics_system.h"
#include "platform/physics/physics_components.h"

namespace {

// Each test gets its own engine and scene: a gate trigger under "rig", a spare parent 40 m away
// and a fixed probe sensor at the origin. Tests move or switch objects, run a frame, then compare
// the trigger component and the physics world with the scene.
struct MovingTrigger : ::testing::Test {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};

    void SetUp() override {
        engine.scenes().register_scene("gates", [](platform::Scene& scene) {
            scene.set_physics(std::make_unique<platform::BulletPhysicsSystem>());
            platform::SceneObject& rig = scene.create_object("rig");
            platform::SceneObject& gate = scene.create_object("gate", &rig);
            gate.set_local_position({10.0f, 0.0f, 0.0f});
            // With the probe's half size of 0.5, an unturned gate meets the probe while its centre
            // is within 1.5 m of the origin on each axis.
            gate.add<platform::TriggerVolume>().half_extents = glm::vec3(1.0f);
            scene.create_object("other_rig").set_local_position({0.0f, 0.0f, 40.0f});
            // A sensor with no body under it stays where it was made: at the origin.
            scene.create_object("probe").add<platform::SensorVolume>().half_extents = glm::vec3(0.5f);
        });
        engine.load_scene_now("gates");
        // Looked up after loading, because the objects exist only once the scene has been built,
        // and before the frames run.
        gate_ = engine.scene().find_anywhere("gate");
        engine.run_frames(2);
    }
    platform::SceneObject* gate_ = nullptr;  // found once: a search skips it while it is inactive

    platform::SceneObject& object(const char* name) { return *engine.scene().find(name); }
    platform::SceneObject& gate() { return *gate_; }
    platform::PhysicsWorld& world() {
        // The cast to a reference throws std::bad_cast if the scene has another physics system, so
        // a wrong setup fails at once.
        return dynamic_cast<platform::BulletPhysicsSystem&>(engine.scene().physics()).world();
    }
    const platform::TriggerVolume& trigger() { return *gate().get<platform::TriggerVolume>(); }
};

// The cases run in order on one scene, and each starts where the previous one left the objects.
// Adding, removing or reordering a case changes the positions the later ones expect.
TEST_F(MovingTrigger, ItsBoxInTheWorldIsWhereItsObjectIsAfterEveryStep) {
    const glm::quat half_turn = glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    struct Case {
        const char* what;
        std::function<void(MovingTrigger&)> move;
        bool over_probe;
    };
    const Case cases[] = {
        {"standing still", [](MovingTrigger&) {}, false},
        {"its parent moved",
         [](MovingTrigger& t) {
             // The gate's local x of 10 and the parent's -10 put it at 0, on the probe.
             t.object("rig").set_local_position({-10, 0, 0});
         },
         true},
        {"moved itself",
         [](MovingTrigger& t) {
             // The parent is still at -10, so the gate now stands at -5, clear of the probe.
             t.gate().set_local_position({5, 0, 0});
         },
         false},
        {"its parent moved twice",
         [](MovingTrigger& t) {
             t.object("rig").set_local_position({-7, 0, 0});
             // Only the last position may count: the gate passes x = -2 and ends at 0 without a
             // frame in between.
             t.object("rig").set_local_position({-5, 0, 0});
         },
         true},
        {"its parent turned", [&](MovingTrigger& t) { t.object("rig").set_local_rotation(half_turn); },
         false},
        {"its parent moved, its pose read, the parent moved again",
         [](MovingTrigger& t) {
             t.object("rig").set_local_position({0, 0, 0});
             (void)t.gate().world_position();
             // The gate's local 5 is turned to -5 by the rig's half turn, so the first move puts
             // it at -5 and this one at 0. A pose remembered from the read in between would leave
             // the box at -5.
             t.object("rig").set_local_position({5, 0, 0});
         },
         true},
        {"standing still again", [](MovingTrigger&) {}, true},
        {"under a new parent", [](MovingTrigger& t) { t.gate().set_parent(&t.object("other_rig")); }, false},
        {"the new parent moved",
         [](MovingTrigger& t) {
             // Under the new parent the gate keeps its local offset of 5, so it stood at (5, 0,
             // 40) and this move brings it to the origin.
             t.object("other_rig").set_local_position({-5, 0, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        c.move(*this);
        engine.run_frame();
        ASSERT_TRUE(trigger().id.valid()) << c.what;
        const platform::Pose box = world().trigger(trigger().id).pose;
        const glm::vec3 at = gate().world_position();
        // Compared exactly, not within a tolerance: the box has to hold the very position the
        // object reports.
        EXPECT_EQ(box.position.x, at.x) << c.what;
        EXPECT_EQ(box.position.y, at.y) << c.what;
        EXPECT_EQ(box.position.z, at.z) << c.what;
        // The threshold allows about 1.6 degrees of difference between the two rotations.
        EXPECT_EQ(glm::dot(box.rotation, gate().world_rotation()) > 0.9999f, true) << c.what;
        EXPECT_EQ(world().sensors_in(trigger().id).size(), c.over_probe ? 1u : 0u) << c.what;
    }
}

// Off and on cases alternate on the same scene while the gate stays over the probe. An invalid id
// means the trigger is out of the world, so trigger() is read anew after each frame.
TEST_F(MovingTrigger, ASwitchedOffTriggerLeavesTheWorldAndComesBackWhenOn) {
    object("rig").set_local_position({-10, 0, 0});  // over the probe
    engine.run_frame();
    ASSERT_TRUE(trigger().id.valid());
    struct Case {
        const char* what;
        std::function<void(MovingTrigger&)> change;
        bool in_world;
    };
    const Case cases[] = {
        {"its component switched off",
         [](MovingTrigger& t) { t.gate().get<platform::TriggerVolume>()->set_enabled(false); }, false},
        {"switched on again",
         [](MovingTrigger& t) { t.gate().get<platform::TriggerVolume>()->set_enabled(true); }, true},
        {"its parent deactivated", [](MovingTrigger& t) { t.object("rig").set_active(false); }, false},
        {"its parent active again", [](MovingTrigger& t) { t.object("rig").set_active(true); }, true},
    };
    for (const Case& c : cases) {
        c.change(*this);
        engine.run_frame();
        ASSERT_EQ(trigger().id.valid(), c.in_world) << c.what;
        if (c.in_world) {
            // Nothing has moved since the trigger was taken out, so it must find the probe again
            // from its old place.
            EXPECT_EQ(world().sensors_in(trigger().id).size(), 1u) << c.what;
        }
    }
}

}  // namespace
