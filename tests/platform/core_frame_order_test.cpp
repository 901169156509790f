#include <gtest/gtest.h>

#include "core_test_support.h"

namespace platform::test {
namespace {

class Waiter : public Behaviour {
  public:
    explicit Waiter(Log& log) : log_(&log) {}
    void on_start() override { start_routine(run()); }
    Routine run() {
        for (;;) {
            co_await next_frame();
            log_->push_back("routine:resume");
        }
    }

  private:
    Log* log_;
};

// One engine with a logging backend, a scene with a recorder "a", a trigger volume "gate" and a
// car "car" whose overlaps the physics stand-in scripts.
struct FrameFixture : ::testing::Test {
    Log log;
    Engine engine{std::make_unique<LoggingBackend>(log)};
    ScriptedPhysics* physics = nullptr;
    SceneObject* gate = nullptr;
    SceneObject* car = nullptr;

    void SetUp() override {
        engine.scenes().register_scene("track", [this](Scene& scene) {
            auto p = std::make_unique<ScriptedPhysics>(&log);
            physics = p.get();
            scene.set_physics(std::move(p));
            gate = &scene.create_object("gate");
            gate->add<Recorder>("gate", log);
            gate->add<Waiter>(log);
            car = &scene.create_object("car");
            car->add<Recorder>("car", log);
        });
        engine.load_scene_now("track");
        log.clear();
    }
};

TEST_F(FrameFixture, FirstFrameStartsBehavioursAfterPhysicsAndBeforeUpdates) {
    engine.run_frame();  // 1/30 s: one fixed step is due
    // No behaviour has started during the physics step, so none gets a physics hook yet.
    const Log in_order = {
        "backend:poll", "physics:step",       "gate:start",      "car:start",      "gate:update",
        "car:update",   "backend:draw-world", "gate:gui-layout", "car:gui-layout", "gate:gui-draw",
        "car:gui-draw", "backend:draw-ui",    "backend:present",
    };
    EXPECT_EQ(log, in_order);
}

TEST_F(FrameFixture, LaterFramesRunTheWholeOrderWithTriggersAfterEachStep) {
    engine.run_frame();
    physics->queued = {
        {TriggerEvent{gate->handle(), car->handle(), true}},
        {TriggerEvent{gate->handle(), car->handle(), false}},
    };
    log.clear();
    engine.run_frame();  // accumulated 2/30 s less one step: two steps are due
    const Log expected = {
        "backend:poll",   "gate:fixed",    "car:fixed",      "physics:step",
        "gate:enter car",  // the trigger's behaviours with the other object
        "car:enter gate",  // and the other's with the trigger
        "gate:fixed",     "car:fixed",     "physics:step",   "gate:stay car",      "car:stay gate",
        "gate:update",    "car:update",    "routine:resume", "backend:draw-world", "gate:gui-layout",
        "car:gui-layout", "gate:gui-draw", "car:gui-draw",   "backend:draw-ui",    "backend:present",
    };
    EXPECT_EQ(log, expected);
    EXPECT_FLOAT_EQ(physics->last_dt, 0.02f);
}

TEST_F(FrameFixture, DestructionAndSceneLoadComeLastInTheFrame) {
    engine.run_frame();
    engine.scenes().register_scene(
        "next", [this](Scene& scene) { scene.create_object("n").add<Recorder>("next", log); });
    SceneObject* gate_now = gate;
    car->get<Recorder>()->when_updated = [&](Recorder&) {
        gate_now->destroy();
        engine.load_scene("next");
    };
    log.clear();
    engine.run_frame();
    // The car's draw pass still ran in the old scene, then the gate went, then the old scene.
    const Log tail(log.end() - 6, log.end());
    const Log expected = {"car:gui-draw", "backend:draw-ui", "backend:present",
                          "gate:destroy", "car:destroy",     "next:create"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(engine.scene().name(), "next");
}

TEST_F(FrameFixture, GuiLabelsOfTheDrawPassAreKeptForTheBackend) {
    struct Hud : Behaviour {
        void on_gui() override {
            const bool draw = engine().gui().pass() == GuiPass::draw;
            engine().gui().label({0, 0, 200, 40}, draw ? "drawn" : "layout", {});
        }
    };
    car->add<Hud>();
    engine.run_frames(2);
    ASSERT_EQ(engine.gui().labels().size(), 1u);
    EXPECT_EQ(engine.gui().labels()[0].text, "drawn");
    EXPECT_EQ(engine.gui().pass(), GuiPass::none);
}

}  // namespace
}  // namespace platform::test
