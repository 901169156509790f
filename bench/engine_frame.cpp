// Engine overhead per headless frame, and the cost of making and destroying a small object.
#include <benchmark/benchmark.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"

namespace {

// A deliberately light behaviour: one rotation per frame and one increment per fixed step, so the
// figures mostly show what the engine spends on calling it.
class Spinner : public platform::Behaviour {
  public:
    void on_update() override {
        // The frame's delta is used directly as an angle in radians about the local Y axis: a
        // delta of 0.02 turns the object 0.02 rad, about 1.1 degrees.
        owner().set_local_rotation(owner().local_rotation() *
                                   glm::angleAxis(engine().clock().delta(), glm::vec3(0, 1, 0)));
    }
    void on_fixed_update() override { ++steps_; }

  private:
    long steps_ = 0;
};

// 2,000 objects in trees of four, one behaviour on every fourth object.
void build_crowd(platform::Scene& scene) {
    for (int i = 0; i < 500; ++i) {
        auto& root = scene.create_object("car_" + std::to_string(i));
        root.add<Spinner>();
        // Each tree is three levels deep on one side (root, body, Vidrios) and two on the other
        // (root, wheel).
        auto& body = root.create_child("body");
        body.create_child("Vidrios");
        root.create_child("wheel");
    }
}

void BM_HeadlessFrame(benchmark::State& state) {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    engine.scenes().register_scene("crowd", build_crowd);
    engine.load_scene_now("crowd");
    // Two untimed frames keep any first-frame work after the load out of the measure.
    engine.run_frames(2);
    for (auto _ : state) {
        engine.run_frame();
    }
    state.counters["objects"] = static_cast<double>(engine.object_count());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    engine.scenes().register_scene("crowd", build_crowd);
    engine.load_scene_now("crowd");
    // Each instance makes seven objects: the root, body, Vidrios and four wheels, with one Spinner
    // on the root.
    engine.resources().add_template("cars/Small", [](platform::SceneObject& root) {
        root.add<Spinner>();
        root.create_child("body").create_child("Vidrios");
        for (const char* wheel : {"wheel_FL", "wheel_FR", "wheel_RL", "wheel_RR"}) {
            root.create_child(wheel);
        }
    });
    for (auto _ : state) {
        platform::SceneObject& car = engine.instantiate("cars/Small", {0, 0, 0}, glm::quat{1, 0, 0, 0});
        car.destroy();
        // This frame also updates the whole crowd, so BM_HeadlessFrame's figure has to be
        // subtracted to see the small car's own cost. The reference must not be used after it.
        engine.run_frame();  // the sweep at the end of the frame frees it
    }
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
