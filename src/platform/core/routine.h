#pragma once
// Resumable routines: C++20 coroutines owned by a behaviour and resumed by the engine in step 4 of
// the frame. A routine runs at once up to its first co_await when started.
//
//     platform::Routine Blinker::blink() {
//         for (;;) {
//             co_await platform::wait_seconds(0.3f);
//             toggle_lamps();
//         }
//     }
//     ... start_routine(blink());
//
// A routine ends when its body returns, when it is stopped, when its owner's object is deactivated
// or destroyed, and with the scene. Its frame is freed then, with its locals.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class Behaviour;

enum class WaitKind { none, frames, scaled_seconds, realtime_seconds };

struct RoutineWait {
    WaitKind kind = WaitKind::none;
    std::uint64_t resume_frame = 0;  // not before this frame
    double until = 0.0;              // clock time to reach (scaled or unscaled by kind)
};

class Routine {
  public:
    struct promise_type {
        Behaviour* owner = nullptr;  // not owning: the owner holds the routine
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Identifies a started routine to stop it; 0 is none.
using RoutineId = std::uint64_t;

namespace detail {
void set_wait(Routine::promise_type& promise, WaitKind kind, double seconds);
}

class RoutineAwaiter {
  public:
    RoutineAwaiter(WaitKind kind, double seconds) : kind_(kind), seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const { detail::set_wait(handle.promise(), kind_, seconds_); }
    void await_resume() const noexcept {}

  private:
    WaitKind kind_;
    double seconds_;
};

// Resumes in the next frame's routine step.
inline RoutineAwaiter next_frame() {
    return {WaitKind::frames, 0.0};
}
// Resumes once this much scaled time has passed (never in the same frame); stops while paused.
inline RoutineAwaiter wait_seconds(double seconds) {
    return {WaitKind::scaled_seconds, seconds};
}
// As wait_seconds, in unscaled time: goes on while the time scale is 0.
inline RoutineAwaiter wait_seconds_realtime(double seconds) {
    return {WaitKind::realtime_seconds, seconds};
}

}  // namespace platform
