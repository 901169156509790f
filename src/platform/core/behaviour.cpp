/*
 * Keeps a behaviour's coroutines in slots and resumes those whose wait has ended. start_routine()
 * runs a new routine at once to its first suspension; resume_routines() takes it on from there,
 * checking the frame number and both clocks through wait_is_over(). Stopping only marks a slot;
 * sweep_routines() erases marked and finished slots, and only while resuming_ is zero, so a
 * routine may stop itself or its siblings.
 */
#include "platform/core/behaviour.h"

#include <algorithm>
#include <cassert>

namespace platform {

namespace {

bool wait_is_over(const RoutineWait& wait, std::uint64_t frame, double time, double unscaled_time) {
    // Clock sums drift by a few ulps; a wait due "now" must not slip a frame.
    constexpr double allowance = 1e-9;
    // The frame gate comes before any clock, so even a wait of zero seconds stays suspended until
    // resume_frame.
    if (frame < wait.resume_frame) {
        return false;
    }
    switch (wait.kind) {
        case WaitKind::scaled_seconds:
            // With until at 2.0, a time of 1.9999999995 passes, since the allowance lifts it just
            // above.
            return time + allowance >= wait.until;
        case WaitKind::realtime_seconds:
            return unscaled_time + allowance >= wait.until;
        case WaitKind::none:
        case WaitKind::frames:
            return true;
    }
    return true;
}

}  // namespace

Behaviour::~Behaviour() {
    assert(resuming_ == 0 && "a behaviour was destroyed while one of its routines ran");
}

RoutineId Behaviour::start_routine(Routine routine) {
    assert(routine.valid() && "start_routine() needs a routine that has not been started");
    Routine::Handle handle = routine.handle();
    handle.promise().owner = this;
    const RoutineId id = next_routine_id_++;
    routines_.push_back(RoutineSlot{id, std::move(routine), false});

    ++resuming_;
    handle.resume();
    --resuming_;
    // Copied out first, because the sweep may destroy the coroutine frame whose promise holds the
    // error.
    std::exception_ptr error = handle.promise().error;
    if (error) {
        stop_routine(id);
    }
    sweep_routines();
    if (error) {
        std::rethrow_exception(error);
    }
    return id;
}

void Behaviour::stop_routine(RoutineId id) {
    for (auto& slot : routines_) {
        if (slot.id == id) {
            slot.stopped = true;
        }
    }
    sweep_routines();
}

void Behaviour::stop_all_routines() {
    for (auto& slot : routines_) {
        slot.stopped = true;
    }
    sweep_routines();
}

std::size_t Behaviour::running_routines() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(),
                      [](const RoutineSlot& s) { return !s.stopped && !s.routine.done(); }));
}

std::exception_ptr Behaviour::resume_routines(std::uint64_t frame, double time, double unscaled_time) {
    std::exception_ptr first_error;
    ++resuming_;
    // By index: a routine may start others, which land at the end and wait for the next frame.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].stopped || routines_[i].routine.done()) {
            continue;
        }
        Routine::Handle handle = routines_[i].routine.handle();
        if (!wait_is_over(handle.promise().wait, frame, time, unscaled_time)) {
            continue;
        }
        // The routine may grow routines_ and move its slots, so the slot is indexed afresh
        // afterwards.
        handle.resume();
        if (handle.promise().error) {
            routines_[i].stopped = true;
            if (!first_error) {
                first_error = handle.promise().error;
            }
        }
    }
    --resuming_;
    sweep_routines();
    return first_error;
}

void Behaviour::sweep_routines() {
    // Nested starts count too: a routine that starts another takes resuming_ from 1 to 2 and back
    // to 1, so only the outermost caller sweeps.
    if (resuming_ > 0) {
        return;  // frames of running routines must not be freed under them
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.stopped || s.routine.done(); });
}

}  // namespace platform
