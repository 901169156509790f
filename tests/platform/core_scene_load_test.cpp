/*
 * Checks what happens to objects, physics and hooks when a headless engine goes from one scene to
 * another. The fixture registers two builders, loads the menu, runs it for two frames and clears
 * the log, so a test reads only what its own steps caused. Tests then request a load by name, run
 * a frame where the load is deferred, and compare object handles, the scene's roots, the physics
 * counters and the logged hook calls. The builders write to the fixture's log and physics
 * pointers, so those belong to whichever scene was built last.
 */
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "core_test_support.h"

namespace platform::test {
namespace {

// The log is declared before the engine and so destroyed after it: recorders keep a pointer to the
// log and write to it from their destroy hook.
struct SceneLoadFixture : ::testing::Test {
    Log log;
    Engine engine{std::make_unique<platform::HeadlessBackend>()};
    // Non-owning views, null until the matching builder has run. The scene receives the physics
    // itself, so use a pointer only while that scene is loaded.
    ScriptedPhysics* menu_physics = nullptr;
    ScriptedPhysics* race_physics = nullptr;

    void SetUp() override {
        // The builder runs again on each load of the menu, so a reload makes a second Music beside
        // the one that survived.
        engine.scenes().register_scene("menu", [this](Scene& scene) {
            auto physics = std::make_unique<ScriptedPhysics>();
            // Taken before the move below, which leaves the unique_ptr empty.
            menu_physics = physics.get();
            scene.set_physics(std::move(physics));
            auto& canvas = scene.create_object("Canvas");
            canvas.create_child("btn_Play").add<Recorder>("play", log);
            auto& music = scene.create_object("Music");
            music.add<Recorder>("music", log);
            music.create_child("Speaker").add<Recorder>("speaker", log);
            // The mark on the parent is enough for its child: Speaker has none of its own and is
            // still expected under Music after a load.
            music.set_survives_scene_load(true);
            // A marked child of a doomed parent survives too, lifted to the root.
            scene.create_object("Holder").create_child("Keeper").set_survives_scene_load(true);
        });
        engine.scenes().register_scene("race", [this](Scene& scene) {
            auto physics = std::make_unique<ScriptedPhysics>();
            race_physics = physics.get();
            scene.set_physics(std::move(physics));
            // The callback is assigned after add has returned, so the expected "track sees music"
            // line depends on the create hook running later than add.
            scene.create_object("Track").add<Recorder>("track", log).when_created = [this](Recorder& r) {
                log.push_back(r.engine().scene().find("Music") != nullptr ? "track sees music" : "no music");
            };
        });
        engine.load_scene_now("menu");
        // Two frames get the start hooks of the menu done, so a later "music:start" would mean a
        // survivor was started twice.
        engine.run_frames(2);
        log.clear();
    }
};

TEST_F(SceneLoadFixture, ALoadReplacesEveryObjectButTheSurvivors) {
    // Handles instead of pointers, because a handle to a destroyed object can still be asked
    // about: it resolves to null, where a pointer would dangle.
    const ObjectHandle button = engine.scene().find("Canvas/btn_Play")->handle();
    const ObjectHandle canvas = engine.scene().find("Canvas")->handle();
    const ObjectHandle music = engine.scene().find("Music")->handle();
    const ObjectHandle keeper = engine.scene().find("Holder/Keeper")->handle();

    engine.load_scene("race");
    EXPECT_EQ(engine.scene().name(), "menu");  // not before the end of the frame
    engine.run_frame();

    EXPECT_EQ(engine.scene().name(), "race");
    EXPECT_EQ(engine.resolve(button), nullptr);
    EXPECT_EQ(engine.resolve(canvas), nullptr);
    ASSERT_NE(engine.resolve(music), nullptr);
    EXPECT_EQ(engine.scene().find("Music"), engine.resolve(music));
    EXPECT_EQ(engine.scene().find("Keeper"), engine.resolve(keeper));
    EXPECT_EQ(engine.resolve(keeper)->parent(), nullptr);
    EXPECT_NE(engine.scene().find("Music/Speaker"), nullptr);
    EXPECT_EQ(engine.scene().find("Canvas"), nullptr);
    EXPECT_EQ(engine.scene().roots().size(), 3u);  // Music, Keeper, Track
    // The survivors were in place before the builder gave the scene its physics.
    ASSERT_NE(race_physics, nullptr);
    // Track is absent because it is created after set_physics, and Keeper's path no longer has
    // Holder in front, so it was already a root by then.
    EXPECT_EQ(race_physics->attached_objects, (std::vector<std::string>{"Music", "Music/Speaker", "Keeper"}));
    // One more than the roots, since Speaker hangs under Music.
    EXPECT_EQ(engine.object_count(), 4u);

    // The old scene's objects went with their hooks; the survivors were not created again.
    EXPECT_EQ(std::count(log.begin(), log.end(), "play:destroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "music:destroy"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "music:create"), 0);
    // The prefix has no colon so that it also matches the callback's own line. Had Music been
    // missing, "no music" would be filtered out and the comparison would fail.
    EXPECT_EQ(only(log, "track"), (Log{"track:create", "track sees music"}));

    log.clear();
    engine.run_frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "music:start"), 0);  // started in the menu already
    EXPECT_EQ(std::count(log.begin(), log.end(), "music:update"), 1);
    // The log was cleared after the load, so this start belongs to the new scene's first full
    // frame, while its create hook ran during the load.
    EXPECT_EQ(std::count(log.begin(), log.end(), "track:start"), 1);
}

TEST_F(SceneLoadFixture, TheLastRequestOfAFrameWinsAndUnknownNamesFailAtOnce) {
    engine.load_scene("race");
    engine.load_scene("menu");
    try {
        engine.load_scene("screen_Nowhere");
        FAIL() << "an unknown scene must throw";
    } catch (const UnknownSceneError& e) {
        EXPECT_EQ(e.scene_name(), "screen_Nowhere");
        EXPECT_NE(std::string(e.what()).find("screen_Nowhere"), std::string::npos);
    }
    engine.run_frame();
    // The scene was called "menu" before as well, so the name alone does not prove a reload. The
    // second Music counted below does.
    EXPECT_EQ(engine.scene().name(), "menu");
    EXPECT_EQ(engine.scene().find("Track"), nullptr);
    ASSERT_NE(engine.scene().find("Canvas/btn_Play"), nullptr);
    // The survivors of the last menu stay alone: the new menu's music is a second object.
    int music_objects = 0;
    for (const auto& root : engine.scene().roots()) {
        music_objects += root->name() == "Music" ? 1 : 0;
    }
    EXPECT_EQ(music_objects, 2);
}

TEST_F(SceneLoadFixture, TheNewSceneHasItsOwnPhysicsAndTheOldOneHearsItsComponentsLeave) {
    const int added = menu_physics->added;
    // At least the play, music and speaker recorders, which the builder adds after it has set the
    // physics.
    EXPECT_GE(added, 3);
    ScriptedPhysics* old_physics = menu_physics;
    int removed_before_teardown = old_physics->removed;
    EXPECT_EQ(removed_before_teardown, 0);
    // Destroys the component and not its object. The removal is checked after a frame has run and
    // before the load, while the old physics still exists.
    engine.scene().find("Canvas/btn_Play")->get<Recorder>()->destroy();
    engine.run_frame();
    EXPECT_EQ(old_physics->removed, 1);
    engine.scenes().register_scene("plain", [](Scene& scene) { scene.create_object("Menu"); });
    engine.load_scene_now("plain");
    // The "plain" builder sets no physics, so the cast gives null unless the menu's physics was
    // carried over.
    EXPECT_EQ(dynamic_cast<ScriptedPhysics*>(&engine.scene().physics()), nullptr);
}

TEST_F(SceneLoadFixture, ABuilderThatThrowsLeavesTheEngineUsable) {
    // Throws after creating an object, so the load is abandoned with a half-built scene.
    engine.scenes().register_scene("broken", [](Scene& scene) {
        scene.create_object("half");
        throw std::runtime_error("track layout X009 is missing");
    });
    EXPECT_THROW(engine.load_scene_now("broken"), std::runtime_error);
    engine.load_scene_now("race");
    engine.run_frame();
    EXPECT_EQ(engine.scene().name(), "race");
    // An update in the log shows that the next scene really runs and was not merely given its
    // name.
    EXPECT_NE(std::count(log.begin(), log.end(), "track:update"), 0);
}

}  // namespace
}  // namespace platform::test
