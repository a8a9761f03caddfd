/*
 * Checks when the engine's coroutine sequences start, wait, resume and end. A Host component
 * writes a log line at the stages of its sequences, and the tests drive time by hand with step,
 * run_seconds and run_frames, then compare the log, the count of running sequences and the count
 * of live Guard objects. The guards live in coroutine frames, so a count of zero means those
 * frames were destroyed. Later tests use OrderHost to compare resume order across kinds of wait
 * and Waiter to find the exact frame on which a wait ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Counts live guards so tests can see that ended sequences ran their destructors.
int g_live_guards = 0;
// Local to a coroutine, it lives in the coroutine's frame, so it is destroyed both when the body
// finishes and when the frame is dropped at a wait. Copying is barred, so one guard is counted
// once.
struct Guard {
    Guard() { ++g_live_guards; }
    ~Guard() { --g_live_guards; }
    Guard(const Guard&) = delete;
};

class Host : public Component {
    ENGINE_METHODS(Host, Component)
  public:
    std::vector<std::string> log;

    Sequence Steps() {
        log.push_back("begin");
        co_await wait_seconds(1);
        log.push_back("after 1s");
        co_await next_frame();
        log.push_back("next frame");
        co_await end_of_frame();
        log.push_back("end of frame");
    }
    Sequence Inner() {
        Guard g;
        log.push_back("inner begin");
        co_await wait_seconds(1);
        log.push_back("inner end");
    }
    // While Inner waits, two guards are alive: this one and Inner's.
    Sequence Outer() {
        Guard g;
        co_await Inner();
        log.push_back("outer after inner");
    }
    Sequence Throws() {
        // This wait moves the throw out of start_sequence and into a later frame.
        co_await next_frame();
        throw std::runtime_error("sequence failure");
    }
    Sequence ThrowsInner() {
        co_await Throws();
        log.push_back("never");
    }
    Sequence GameWait() {
        co_await wait_seconds(3);
        log.push_back("game");
    }
    Sequence RealWait() {
        co_await wait_real_seconds(3);
        log.push_back("real");
    }
    Sequence SwitchesOwnObjectOff() {
        Guard g;
        co_await next_frame();
        object().set_active(false);
        log.push_back("after switching off");  // runs to the next wait, then the sequence ends
        co_await next_frame();
        log.push_back("never");
    }
    void Ping() { log.push_back("ping"); }
    int pings() const { return static_cast<int>(std::count(log.begin(), log.end(), "ping")); }
};

// Starting or invoking by name needs an entry here; the other sequences are started by passing the
// object their method returns.
ENGINE_METHOD_TABLE(Host) {
    t.sequence("Steps", &Host::Steps);
    t.sequence("Outer", &Host::Outer);
    t.method("Ping", &Host::Ping);
}

class SequenceTest : public EngineTest {
  protected:
    // The counter is a global, so it is reset before each test.
    SequenceTest() { g_live_guards = 0; }
    Host& host(const char* name = "H") { return create_object(name).add_component<Host>(); }
};

TEST_F(SequenceTest, RunsSynchronouslyToTheFirstWaitThenResumesOnTime) {
    Host& h = host();
    h.start_sequence("Steps");
    EXPECT_EQ(h.log, (std::vector<std::string>{"begin"}));
    engine_.run_seconds(0.9, 0.1);
    EXPECT_EQ(h.log.size(), 1u);
    engine_.step(0.1);  // game time 1.0, the tenth frame
    EXPECT_EQ(h.log.back(), "after 1s");
    engine_.step(0.1);
    EXPECT_EQ(h.log, (std::vector<std::string>{"begin", "after 1s", "next frame", "end of frame"}))
        << "end of frame resumes within the same frame as the next-frame wait";
    EXPECT_EQ(engine_.running_sequence_count(), 0u);
}

TEST_F(SequenceTest, GameTimeWaitsSlowDownUnderTheTimeScaleAndRealTimeWaitsDoNot) {
    Host& h = host();
    h.start_sequence(h.GameWait());
    h.start_sequence(h.RealWait());
    // At 0.001 the first 3.05 s give about 0.003 s of game time, and the next 100 s bring it to at
    // most about 0.103 s, far short of the 3 s wait.
    engine_.set_time_scale(0.001);
    engine_.run_seconds(3.05, 0.05);
    EXPECT_EQ(h.log, (std::vector<std::string>{"real"}));
    engine_.run_seconds(100, 1.0);
    EXPECT_EQ(h.log.size(), 1u) << "3 s of game time take 3000 s at 0.001";
    engine_.set_time_scale(1);
    engine_.run_seconds(3.1, 0.1);
    EXPECT_EQ(h.log.back(), "game");
}

TEST_F(SequenceTest, AwaitingAnotherSequenceRunsItToItsEndOnTheSameHost) {
    Host& h = host();
    h.start_sequence("Outer");
    EXPECT_EQ(h.log, (std::vector<std::string>{"inner begin"}));
    engine_.run_seconds(1.1, 0.1);
    EXPECT_EQ(h.log, (std::vector<std::string>{"inner begin", "inner end", "outer after inner"}));
    EXPECT_EQ(g_live_guards, 0);
}

TEST_F(SequenceTest, SwitchingTheHostOffMidWaitEndsNestedSequencesAndCleansUp) {
    Host& h = host();
    h.start_sequence("Outer");
    EXPECT_EQ(g_live_guards, 2);
    engine_.step(0.5);
    // No frame is stepped between this call and the checks, so the coroutine frames must go at
    // once and not at the next update.
    h.object().set_active(false);
    EXPECT_EQ(g_live_guards, 0) << "both frames destroyed at their suspension points";
    EXPECT_EQ(engine_.running_sequence_count(), 0u);
    h.object().set_active(true);
    engine_.run_seconds(2, 0.1);
    EXPECT_EQ(h.log, (std::vector<std::string>{"inner begin"})) << "an ended sequence never resumes";
}

TEST_F(SequenceTest, ASequenceThatSwitchesItsOwnObjectOffEndsAtItsNextWait) {
    Host& h = host();
    h.start_sequence(h.SwitchesOwnObjectOff());
    engine_.run_frames(3);
    EXPECT_EQ(h.log, (std::vector<std::string>{"after switching off"}));
    EXPECT_EQ(g_live_guards, 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SequenceTest, AThrowingSequenceEndsAloneWithOneErrorLine) {
    Host& a = host("A");
    Host& b = host("B");
    // The exception from Throws passes through the co_await in ThrowsInner, so two nested
    // sequences end but only one error is logged.
    a.start_sequence(a.ThrowsInner());
    b.start_sequence("Steps");
    engine_.run_seconds(1.5, 0.1);
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find("sequence failure"), std::string::npos);
    EXPECT_TRUE(a.log.empty()) << "the awaiting sequence ends with the failure";
    EXPECT_EQ(b.log.back(), "end of frame");
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefused) {
    Host& h = host();
    h.object().set_active(false);
    SequenceHandle s = h.start_sequence("Steps");
    EXPECT_FALSE(s);
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_FALSE(h.start_sequence("NoSuchSequence"));
}

TEST_F(SequenceTest, StopByHandleByNameAndAll) {
    Host& h = host();
    SequenceHandle s1 = h.start_sequence("Steps");
    h.stop_sequence(s1);
    h.start_sequence("Outer");
    h.start_sequence("Outer");
    // One stop by name ends both running copies of Outer.
    h.stop_sequence("Outer");
    EXPECT_EQ(engine_.running_sequence_count(), 0u);
    h.start_sequence(h.GameWait());
    h.start_sequence(h.RealWait());
    h.stop_all_sequences();
    // Four seconds outlast both 3 s waits, so a sequence that was not stopped would show in the
    // log.
    engine_.run_seconds(4, 0.5);
    EXPECT_EQ(h.log, (std::vector<std::string>{"begin", "inner begin", "inner begin"}));
    h.stop_sequence(s1);  // stale handle: no effect
}

TEST_F(SequenceTest, ConditionWaitsAreTestedOncePerFrameFromTheNextFrame) {
    Host& h = host();
    int tests = 0;
    // Already true at the start, so a condition tested inside start_sequence would raise the count
    // to 1 too early.
    bool open = true;
    // The captures live in the closure and not in the coroutine frame, so the closure is a named
    // local that outlives the wait.
    auto seq = [&]() -> Sequence {
        co_await wait_until([&] {
            ++tests;
            return open;
        });
        h.log.push_back("passed");
    };
    h.start_sequence(seq());
    EXPECT_EQ(tests, 0) << "not tested in the frame it started";
    engine_.step(0.1);
    EXPECT_EQ(tests, 1);
    EXPECT_EQ(h.log, (std::vector<std::string>{"passed"}));
}

TEST_F(SequenceTest, SceneLoadEndsOldSequencesAndCallsWhileSurvivorsKeepTheirs) {
    Host* in_scene = nullptr;
    Host* survivor = nullptr;
    engine_.register_scene("First", [&] {
        in_scene = &create_object("InScene").add_component<Host>();
        auto& keep = create_object("Keep");
        survivor = &keep.add_component<Host>();
    });
    engine_.register_scene("Second", [] { create_object("Other"); });
    engine_.open_scene("First");
    keep_across_loads(survivor->object());
    in_scene->start_sequence(in_scene->GameWait());
    in_scene->invoke_repeating("Ping", 0.1, 0.1);
    survivor->start_sequence(survivor->GameWait());
    survivor->invoke_repeating("Ping", 0.1, 0.1);
    // The raw in_scene pointer must not be used after the load; the Ref can still be tested and
    // turns false once the object is gone.
    Ref<Host> old(in_scene);
    engine_.load_scene("Second");
    engine_.step(0.05);  // the load happens at the end of this frame
    EXPECT_FALSE(old);
    EXPECT_EQ(engine_.active_scene_name(), "Second");
    // With the earlier 0.05 s this makes 3.25 s, past the 3 s wait and enough for about 32 pings
    // 0.1 s apart; the bound of 25 leaves room.
    engine_.run_seconds(3.2, 0.1);
    EXPECT_NE(std::find(survivor->log.begin(), survivor->log.end(), "game"), survivor->log.end());
    EXPECT_GE(survivor->pings(), 25);
    EXPECT_EQ(engine_.running_sequence_count(), 0u);
}

TEST_F(SequenceTest, TenThousandWaitingSequencesLeaveNothingBehindWhenTheirHostsAreDestroyed) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 100; ++i) {
        Host& h = host();
        objects.push_back(&h.object());
        for (int k = 0; k < 100; ++k) h.start_sequence(h.Outer());
    }
    // 100 hosts times 100 sequences times two guards, Outer's and Inner's.
    EXPECT_EQ(g_live_guards, 20000);
    for (auto* o : objects) destroy(*o);
    engine_.step(0.1);
    EXPECT_EQ(g_live_guards, 0);
    EXPECT_EQ(engine_.running_sequence_count(), 0u);
}

// Sequences that become ready in one frame resume in the order they were started, whatever they waited for.
class OrderHost : public Component {
  public:
    // Owned by the test and used without a null check, so it must be set before a sequence
    // resumes.
    std::vector<int>* log = nullptr;
    Sequence Timed(int n, double seconds) {
        co_await wait_seconds(seconds);
        log->push_back(n);
    }
    Sequence Real(int n, double seconds) {
        co_await wait_real_seconds(seconds);
        log->push_back(n);
    }
    // Two waits make it ready in the second frame, the same one in which the other kinds become
    // ready in the test.
    Sequence Frame(int n) {
        co_await next_frame();
        co_await next_frame();
        log->push_back(n);
    }
    // The flag is read through the pointer at each test, so it must outlive the wait.
    Sequence When(int n, const bool* flag) {
        co_await wait_until([flag] { return *flag; });
        log->push_back(n);
    }
};

TEST_F(SequenceTest, SequencesReadyInOneFrameResumeInStartOrder) {
    std::vector<int> log;
    bool go = false;
    auto& h = create_object("Order").add_component<OrderHost>();
    h.log = &log;
    h.start_sequence(h.Timed(1, 0.02));
    h.start_sequence(h.Frame(2));
    h.start_sequence(h.Real(3, 0.01));
    h.start_sequence(h.When(4, &go));
    h.start_sequence(h.Timed(5, 0.01));  // due before 1, started after it
    // At 0.005 s no timed wait is due; the next step brings 0.025 s, past both 0.01 and 0.02, so
    // all five become ready together.
    engine_.step(0.005);
    EXPECT_TRUE(log.empty());
    go = true;
    engine_.step(0.02);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5}));
}

// A sequence stopped while it waits long leaves nothing behind that a later one could trip over.
TEST_F(SequenceTest, StoppedLongWaitsLeaveLaterWaitsOnTime) {
    std::vector<int> log;
    auto& h = create_object("Order").add_component<OrderHost>();
    h.log = &log;
    for (int i = 0; i < 5000; ++i) h.stop_sequence(h.start_sequence(h.Timed(0, 1e6)));
    h.start_sequence(h.Timed(7, 0.5));
    engine_.run_seconds(1.0);
    EXPECT_EQ(log, std::vector<int>{7});
    EXPECT_EQ(engine_.running_sequence_count(), 0u);
}

// Game time is a sum of frame times, so n frames of dt can add up to a hair less than n * dt: a wait or a
// delayed call of exactly that long must still end on frame n, not one frame late.
class Waiter : public Host {
  public:
    std::vector<uint64_t> resumed;  // frames after the start, one entry per wait that ended
    Sequence Wait(double seconds, bool real) {
        const uint64_t start = Time::frame_count();
        if (real)
            co_await wait_real_seconds(seconds);
        else
            co_await wait_seconds(seconds);
        resumed.push_back(Time::frame_count() - start);
    }
};

TEST_F(SequenceTest, AWaitOfAWholeNumberOfFramesEndsOnItsLastFrame) {
    struct Case {
        double seconds, dt;
        int frames;
    };
    // Examples: 0.1f widened to double is about 0.1000000015, slightly more than six frames of
    // 1/60 s, yet must end on frame 6. At 0.03 s a frame, three frames give 0.09 and four give
    // 0.12, so the wait ends on frame 4.
    const std::vector<Case> cases = {
        {0.1, 1.0 / 60, 6},
        {static_cast<double>(0.1f), 1.0 / 60, 6},  // a float interval, as the analytics drain keeps it
        {1.0, 0.1, 10},
        {0.5, 1.0 / 30, 15},
        {10.0, 1.0 / 60, 600},
        {0.1, 0.03, 4},  // not a whole number of frames: the first frame past it
    };
    // The clocks move on from case to case: each wait starts where the one before left them.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.dt << " s a frame");
        auto& w = create_object("W").add_component<Waiter>();
        w.start_sequence(w.Wait(c.seconds, false));
        w.start_sequence(w.Wait(c.seconds, true));
        w.invoke("Ping", c.seconds);
        // One frame short of the target nothing may have ended; the next step must end both waits
        // and make the call.
        engine_.run_frames(c.frames - 1, c.dt);
        EXPECT_TRUE(w.resumed.empty());
        EXPECT_EQ(w.pings(), 0);
        engine_.step(c.dt);
        const auto n = static_cast<uint64_t>(c.frames);
        EXPECT_EQ(w.resumed, (std::vector<uint64_t>{n, n}));
        EXPECT_EQ(w.pings(), 1);
        destroy(w.object());
    }
}

}  // namespace
