#pragma once
// A tiny built-in scene, "demo": a counter label, a button that counts and a button that quits.
// It lets scripts and the app's tests run before the game's own scenes exist.
#include "platform/automation/automation_driver.h"
#include "platform/engine.h"

namespace circuito_app {

struct DemoState {
    int presses = 0;
};

// The state must outlive the engine's scenes.
void register_demo_scene(platform::Engine& engine, DemoState& state);
void register_demo_globals(platform::AutomationDriver& driver, const DemoState& state);

}  // namespace circuito_app
