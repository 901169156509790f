/*
 * Checks how the clock paces physics steps, scaled time and real time, and how coroutine waits
 * follow it. Each test builds a headless engine, steps it frame by frame and compares recorded
 * calls or frame numbers with values worked out beforehand. Timed is the usual subject for waits:
 * its endless routine picks a wait from its public settings and writes each resume to a Counters
 * outside the behaviour. Those settings are made between add and the first frame, because that
 * frame runs on_start and with it the first wait.
 */
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "core_test_support.h"

namespace platform::test {
namespace {

// Counts its own destruction, to see a routine's frame freed with its locals.
struct Probe {
    int* destroyed;
    explicit Probe(int* d) : destroyed(d) {}
    // A copy would be destroyed too and counted, so copying is barred to keep one routine frame
    // equal to one count.
    Probe(const Probe&) = delete;
    ~Probe() { ++*destroyed; }
};

// What a routine did, kept outside its behaviour so it can be read after the behaviour is gone.
struct Counters {
    std::vector<std::uint64_t> resumed_frames;
    int locals_destroyed = 0;
};

class Timed : public Behaviour {
  public:
    explicit Timed(Counters& counters) : counters_(&counters) {}
    WaitKind kind = WaitKind::scaled_seconds;
    double seconds = 0.1;
    RoutineId id = 0;

    void on_start() override { id = start_routine(run()); }
    Routine run() {
        Probe probe(&counters_->locals_destroyed);
        // The loop has no exit, so probe can only be destroyed when the suspended coroutine frame
        // itself is freed.
        for (;;) {
            if (kind == WaitKind::frames) {
                co_await next_frame();
            } else if (kind == WaitKind::scaled_seconds) {
                co_await wait_seconds(seconds);
            } else {
                co_await wait_seconds_realtime(seconds);
            }
            // Reached only after a wait ends: the stretch that on_start runs up to the first
            // co_await records nothing.
            counters_->resumed_frames.push_back(engine().clock().frame_count());
        }
    }

  private:
    Counters* counters_;
};

TEST(Clock, FixedStepsComeFromAnAccumulatorWithACatchUpCap) {
    struct Case {
        double frame_seconds;
        int frames;
        int expected_steps;
    };
    // The start frame already feeds the accumulator. At 0.01 s it leaves 0.01, nine more frames
    // make 0.10, and 0.10 / 0.02 gives five steps. At 0.5 s twenty-five steps are due in a frame,
    // but five run.
    const Case cases[] = {
        {1.0 / 30.0, 3, 5},                // 0.1 s: rounding must not lose the fifth step
        {0.02, 7, 7},       {0.01, 9, 5},  // a step every other frame
        {0.5, 1, 5},                       // capped: the backlog is dropped, not carried
        {0.5, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame_seconds);
        Log log;  // outlives the engine, whose teardown still writes to it
        Engine e{std::make_unique<platform::HeadlessBackend>()};
        // Set before the first frame, since the start frame's time counts towards the expected
        // steps as well.
        e.backend_as<HeadlessBackend>()->set_frame_seconds(c.frame_seconds);
        e.create_object("o").add<Recorder>("o", log);
        e.run_frame();  // start; from now on fixed hooks run
        const auto before = std::count(log.begin(), log.end(), "o:fixed");
        e.run_frames(c.frames);
        EXPECT_EQ(std::count(log.begin(), log.end(), "o:fixed") - before, c.expected_steps);
    }
}

TEST(Clock, TimeScaleZeroStopsPhysicsScaledTimeAndScaledWaitsButNotRealtime) {
    Log log;
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    auto& object = e.create_object("o");
    auto& recorder = object.add<Recorder>("o", log);
    Counters scaled, realtime;
    object.add<Timed>(scaled);
    object.add<Timed>(realtime).kind = WaitKind::realtime_seconds;
    std::vector<float> deltas_in_fixed;
    // Inside a physics step delta() has to read as the step length, not the frame's 1/30 s; the
    // loop at the end checks each sample.
    recorder.when_fixed = [&](Recorder& r) { deltas_in_fixed.push_back(r.engine().clock().delta()); };
    e.run_frames(2);
    const double time_before = e.clock().time();
    const auto fixed_before = std::count(log.begin(), log.end(), "o:fixed");
    const auto scaled_before = scaled.resumed_frames.size();
    const auto realtime_before = realtime.resumed_frames.size();

    e.clock().set_time_scale(0.0f);
    // A 0.1 s wait takes about three frames, so the realtime routine resumes some ten times here.
    // The check below asks only for more than five, which leaves room for rounding.
    e.run_frames(30);  // a whole second of real time
    EXPECT_EQ(e.clock().delta(), 0.0f);
    EXPECT_FLOAT_EQ(e.clock().unscaled_delta(), 1.0f / 30.0f);
    EXPECT_DOUBLE_EQ(e.clock().time(), time_before);
    EXPECT_EQ(std::count(log.begin(), log.end(), "o:fixed"), fixed_before);
    EXPECT_EQ(scaled.resumed_frames.size(), scaled_before);
    EXPECT_GT(realtime.resumed_frames.size(), realtime_before + 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "o:update"), 32);  // frames go on

    e.clock().set_time_scale(1.0f);
    // Six frames are 0.2 s of scaled time, enough for the 0.1 s wait that was held up by the pause
    // to run out.
    e.run_frames(6);
    EXPECT_GT(std::count(log.begin(), log.end(), "o:fixed"), fixed_before);
    EXPECT_GT(scaled.resumed_frames.size(), scaled_before);
    for (float d : deltas_in_fixed) {
        EXPECT_FLOAT_EQ(d, 0.02f);
    }
}

TEST(Clock, AHookThatThrowsInAPhysicsStepLeavesTheStepClosed) {
    Log log;
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    auto& r = e.create_object("o").add<Recorder>("o", log);
    bool thrown = false;
    r.when_fixed = [&](Recorder&) {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("wheel collider missing");
        }
    };
    std::vector<float> update_deltas;
    r.when_updated = [&](Recorder& self) { update_deltas.push_back(self.engine().clock().delta()); };
    e.run_frame();
    // The throw comes before this frame's updates, so the frame adds nothing to update_deltas.
    EXPECT_THROW(e.run_frame(), std::runtime_error);
    EXPECT_FALSE(e.clock().in_fixed_step());
    e.run_frame();
    // One entry from the first frame and one from the third. A step left open would make the last
    // one 0.02 instead of 1/30.
    ASSERT_EQ(update_deltas.size(), 2u);
    EXPECT_FLOAT_EQ(update_deltas.back(), 1.0f / 30.0f);
}

TEST(Routines, WaitsResumeInTheFrameTheirTimeIsReached) {
    struct Case {
        WaitKind kind;
        double seconds;
        std::vector<std::uint64_t> expected;  // frames of the first resumes, started in frame 1
    };
    // A wait counts from the resume, not from the previous deadline. With 0.05 s, the start at
    // 0.033 is due at 0.083 and met in frame 3 (0.100); the next is due at 0.150 and met in frame
    // 5 (0.167).
    const Case cases[] = {
        {WaitKind::frames, 0.0, {2, 3, 4, 5}},
        {WaitKind::scaled_seconds, 0.1, {4, 7, 10}},  // 3 frames of 1/30 s each time
        {WaitKind::scaled_seconds, 0.0, {2, 3, 4}},   // never twice in one frame
        {WaitKind::realtime_seconds, 0.05, {3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Engine e{std::make_unique<platform::HeadlessBackend>()};
        Counters counters;
        auto& t = e.create_object("o").add<Timed>(counters);
        t.kind = c.kind;
        t.seconds = c.seconds;
        e.run_frames(10);
        const auto& got = counters.resumed_frames;
        // Must be fatal: the range built below would run past the end of a shorter list.
        ASSERT_GE(got.size(), c.expected.size());
        EXPECT_EQ(std::vector<std::uint64_t>(got.begin(), got.begin() + static_cast<long>(c.expected.size())),
                  c.expected);
    }
}

TEST(Routines, EndWithTheirOwnerAndFreeTheirLocals) {
    struct Case {
        const char* how;
        std::function<void(Engine&, SceneObject&, Timed&)> end;
    };
    const Case cases[] = {
        {"destroy the object", [](Engine&, SceneObject& o, Timed&) { o.destroy(); }},
        {"destroy the parent", [](Engine&, SceneObject& o, Timed&) { o.parent()->destroy(); }},
        {"deactivate the parent", [](Engine&, SceneObject& o, Timed&) { o.parent()->set_active(false); }},
        {"destroy the behaviour", [](Engine&, SceneObject&, Timed& t) { t.destroy(); }},
        {"stop it", [](Engine&, SceneObject&, Timed& t) { t.stop_routine(t.id); }},
        {"stop all", [](Engine&, SceneObject&, Timed& t) { t.stop_all_routines(); }},
        {"load a scene", [](Engine& e, SceneObject&, Timed&) { e.load_scene_now("empty"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Engine e{std::make_unique<platform::HeadlessBackend>()};
        e.scenes().register_scene("empty", [](Scene&) {});
        auto& parent = e.create_object("parent");
        // The extra level lets some cases end the routine through an ancestor instead of its own
        // object.
        auto& o = parent.create_child("o");
        Counters counters;
        auto& t = o.add<Timed>(counters);
        t.kind = WaitKind::frames;
        // Frame 1 starts the routine and frames 2 and 3 resume it, so it is suspended in a wait
        // when the case ends it.
        e.run_frames(3);
        ASSERT_EQ(t.running_routines(), 1u);
        ASSERT_EQ(counters.locals_destroyed, 0);
        const std::size_t resumes = counters.resumed_frames.size();
        // From here on o and t may refer to freed objects, so the checks below read only counters.
        c.end(e, o, t);
        e.run_frames(3);
        // Exactly one: zero would mean a leaked coroutine frame, two a frame destroyed twice.
        EXPECT_EQ(counters.locals_destroyed, 1);
        EXPECT_EQ(counters.resumed_frames.size(), resumes);
    }
}

TEST(Routines, AnErrorInARoutineLeavesTheFrameAndTheEngineUsable) {
    struct Faulty : Behaviour {
        void on_start() override { start_routine(run()); }
        Routine run() {
            co_await next_frame();
            throw std::runtime_error("lamp table is empty");
        }
    };
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    e.create_object("o").add<Faulty>();
    e.run_frame();
    EXPECT_THROW(e.run_frame(), std::runtime_error);
    EXPECT_FALSE(e.in_frame());
    // The failed routine must have been dropped, because resuming a coroutine that ended by an
    // exception is undefined.
    EXPECT_NO_THROW(e.run_frames(2));
}

TEST(Routines, ARoutineStartedFromARoutineWaitsForItsOwnTurn) {
    struct Chain : Behaviour {
        std::vector<std::string> seen;
        void on_start() override { start_routine(outer()); }
        Routine outer() {
            co_await next_frame();
            seen.push_back("outer " + std::to_string(engine().clock().frame_count()));
            // start_routine runs the new body up to its first co_await before returning, which
            // puts "inner 2" ahead of "outer still running".
            start_routine(inner());
            stop_all_routines();  // the running routine is only marked; it is freed after it yields
            seen.push_back("outer still running");
        }
        Routine inner() {
            seen.push_back("inner " + std::to_string(engine().clock().frame_count()));
            co_await next_frame();
            // Not reached, since stop_all_routines ends inner during its first wait; frames 3 and
            // 4 would show it otherwise.
            seen.push_back("inner again");
        }
    };
    Engine e{std::make_unique<platform::HeadlessBackend>()};
    auto& c = e.create_object("o").add<Chain>();
    e.run_frames(4);
    EXPECT_EQ(c.seen, (std::vector<std::string>{"outer 2", "inner 2", "outer still running"}));
    EXPECT_EQ(c.running_routines(), 0u);
}

}  // namespace
}  // namespace platform::test
