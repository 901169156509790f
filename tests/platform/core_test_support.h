/*
 * Lets a test check the order of calls across behaviours, backend and physics, because they can
 * all append to one log that the test owns. Entries read as a source, a colon and an event, such
 * as "music:start" or "physics:step", which lets a test pick out one source by prefix. The log is
 * held by plain pointer throughout, so it must outlive the engine that runs these objects.
 */
#pragma once
// Helpers for the engine tests: a behaviour that writes every hook call into a shared log, a
// backend that logs its calls, and a physics stand-in with scripted trigger events.
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/silent_mixer.h"
#include "platform/engine.h"

namespace platform::test {

using Log = std::vector<std::string>;

// Callbacks are optional and run after the hook's own entry is written, so whatever they log
// follows it. With tag "a", a start callback that writes "x" gives "a:start", then "a:x".
class Recorder : public Behaviour {
  public:
    Recorder(std::string tag, Log& log) : tag_(std::move(tag)), log_(&log) {}

    std::function<void(Recorder&)> when_created;
    std::function<void(Recorder&)> when_started;
    std::function<void(Recorder&)> when_updated;
    std::function<void(Recorder&)> when_fixed;
    std::function<void(Recorder&, SceneObject&)> when_trigger;

    void on_create() override { hook("create", when_created); }
    void on_start() override { hook("start", when_started); }
    void on_update() override { hook("update", when_updated); }
    void on_fixed_update() override { hook("fixed", when_fixed); }
    // Logs the pass as well, so layout and drawing can be told apart; a pass other than layout
    // counts as drawing.
    void on_gui() override { write(engine().gui().pass() == GuiPass::layout ? "gui-layout" : "gui-draw"); }
    void on_trigger_enter(SceneObject& other) override {
        write("enter " + other.name());
        if (when_trigger) {
            when_trigger(*this, other);
        }
    }
    void on_trigger_stay(SceneObject& other) override { write("stay " + other.name()); }
    void on_destroy() override { write("destroy"); }

    // Public so that callbacks can add lines under the same tag.
    void write(const std::string& what) { log_->push_back(tag_ + ":" + what); }

  private:
    void hook(const char* name, const std::function<void(Recorder&)>& extra) {
        write(name);
        // Calling an empty std::function throws std::bad_function_call, so an unset callback is
        // skipped.
        if (extra) {
            extra(*this);
        }
    }
    std::string tag_;
    Log* log_;
};

// Reports the same frame length each time, so simulated time does not depend on how fast the test
// machine is.
class LoggingBackend final : public Backend {
  public:
    explicit LoggingBackend(Log& log, double frame_seconds = 1.0 / 30.0)
        : log_(&log), frame_seconds_(frame_seconds) {}
    std::string_view name() const override { return "logging"; }
    bool headless() const override { return true; }
    double next_frame_seconds(Engine&) override { return frame_seconds_; }
    void poll_input(Engine&) override { log_->push_back("backend:poll"); }
    void draw_world(Engine&) override { log_->push_back("backend:draw-world"); }
    void draw_ui(Engine&) override { log_->push_back("backend:draw-ui"); }
    void present(Engine&) override { log_->push_back("backend:present"); }
    // Writes neither a file nor a log entry.
    void save_screenshot(Engine&, const std::filesystem::path&) override {}
    std::unique_ptr<AudioMixer> create_mixer() override { return std::make_unique<SilentMixer>(); }

  private:
    Log* log_;
    double frame_seconds_;
};

// Steps are logged; each step hands out the events queued for it.
class ScriptedPhysics final : public PhysicsSystem {
  public:
    // The log may be null: steps are then counted but not logged.
    explicit ScriptedPhysics(Log* log = nullptr) : log_(log) {}
    void step(float dt) override {
        ++steps;
        last_dt = dt;
        if (log_ != nullptr) {
            log_->push_back("physics:step");
        }
        // One batch per step, oldest first. With batches A and B queued, the first step readies A,
        // the second B, and a third adds nothing. A batch that was not drained is replaced by the
        // next one, not joined to it.
        if (!queued.empty()) {
            ready_ = std::move(queued.front());
            queued.erase(queued.begin());
        }
    }
    // Appends to what the caller already holds, then forgets the events, so a second drain before
    // the next step yields none.
    void drain_trigger_events(std::vector<TriggerEvent>& out) override {
        out.insert(out.end(), ready_.begin(), ready_.end());
        ready_.clear();
    }
    void attach(Scene& scene) override {
        scene.for_each_object([this](SceneObject& o) { attached_objects.push_back(o.path()); });
    }
    void on_component_added(Component&) override { ++added; }
    void on_component_removed(Component&) override { ++removed; }

    // The outer vector is the order of steps; an empty inner vector stands for a step without
    // events.
    std::vector<std::vector<TriggerEvent>> queued;  // per step
    std::vector<std::string> attached_objects;      // what the scene held when this became its physics
    int steps = 0;
    float last_dt = 0.0f;
    int added = 0;
    int removed = 0;

  private:
    Log* log_;
    std::vector<TriggerEvent> ready_;
};

// The entries of a log that start with a prefix, in order.
inline Log only(const Log& log, const std::string& prefix) {
    Log out;
    for (const auto& line : log) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a starts-with test. An empty prefix keeps the whole log.
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace platform::test
