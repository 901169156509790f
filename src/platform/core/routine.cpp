/*
 * Frees coroutine frames and records what a suspended routine waits for. A co_await reaches
 * set_wait through RoutineAwaiter, which leaves the wait in the routine's promise.
 */
#include "platform/core/routine.h"

#include <cassert>

#include "platform/core/behaviour.h"
#include "platform/engine.h"

namespace platform {

// The frame held so far is destroyed first. The source is left empty, so its destructor does not
// destroy the same frame again.
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

namespace detail {

// At time 10.0 in frame 50, a wait of 0.5 scaled seconds gives resume_frame 51 and until 10.5.
void set_wait(Routine::promise_type& promise, WaitKind kind, double seconds) {
    assert(promise.owner != nullptr && "co_await in a routine that was not started with start_routine()");
    const Clock& clock = promise.owner->engine().clock();
    promise.wait.kind = kind;
    // Every wait lasts at least until the next frame, so a routine never spins within one.
    promise.wait.resume_frame = clock.frame_count() + 1;
    switch (kind) {
        case WaitKind::scaled_seconds:
            promise.wait.until = clock.time() + seconds;
            break;
        case WaitKind::realtime_seconds:
            promise.wait.until = clock.unscaled_time() + seconds;
            break;
        case WaitKind::none:
        case WaitKind::frames:
            promise.wait.until = 0.0;
            break;
    }
}

}  // namespace detail
}  // namespace platform
