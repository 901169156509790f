#pragma once
// The base of the game's components. The engine calls the hooks in the order written down in
// Engine::run_frame(); a behaviour acts only while enabled, on an object active in the hierarchy,
// and never in the frame it was added.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform {

class Behaviour : public Component {
  public:
    ~Behaviour() override;

    // Runs once, when the object is first active in the hierarchy: for a scene's objects after the
    // builder has made all of them, in creation order; for objects made later, at once.
    virtual void on_create() {}
    // Runs once, in the first frame the behaviour acts, before its first on_update. No other hook
    // (physics step, trigger, GUI) runs before it.
    virtual void on_start() {}
    // The defaults of the per-frame hooks do nothing and note so: the engine stops calling a hook
    // that a behaviour does not override (most of a scene's behaviours override one or none).
    virtual void on_update() { idle_hooks_ |= idle_update; }
    // Every fixed physics step (Clock::delta() is the fixed step here).
    virtual void on_fixed_update() { idle_hooks_ |= idle_fixed_update; }
    // Every immediate-mode GUI pass: a layout pass, then a draw pass, each frame
    // (engine().gui().pass() tells which).
    virtual void on_gui() { idle_hooks_ |= idle_gui; }
    // A trigger volume and another collider: called on the behaviours of both objects, each with
    // the other object.
    virtual void on_trigger_enter(SceneObject& other) { (void)other; }
    virtual void on_trigger_stay(SceneObject& other) { (void)other; }
    // The object or this component is being destroyed (only when on_create ran).
    virtual void on_destroy() {}

    // Starts a routine and runs it up to its first co_await.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();
    // Routines started and not ended.
    std::size_t running_routines() const;

    bool created() const { return created_; }
    bool started() const { return started_; }

  private:
    friend class Engine;
    friend class SceneObject;

    struct RoutineSlot {
        RoutineId id = 0;
        Routine routine;
        bool stopped = false;
    };
    // Resumes the routines whose wait is over; returns the first error a routine raised.
    std::exception_ptr resume_routines(std::uint64_t frame, double time, double unscaled_time);
    void sweep_routines();

    static constexpr std::uint8_t idle_update = 1u << 0;
    static constexpr std::uint8_t idle_fixed_update = 1u << 1;
    static constexpr std::uint8_t idle_gui = 1u << 2;
    bool idle(std::uint8_t hook) const { return (idle_hooks_ & hook) != 0; }

    std::vector<RoutineSlot> routines_;
    RoutineId next_routine_id_ = 1;
    std::size_t registry_index_ = 0;  // place in the engine's list of behaviours
    int resuming_ = 0;
    bool created_ = false;
    bool started_ = false;
    std::uint8_t idle_hooks_ = 0;  // hooks whose default ran: not overridden
};

}  // namespace platform
