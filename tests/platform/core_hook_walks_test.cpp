// The frame's walks over behaviours skip those that leave a hook at its default, yet every
// behaviour that overrides it is called, in creation order, while behaviours come and go, move up
// the list when those before them are swept, and start late.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"

namespace {

using Calls = std::vector<std::string>;

// Overrides only the per-frame update.
class Ticker : public platform::Behaviour {
  public:
    Ticker(std::string name, Calls& calls) : name_(std::move(name)), calls_(&calls) {}
    void on_update() override { calls_->push_back(name_); }

  private:
    std::string name_;
    Calls* calls_;
};

// Overrides only the physics step.
class Stepper : public platform::Behaviour {
  public:
    Stepper(std::string name, Calls& calls) : name_(std::move(name)), calls_(&calls) {}
    void on_fixed_update() override { calls_->push_back(name_); }

  private:
    std::string name_;
    Calls* calls_;
};

// Overrides nothing: only the first walk of each hook meets it.
class Quiet : public platform::Behaviour {};

TEST(HookWalks, EveryOverriderIsCalledInCreationOrderWhileTheListChanges) {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    Calls updates;
    Calls steps;
    std::vector<platform::SceneObject*> objects;
    const auto add = [&](const std::string& name) {
        platform::SceneObject& o = engine.create_object(name);
        o.add<Quiet>();
        o.add<Ticker>(name, updates);
        o.add<Quiet>();
        o.add<Stepper>(name, steps);
        objects.push_back(&o);
    };
    for (const char* name : {"a", "b", "c", "d"}) {
        add(name);
    }
    struct Case {
        const char* what;
        std::function<void()> change;
        Calls expected;
    };
    const Case cases[] = {
        {"all four", [] {}, {"a", "b", "c", "d"}},
        {"b destroyed: gone at once, the rest swept down the list",
         [&] { objects[1]->destroy(); },
         {"a", "c", "d"}},
        {"a new one acts from the next frame", [&] { add("e"); }, {"a", "c", "d", "e"}},
        {"c switched off", [&] { objects[2]->set_active(false); }, {"a", "d", "e"}},
        {"a destroyed, c back on, f added",
         [&] {
             objects[0]->destroy();
             objects[2]->set_active(true);
             add("f");
         },
         {"c", "d", "e", "f"}},
        {"nothing changed", [] {}, {"c", "d", "e", "f"}},
    };
    engine.run_frame();  // the first frame starts them
    for (const Case& c : cases) {
        c.change();
        engine.run_frame();  // a change takes effect within this frame or from the next
        updates.clear();
        steps.clear();
        engine.run_frame();
        EXPECT_EQ(updates, c.expected) << c.what;
        // A frame of 1/30 s holds one or two physics steps; each calls every stepper in order.
        ASSERT_FALSE(steps.empty()) << c.what;
        EXPECT_EQ(steps.size() % c.expected.size(), 0u) << c.what;
        EXPECT_EQ(Calls(steps.begin(), steps.begin() + static_cast<long>(c.expected.size())), c.expected)
            << c.what;
    }
}

}  // namespace
