// The engine's frame. The order of one frame is written down once, in run_frame(); everything else
// in this file is a step of it.
#include "platform/engine.h"

#include <cassert>

#include "platform/backend/headless/headless_backend.h"
#include "platform/format/culture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/selectable.h"

namespace platform {

namespace {

// Clears the in-frame flag also when a hook throws, so the engine stays usable.
class FrameGuard {
  public:
    explicit FrameGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FrameGuard() { flag_ = false; }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;

  private:
    bool& flag_;
};

std::unique_ptr<Backend> require_backend(std::unique_ptr<Backend> backend) {
    if (!backend) {
        throw std::invalid_argument("an engine needs a backend: pass platform::HeadlessBackend or a windowed one");
    }
    return backend;
}

}  // namespace

Engine::Engine(std::unique_ptr<Backend> backend)
    : services_(std::make_unique<Services>()),
      backend_(require_backend(std::move(backend))),
      mixer_(backend_->create_mixer()),
      scene_(std::make_unique<Scene>(*this, std::string{})) {
    assert(mixer_ && "a backend must make a mixer");
}

Engine::~Engine() {
    tear_down_scene();
}

// One frame:
//   0. the clock advances by the backend's frame duration (scaled by the time scale); finished
//      HTTP requests are delivered and adverts advance (Services::begin_frame);
//   1. input is polled from the backend; keys and gamepad move the UI focus and drags scroll
//      (UiNavigator); pointer and touch presses reach the UI (Selectable::click);
//   2. physics: for each fixed step of 0.02 s of scaled time that is due (at most
//      Clock::max_catch_up_steps), on_fixed_update of every behaviour, then the scene's physics
//      step, then the trigger events of that step (on_trigger_enter on the first overlap,
//      on_trigger_stay while it lasts) on the behaviours of both objects;
//   3. on_start of behaviours not yet started, then on_update of every started behaviour;
//   4. routines whose wait is over resume;
//   5. the backend draws the world; the GUI passes run (on_gui in a layout pass, then in a draw
//      pass); the backend draws the UI and presents; the mixer advances;
//   6. destroyed objects and components go; a requested scene load replaces the scene (objects
//      marked to survive scene loads stay).
// A behaviour acts only while enabled on an active object, never in the frame it was added, and
// no hook but on_create runs before its on_start. Lists are walked by index and new behaviours are
// appended, so hooks may create and destroy objects freely.
void Engine::run_frame() {
    assert(!in_frame_ && "run_frame() called from inside a frame");
    FrameGuard guard(in_frame_);

    try {
        run_frame_steps();
    } catch (...) {
        // A hook threw: leave no step half-open for the next frame.
        clock_.set_in_fixed_step(false);
        gui_.end_pass();
        throw;
    }
}

void Engine::run_frame_steps() {
    const double seconds = backend_->next_frame_seconds(*this);
    const int steps = clock_.begin_frame(seconds);
    services_->begin_frame(static_cast<float>(seconds));

    backend_->poll_input(*this);
    input_.end_poll();
    ui_navigator_.update(*this);
    deliver_pointer_to_ui();

    run_physics_steps(steps);

    run_updates();

    resume_routines();

    backend_->draw_world(*this);
    run_gui_pass(GuiPass::layout);
    run_gui_pass(GuiPass::draw);
    backend_->draw_ui(*this);
    backend_->present(*this);
    mixer_->update(*this, seconds);

    sweep_destroyed();
    if (!pending_scene_.empty()) {
        const std::string name = std::move(pending_scene_);
        pending_scene_.clear();
        replace_scene(name);
    }
}

void Engine::run_frames(int count) {
    for (int i = 0; i < count; ++i) {
        run_frame();
    }
}

void Engine::run_for(double seconds) {
    const double until = clock_.unscaled_time() + seconds;
    while (clock_.unscaled_time() + 1e-9 < until) {
        run_frame();
    }
}

bool Engine::acts(const Behaviour& b) const {
    return b.created_ && b.born_frame() < clock_.frame_count() && b.is_active_and_enabled();
}

void Engine::deliver_pointer_to_ui() {
    // A press counts when the pointer goes down and up over the same widget, as with a real button.
    const Screen& screen = services_->screen();
    glm::vec2 screen_point = input_.pointer_position();
    bool went_down = input_.pointer_went_down(0);
    bool went_up = input_.pointer_went_up(0);
    for (const Touch& t : input_.touches()) {
        if (t.phase == TouchPhase::began) {
            went_down = true;
            screen_point = t.position;
        } else if (t.phase == TouchPhase::ended) {
            went_up = true;
            screen_point = t.position;
        }
    }
    if (!went_down && !went_up) {
        return;
    }
    const glm::vec2 point = screen_to_canvas(screen_point, screen.width(), screen.height());
    const HitResult hit = hit_test(*scene_, point);
    const ObjectHandle target = hit.selectable != nullptr ? hit.selectable->owner().handle() : ObjectHandle{};
    if (went_down) {
        pointer_press_target_ = target;
        pointer_held_ = ComponentRef<PointerEvents>(hit.pointer_events);
        if (hit.pointer_events != nullptr && hit.pointer_events->on_down) {
            const auto on_down = hit.pointer_events->on_down;  // the handler may remove its component
            on_down();
        }
    }
    if (went_up) {
        // A press that scrolled a list is not a click on what it started on.
        if (!target.is_null() && target == pointer_press_target_ && !ui_navigator_.pointer_dragged()) {
            if (SceneObject* pressed = resolve(target); pressed != nullptr && pressed->get<Selectable>()) {
                pressed->get<Selectable>()->click(point);
            }
        }
        pointer_press_target_ = {};
        if (PointerEvents* held = pointer_held_.get(); held != nullptr && held->on_up) {
            const auto on_up = held->on_up;
            pointer_held_ = {};
            on_up();
        }
        pointer_held_ = {};
    }
}

void Engine::refresh_hook_lists() {
    if (!hook_lists_stale_) {
        return;
    }
    hook_lists_stale_ = false;
    hook_lists_.start.clear();
    hook_lists_.fixed_update.clear();
    hook_lists_.update.clear();
    hook_lists_.gui.clear();
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        const Behaviour* b = behaviours_[i];
        if (b == nullptr) {
            continue;
        }
        const auto at = static_cast<std::uint32_t>(i);
        if (!b->started_) {
            hook_lists_.start.push_back(at);
        }
        if (!b->idle(Behaviour::idle_fixed_update)) {
            hook_lists_.fixed_update.push_back(at);
        }
        if (!b->idle(Behaviour::idle_update)) {
            hook_lists_.update.push_back(at);
        }
        if (!b->idle(Behaviour::idle_gui)) {
            hook_lists_.gui.push_back(at);
        }
    }
}

void Engine::run_physics_steps(int steps) {
    for (int step = 0; step < steps; ++step) {
        clock_.set_in_fixed_step(true);
        refresh_hook_lists();
        for (std::size_t k = 0; k < hook_lists_.fixed_update.size(); ++k) {
            Behaviour* b = behaviours_[hook_lists_.fixed_update[k]];
            if (b != nullptr && !b->idle(Behaviour::idle_fixed_update) && acts_started(*b)) {
                b->on_fixed_update();
                hook_lists_stale_ |= b->idle(Behaviour::idle_fixed_update);
            }
        }
        scene_->physics().step(static_cast<float>(Clock::fixed_step));
        deliver_trigger_events();
        clock_.set_in_fixed_step(false);
    }
}

namespace {

template <class Hook>
void call_behaviours_of(SceneObject& object, const Hook& hook) {
    // By index: a hook may add components to the object.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(object.components()[i].get())) {
            hook(*b);
        }
    }
}

}  // namespace

void Engine::deliver_trigger_events() {
    trigger_events_.clear();
    scene_->physics().drain_trigger_events(trigger_events_);
    const std::vector<TriggerEvent> events = std::move(trigger_events_);
    trigger_events_.clear();
    for (const TriggerEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            // Resolved again for each side: the first side's hooks may have destroyed either object.
            SceneObject* self = resolve(side == 0 ? e.trigger : e.other);
            SceneObject* other = resolve(side == 0 ? e.other : e.trigger);
            if (self == nullptr || other == nullptr) {
                break;
            }
            call_behaviours_of(*self, [&](Behaviour& b) {
                if (acts_started(b) && !other->is_destroyed()) {
                    if (e.entered) {
                        b.on_trigger_enter(*other);
                    } else {
                        b.on_trigger_stay(*other);
                    }
                }
            });
        }
    }
}

void Engine::run_updates() {
    refresh_hook_lists();
    for (std::size_t k = 0; k < hook_lists_.start.size(); ++k) {
        Behaviour* b = behaviours_[hook_lists_.start[k]];
        if (b != nullptr && !b->started_ && acts(*b)) {
            b->started_ = true;
            hook_lists_stale_ = true;
            b->on_start();
        }
    }
    refresh_hook_lists();
    for (std::size_t k = 0; k < hook_lists_.update.size(); ++k) {
        Behaviour* b = behaviours_[hook_lists_.update[k]];
        if (b != nullptr && !b->idle(Behaviour::idle_update) && acts_started(*b)) {
            b->on_update();
            hook_lists_stale_ |= b->idle(Behaviour::idle_update);
        }
    }
}

void Engine::resume_routines() {
    std::exception_ptr first_error;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        // Routines go on while their behaviour is disabled; they end when its object is deactivated.
        if (b == nullptr || b->routines_.empty() || b->is_destroyed() || b->owner().is_destroyed() ||
            !b->owner().active_in_hierarchy()) {
            continue;
        }
        std::exception_ptr error =
            b->resume_routines(clock_.frame_count(), clock_.time(), clock_.unscaled_time());
        if (error && !first_error) {
            first_error = error;
        }
    }
    if (first_error) {
        std::rethrow_exception(first_error);
    }
}

void Engine::run_gui_pass(GuiPass pass) {
    gui_.begin_pass(pass);
    refresh_hook_lists();
    for (std::size_t k = 0; k < hook_lists_.gui.size(); ++k) {
        Behaviour* b = behaviours_[hook_lists_.gui[k]];
        if (b != nullptr && !b->idle(Behaviour::idle_gui) && acts_started(*b)) {
            b->on_gui();
            hook_lists_stale_ |= b->idle(Behaviour::idle_gui);
        }
    }
    gui_.end_pass();
}

}  // namespace platform
