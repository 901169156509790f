/*
 * Checks the life of objects and components: when create, start, update and destroy hooks run, how
 * handles and weak references go stale, and how templates, scene trees and separate engines
 * behave. Recorder components write a line to a shared log for each hook, and the tests compare
 * that log, or counts taken from it, with the expected order. Destruction has two stages that many
 * tests rely on: lookups fail at once, while the object is removed by the end of the next frame.
 * Hook callbacks are set on the reference that add returns, mostly before the first frame.
 */
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "core_test_support.h"

namespace platform::test {
namespace {

struct LifecycleFixture : ::testing::Test {
    // Declared before engine so that it is destroyed after it; recorders still write destroy lines
    // while the engine is torn down.
    Log log;
    Engine engine{std::make_unique<platform::HeadlessBackend>()};
};

TEST_F(LifecycleFixture, BuilderMakesEveryObjectBeforeAnyCreateHookRunsInCreationOrder) {
    std::vector<bool> saw_last;
    engine.scenes().register_scene("s", [&](Scene& scene) {
        auto& first = scene.create_object("first");
        // The callback is set after add has returned, and still fires, because create hooks are
        // held back until the builder is done.
        first.add<Recorder>("first", log).when_created = [&](Recorder& r) {
            saw_last.push_back(r.engine().scene().find("holder/last") != nullptr);
        };
        first.create_child("child").add<Recorder>("child", log);
        scene.create_object("holder").create_child("last").add<Recorder>("last", log);
        log.push_back("builder done");
    });
    engine.load_scene_now("s");
    EXPECT_EQ(log, (Log{"builder done", "first:create", "child:create", "last:create"}));
    // A single true: the first object's hook ran once, and by then the last object built could
    // already be found.
    EXPECT_EQ(saw_last, std::vector<bool>{true});
}

TEST(Lifecycle, ObjectsBornInAFrameGetCreateAtOnceAndActFromTheNextFrame) {
    // Born from each hook that may create objects: none of them acts in its birth frame.
    for (const std::string hook : {"update", "fixed", "start", "gui"}) {
        SCOPED_TRACE(hook);
        Log log;
        Engine e{std::make_unique<platform::HeadlessBackend>()};
        struct Spawner : Recorder {
            using Recorder::Recorder;
            std::function<void()> in_gui;
            void on_gui() override {
                Recorder::on_gui();
                if (in_gui) {
                    in_gui();
                }
            }
        };
        auto& spawner = e.create_object("spawner").add<Spawner>("spawner", log);
        bool spawned = false;
        // Captures by reference, so the copies stored in the hooks share one spawned flag. Without
        // it a second physics step or the GUI draw pass of frame 2 would spawn again.
        auto spawn = [&] {
            // Frame 2 has two physics steps; the second must not reach the newborn either.
            if (spawned || e.clock().frame_count() != 2) {
                return;
            }
            spawned = true;
            e.create_object("born").add<Recorder>("born", log);
            log.push_back("spawned");
        };
        if (hook == "update") {
            spawner.when_updated = [&](Recorder&) { spawn(); };
        } else if (hook == "fixed") {
            spawner.when_fixed = [&](Recorder&) { spawn(); };
        } else if (hook == "start") {
            // An enabled spawner would start in frame 1, where spawn() does nothing. Held back,
            // its only start falls in frame 2.
            spawner.set_enabled(false);
            spawner.when_started = [&](Recorder&) { spawn(); };
        } else {
            spawner.in_gui = spawn;
        }
        e.run_frame();
        if (hook == "start") {
            spawner.set_enabled(true);  // so it starts, and spawns, in frame 2
        }
        e.run_frame();
        log.push_back("end of birth frame");
        e.run_frame();

        const auto at = std::find(log.begin(), log.end(), "spawned");
        const auto end = std::find(log.begin(), log.end(), "end of birth frame");
        ASSERT_NE(at, log.end());
        // Guards the at - 1 below, which needs an element before it.
        ASSERT_NE(at, log.begin());
        EXPECT_EQ(*(at - 1), "born:create");  // at once, inside the hook
        for (auto it = at; it != end; ++it) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_NE(it->rfind("born:", 0), 0u) << *it << " in the birth frame";
        }
        // No "born:fixed" is expected even in this frame: physics steps run before the start
        // hooks, and a behaviour gets no step until it has started.
        EXPECT_EQ(only(Log(end, log.end()), "born:"),
                  (Log{"born:start", "born:update", "born:gui-layout", "born:gui-draw"}));
    }
}

TEST_F(LifecycleFixture, StartRunsOnceBeforeTheFirstUpdateAndNoHookPrecedesIt) {
    auto& r = engine.create_object("a").add<Recorder>("a", log);
    r.set_enabled(false);
    engine.run_frames(3);
    EXPECT_EQ(only(log, "a:"), (Log{"a:create"}));  // disabled: no start yet
    r.set_enabled(true);
    engine.run_frames(2);
    const Log lines = only(log, "a:");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "a:start");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a:start"), 1);
    // The update follows start directly, since the physics steps of that frame came before the
    // start.
    EXPECT_EQ(lines[2], "a:update");
}

TEST_F(LifecycleFixture, InactiveObjectsWaitForActivationBeforeCreate) {
    auto& panel = engine.create_object("panel");
    // Switched off before the button is added, so the button is born inactive and its create hook
    // has to wait.
    panel.set_active(false);
    panel.create_child("button").add<Recorder>("button", log);
    engine.run_frames(2);
    EXPECT_TRUE(log.empty());
    panel.set_active(true);
    // Checked with no frame in between: activation itself runs the overdue create hook.
    EXPECT_EQ(log, (Log{"button:create"}));
    engine.run_frame();
    EXPECT_EQ(only(log, "button:"), (Log{"button:create", "button:start", "button:update",
                                         "button:gui-layout", "button:gui-draw"}));
    // A second activation must not repeat create, which belongs to the first one only.
    panel.set_active(false);
    panel.set_active(true);
    EXPECT_EQ(std::count(log.begin(), log.end(), "button:create"), 1);
}

TEST_F(LifecycleFixture, HandlesGoStaleOnDestroyAndSlotsAreNotConfusedWhenReused) {
    auto& a = engine.create_object("a");
    const ObjectHandle ha = a.handle();
    auto& child = a.create_child("child");
    const ObjectHandle hc = child.handle();
    EXPECT_EQ(engine.resolve(ha), &a);
    a.destroy();
    // No frame has run yet. Destroying the parent also makes the child's handle stale at once,
    // although both objects are still to be swept.
    EXPECT_EQ(engine.resolve(ha), nullptr);
    EXPECT_EQ(engine.resolve(hc), nullptr);
    EXPECT_EQ(engine.scene().find("a"), nullptr);
    engine.run_frame();
    EXPECT_EQ(engine.object_count(), 0u);
    auto& b = engine.create_object("b");  // takes a freed slot
    // A handle must tell a slot's former occupant from its present one; matching by slot alone
    // could return b here.
    EXPECT_EQ(engine.resolve(ha), nullptr);
    EXPECT_EQ(engine.resolve(hc), nullptr);
    EXPECT_EQ(engine.resolve(b.handle()), &b);
    EXPECT_EQ(engine.resolve(ObjectHandle{}), nullptr);
}

TEST_F(LifecycleFixture, HooksMayDestroyAndCreateWhileTheEngineIteratesThem) {
    // Created first, so its update runs before those of victim and self, and the victim is
    // destroyed before its own turn.
    auto& killer = engine.create_object("killer").add<Recorder>("killer", log);
    auto& victim_object = engine.create_object("victim");
    victim_object.add<Recorder>("victim", log);
    auto& self_object = engine.create_object("self");
    auto& self = self_object.add<Recorder>("self", log);
    engine.run_frame();
    log.clear();
    killer.when_updated = [&](Recorder& r) {
        victim_object.destroy();
        for (int i = 0; i < 50; ++i) {  // enough to move the behaviour list in memory
            r.engine().create_object("spawn").add<Recorder>("spawn", log);
        }
    };
    self.when_updated = [](Recorder& r) { r.owner().destroy(); };
    // Taken now because victim_object refers to a freed object once the frame has swept it; the
    // handle can still be asked about afterwards.
    const ObjectHandle victim = victim_object.handle();
    engine.run_frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "victim:update"), 0);  // destroyed: acts no more
    EXPECT_EQ(std::count(log.begin(), log.end(), "spawn:create"), 50);
    EXPECT_EQ(std::count(log.begin(), log.end(), "spawn:update"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "self:gui-draw"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "victim:destroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "self:destroy"), 1);
    EXPECT_EQ(engine.resolve(victim), nullptr);
    // Left in place, the callback would use the freed victim_object in the next frame and spawn
    // fifty more objects.
    killer.when_updated = nullptr;
    log.clear();
    engine.run_frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "spawn:update"), 50);
}

TEST_F(LifecycleFixture, TriggerHooksMayDestroyEitherObject) {
    engine.scenes().register_scene("s", [&](Scene& scene) {
        scene.set_physics(std::make_unique<ScriptedPhysics>());
        scene.create_object("gate").add<Recorder>("gate", log);
        scene.create_object("car").add<Recorder>("car", log);
    });
    engine.load_scene_now("s");
    // Starts both recorders, as a behaviour gets no physics hooks before its start.
    engine.run_frame();
    auto* physics = dynamic_cast<ScriptedPhysics*>(&engine.scene().physics());
    ASSERT_NE(physics, nullptr);
    SceneObject* gate = engine.scene().find("gate");
    SceneObject* car = engine.scene().find("car");
    gate->get<Recorder>()->when_trigger = [](Recorder&, SceneObject& other) { other.destroy(); };
    // Both events belong to one physics step. The first makes the gate destroy the car, so the
    // car's own hook is skipped, and the second event then names a car that no longer resolves and
    // must be dropped.
    physics->queued = {{TriggerEvent{gate->handle(), car->handle(), true},
                        TriggerEvent{gate->handle(), car->handle(), false}}};
    log.clear();
    engine.run_frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "gate:enter car"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "car:enter gate"), 0);  // gone before its turn
    EXPECT_EQ(std::count(log.begin(), log.end(), "gate:stay car"), 0);
    EXPECT_EQ(engine.scene().find("car"), nullptr);
}

TEST_F(LifecycleFixture, ComponentsCanBeDestroyedAloneAndWeakReferencesNotice) {
    auto& o = engine.create_object("o");
    auto& r = o.add<Recorder>("r", log);
    ComponentRef<Recorder> ref(&r);
    EXPECT_EQ(ref.get(), &r);
    r.destroy();
    // The reference reads null as soon as destroy() is called, before the frame that removes the
    // component.
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(o.get<Recorder>(), nullptr);
    engine.run_frame();
    // No start line, because the component was destroyed before any frame could start it.
    EXPECT_EQ(only(log, "r:"), (Log{"r:create", "r:destroy"}));
    EXPECT_TRUE(o.components().empty());
    auto& again = o.add<Recorder>("again", log);
    // Holds even if the new component is placed at the old one's address, so the reference cannot
    // rest on the pointer alone.
    EXPECT_EQ(ref.get(), nullptr);  // a later component is not the one referred to
    EXPECT_EQ(ComponentRef<Recorder>(&again).get(), &again);
}

TEST_F(LifecycleFixture, TemplatesInstantiateAtAPoseWithCreateHooksAfterFilling) {
    engine.resources().add_template("cars/Coupe", [&](SceneObject& root) {
        root.create_child("body").create_child("Vidrios");
        // The create hook waits until the template has been filled, so a callback set after add
        // still fires and finds the whole tree.
        root.add<Recorder>("coupe", log).when_created = [&](Recorder& r) {
            log.push_back(r.owner().find("body/Vidrios") != nullptr ? "glass found" : "glass missing");
        };
    });
    auto& parent = engine.create_object("parent");
    parent.set_local_position({10, 0, 0});
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The pose is in world space even with a parent. The parent stands at x = 10, so world x = 1
    // becomes local x = 1 - 10 = -9.
    SceneObject& car = engine.instantiate("cars/Coupe", {1, 2, 3}, turn, &parent);
    EXPECT_EQ(car.name(), "Coupe");
    EXPECT_EQ(car.parent(), &parent);
    EXPECT_NEAR(car.world_position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(car.local_position().x, -9.0f, 1e-5f);
    // The dot product of two unit quaternions is 1 when they are equal.
    EXPECT_NEAR(glm::dot(car.world_rotation(), turn), 1.0f, 1e-5f);
    EXPECT_EQ(log, (Log{"coupe:create", "glass found"}));
    EXPECT_EQ(engine.scene().find("parent/Coupe/body/Vidrios"), car.find("body/Vidrios"));
    try {
        engine.instantiate("cars/Missing", {}, glm::quat{1, 0, 0, 0});
        FAIL() << "an unknown template path must throw";
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("cars/Missing"), std::string::npos);
    }
}

TEST_F(LifecycleFixture, TreeLookupsTransformsAndRenames) {
    auto& root = engine.create_object("root");
    auto& body = root.create_child("body");
    auto& glass = body.create_child("Vidrios");
    EXPECT_EQ(root.find_child("body"), &body);
    EXPECT_EQ(root.find_child("Vidrios"), nullptr);  // direct children only
    EXPECT_EQ(root.find("body/Vidrios"), &glass);
    EXPECT_EQ(root.find("body/none"), nullptr);
    EXPECT_EQ(glass.path(), "root/body/Vidrios");
    glass.rename("Cristales");
    EXPECT_EQ(root.find("body/Cristales"), &glass);

    root.set_local_position({0, 0, 5});
    root.set_local_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    body.set_local_position({1, 0, 0});
    const glm::vec3 w = body.world_position();  // +X turned 90 degrees about +Y is -Z
    EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    // The root's z of 5 plus the turned offset of -1 gives 4.
    EXPECT_NEAR(w.z, 4.0f, 1e-5f);
    // The true keeps the world pose, so z stays 4 without the root. The body is now a top-level
    // object, and its path no longer begins with root.
    body.set_parent(nullptr, true);
    EXPECT_NEAR(body.world_position().z, 4.0f, 1e-5f);
    EXPECT_EQ(engine.scene().find("body/Cristales"), &glass);
    // Half a turn about the vertical axis through the origin takes z = 4 to z = -4.
    body.rotate_around({0, 0, 0}, {0, 1, 0}, 180.0f);
    EXPECT_NEAR(body.world_position().z, -4.0f, 1e-4f);

    // Queries by component type, as a physics world enumerates its colliders.
    glass.add<Recorder>("glass", log);
    root.add<Recorder>("root", log);
    // Hides glass, which sits below body, but not root, which stopped being its parent above. The
    // plain query therefore finds one recorder, and the one that includes inactive objects finds
    // two.
    body.set_active(false);
    EXPECT_EQ(engine.scene().find_components<Recorder>().size(), 1u);
    EXPECT_EQ(engine.scene().find_components<Recorder>(true).size(), 2u);
    EXPECT_EQ(body.find_in_children<Recorder>(), nullptr);
    EXPECT_EQ(body.find_in_children<Recorder>(true), glass.get<Recorder>());
}

TEST(EngineTwins, TwoEnginesRunSideBySideWithoutSharingState) {
    Log log;
    Engine first{std::make_unique<platform::HeadlessBackend>()};
    Engine second{std::make_unique<platform::HeadlessBackend>()};
    // Changed for the first engine only. Its three frames make 0.3 s, while the second keeps 1/30
    // s a frame and reaches 2/30 s.
    first.backend_as<HeadlessBackend>()->set_frame_seconds(0.1);
    first.scenes().register_scene("one", [&](Scene& s) { s.create_object("x").add<Recorder>("one", log); });
    second.scenes().register_scene("two", [&](Scene& s) { s.create_object("y").add<Recorder>("two", log); });
    first.load_scene_now("one");
    second.load_scene_now("two");
    first.run_frames(3);
    second.run_frame();
    // Done between the second engine's two frames: a shared time scale would stop its clock at
    // 1/30 s.
    first.clock().set_time_scale(0.0f);
    second.run_frame();
    EXPECT_NEAR(first.clock().time(), 0.3, 1e-9);
    EXPECT_NEAR(second.clock().time(), 2.0 / 30.0, 1e-9);
    EXPECT_EQ(second.clock().time_scale(), 1.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "one:update"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "two:update"), 2);
    // Scene names are registered per engine, so the first engine's scene is unknown to the second.
    EXPECT_THROW(second.load_scene("one"), UnknownSceneError);
}

}  // namespace
}  // namespace platform::test
