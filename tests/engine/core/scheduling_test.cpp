/*
 * Covers what makes code run later or at a set moment: delayed and repeating calls by method name,
 * callbacks posted from other threads, events, scene loads, input edges and the clock. Most tests
 * drive the engine with frames of a chosen length, so the expected counts follow from simple sums
 * of time. The event tests need no engine, since an Event calls its subscribers directly from
 * invoke.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/events.h"
#include "support/alloc_counter.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// invoke finds a method by the name given in the method table below. A method left out of the
// table cannot be scheduled, even if the class has it.
class Ticker : public Component {
    ENGINE_METHODS(Ticker, Component)
  public:
    int ticks = 0;
    std::vector<double> at;
    void Tick() {
        ++ticks;
        at.push_back(engine::Time::now());
    }
    void Fail() { throw std::runtime_error("tick failed"); }
};

ENGINE_METHOD_TABLE(Ticker) {
    t.method("Tick", &Ticker::Tick);
    t.method("Fail", &Ticker::Fail);
}

using CallTest = EngineTest;

TEST_F(CallTest, DelayedCallFiresOnceAfterItsGameTimeDelay) {
    auto& t = create_object("T").add_component<Ticker>();
    t.invoke("Tick", 2.0);
    EXPECT_TRUE(t.is_invoking("Tick"));
    // Stops one frame short of the delay. The second run goes well past it, to 2.95 s, to show
    // that the call does not come again.
    engine_.run_seconds(1.95, 0.05);
    EXPECT_EQ(t.ticks, 0);
    engine_.run_seconds(1.0, 0.05);
    EXPECT_EQ(t.ticks, 1);
    EXPECT_FALSE(t.is_invoking("Tick"));
}

TEST_F(CallTest, RepeatingCallFiresAtMostOncePerFrameEvenWhenFramesAreLongerThanItsPeriod) {
    auto& t = create_object("T").add_component<Ticker>();
    t.invoke_repeating("Tick", 0.0, 0.2);
    engine_.run_frames(5, 1.0);
    // Five seconds hold 25 periods of 0.2 s, but each of the five frames gives one tick.
    EXPECT_EQ(t.ticks, 5);
    engine_.run_frames(11, 0.1);
    // 1.1 s of short frames add five ticks. The periods missed in the long frames are not made up,
    // or the count would run far ahead.
    EXPECT_EQ(t.ticks, 10) << "back to one tick every 0.2 s with short frames";
}

TEST_F(CallTest, RepeatingCallKeepsRunningWhileDisabledOrOffAndEndsWhenDestroyed) {
    auto& o = create_object("T");
    auto& t = o.add_component<Ticker>();
    t.invoke_repeating("Tick", 0.5, 0.5);
    t.set_enabled(false);
    engine_.run_seconds(1.05, 0.05);
    o.set_active(false);
    engine_.run_seconds(1.0, 0.05);
    // The component is disabled for the ticks at 0.5 and 1.0 s and its object is off for those at
    // 1.5 and 2.0 s, yet the four still come.
    EXPECT_EQ(t.ticks, 4);
    // t is a plain reference and dangles once the object is freed, so the handle is what may be
    // asked afterwards.
    Ref<Ticker> ref(t);
    destroy(o);
    engine_.run_seconds(1.0, 0.05);
    EXPECT_FALSE(ref);
}

TEST_F(CallTest, CancelByNameAndUnknownNames) {
    auto& t = create_object("T").add_component<Ticker>();
    t.invoke_repeating("Tick", 0.1, 0.1);
    t.invoke("Fail", 0.1);
    // Cancels by name, so the pending Fail is left alone and still runs.
    t.cancel_invoke("Tick");
    t.invoke("NoSuchMethod", 0.1);
    engine_.run_seconds(1, 0.05);
    EXPECT_EQ(t.ticks, 0);
    auto errs = errors();
    ASSERT_EQ(errs.size(), 2u) << "the unknown name, and the one failing call";
    // Fail was scheduled first and for the same time, yet the unknown name is reported ahead of
    // it: that error comes from scheduling the call, not from waiting for it.
    EXPECT_NE(errs[0].find("NoSuchMethod"), std::string::npos);
    EXPECT_NE(errs[1].find("tick failed"), std::string::npos);
}

TEST_F(CallTest, PostedCallbacksFromOtherThreadsRunAtTheStartOfTheNextFrame) {
    std::atomic<int> posted{0};
    // A plain int is enough, because the posted callbacks run on the main thread during step and
    // not on the threads that post them.
    int ran = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 250; ++k) {
                post_to_main([&ran] { ++ran; });
                ++posted;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(ran, 0);
    engine_.step(0.016);
    // Four threads post 250 callbacks each, and a single step runs them all.
    EXPECT_EQ(ran, 1000);
}

TEST(EventTest, ACallbackMayUnsubscribeItselfAndNewSubscribersWaitForTheNextInvocation) {
    Event<int> ev;
    std::vector<std::string> log;
    // Declared ahead of subscribe because the callback captures it by reference and its value is
    // known when subscribe returns.
    Event<int>::Id self = 0;
    self = ev.subscribe([&](int v) {
        log.push_back("once " + std::to_string(v));
        // The callback goes on using its captures on the next line, so the event must keep the
        // closure alive until the call has returned, even though it is already unsubscribed.
        ev.unsubscribe(self);
        ev.subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });
    });
    Event<int>::Id second = ev.subscribe([&](int v) { log.push_back("second " + std::to_string(v)); });
    ev.invoke(1);
    ev.unsubscribe(second);
    ev.invoke(2);
    // The late subscriber misses the invocation it was added in. In the second one it is the sole
    // subscriber left.
    EXPECT_EQ(log, (std::vector<std::string>{"once 1", "second 1", "late 2"}));
}

// A callback that raises the event again runs the inner invocation to its end first; one unsubscribed in
// there is not called by the outer one either, and the list is whole again once both are done.
TEST(EventTest, NestedInvocationsSeeUnsubscribesAtOnceAndAllocateNothing) {
    Event<int> ev;
    std::vector<std::string> log;
    Event<int>::Id victim = 0;
    ev.subscribe([&](int depth) {
        log.push_back("outer " + std::to_string(depth));
        if (depth == 0) {
            // Depth 1 does not recurse again. The inner run reaches victim and last, then victim
            // is removed, so the outer run goes from here straight to last.
            ev.invoke(1);
            ev.unsubscribe(victim);
        }
    });
    victim = ev.subscribe([&](int depth) { log.push_back("victim " + std::to_string(depth)); });
    ev.subscribe([&](int depth) { log.push_back("last " + std::to_string(depth)); });
    ev.invoke(0);
    EXPECT_EQ(log, (std::vector<std::string>{"outer 0", "outer 1", "victim 1", "last 1", "last 0"}));
    EXPECT_EQ(ev.size(), 2u);

    Event<int> counted;
    int sum = 0;
    for (int i = 0; i < 3; ++i) counted.subscribe([&](int v) { sum += v; });
    // Counting begins after the subscriptions, which may allocate; the hundred invocations after
    // it may not.
    const testing_support::AllocationCount count;
    for (int i = 0; i < 100; ++i) counted.invoke(1);
    EXPECT_EQ(sum, 300);
    // Placed after the check of sum, so that part still runs in builds that do not count
    // allocations.
    SKIP_UNLESS_ALLOCATIONS_COUNTED();
    EXPECT_EQ(count.so_far(), 0u);
}

TEST(EventTest, AThrowingCallbackEndsOnlyItselfWithOneErrorLine) {
    console::clear();
    Event<> ev;
    int after = 0;
    ev.subscribe([] { throw std::runtime_error("listener failed"); });
    ev.subscribe([&] { ++after; });
    ev.invoke();
    // The failing callback was subscribed first, so the second one shows that invoke carries on
    // after an exception.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(console::count(console::Level::Error), 1u);
    EXPECT_TRUE(console::contains_substring("listener failed"));
}

using SceneTest = EngineTest;

TEST_F(SceneTest, AliasesOpenOneSceneAndUnknownNamesChangeNothing) {
    int builds = 0;
    engine_.register_scene("GamePlay", [&] {
        ++builds;
        create_object("Level");
    });
    engine_.alias_scene("Gameplay", "GamePlay");
    engine_.register_scene("Loading", [] {});
    engine_.open_scene("Loading");
    engine_.load_scene("Gameplay");
    engine_.step(0.016);
    EXPECT_EQ(builds, 1);
    // The scene itself keeps its registered name, while the engine reports the alias it was asked
    // for.
    EXPECT_EQ(engine_.active_scene().name(), "GamePlay");
    EXPECT_EQ(engine_.active_scene_name(), "Gameplay");
    // The bad name costs one error line, and the current scene with its objects stays as it was.
    engine_.load_scene("Nowhere");
    engine_.step(0.016);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(engine_.active_scene_name(), "Gameplay");
    EXPECT_NE(engine_.find_object("Level"), nullptr);
}

TEST(InputTest, DownHeldAndUpFollowTheFrames) {
    Engine e;
    auto& in = e.input();
    // Input is latched once per step: an event sent between steps shows up in the next one, and
    // its down or up edge lasts for that frame alone.
    in.press(Key::Q);
    EXPECT_FALSE(in.key_down(Key::Q)) << "visible from the next input step";
    e.step(0.016);
    EXPECT_TRUE(in.key_down(Key::Q));
    EXPECT_TRUE(in.key_held(Key::Q));
    e.step(0.016);
    EXPECT_FALSE(in.key_down(Key::Q));
    EXPECT_TRUE(in.key_held(Key::Q));
    in.release(Key::Q);
    e.step(0.016);
    EXPECT_TRUE(in.key_up(Key::Q));
    EXPECT_FALSE(in.key_held(Key::Q));
    // A press and release in one go must still be seen, so the key counts as held for one whole
    // frame before it lets go.
    in.tap(Key::Backspace);
    e.step(0.016);
    EXPECT_TRUE(in.key_down(Key::Backspace));
    EXPECT_TRUE(in.key_held(Key::Backspace));
    e.step(0.016);
    EXPECT_FALSE(in.key_held(Key::Backspace));
    EXPECT_EQ(key_from_name("LeftShift"), Key::LeftShift);
    EXPECT_EQ(static_cast<int>(*key_from_name("R")), 114);
    EXPECT_EQ(static_cast<int>(*key_from_name("E")), 101);
    EXPECT_FALSE(key_from_name("NoKey"));
}

TEST(TimeTest, ScaledAndUnscaledTimeAndPhysicsSteps) {
    Engine e;
    struct Stepper : Component {
        int steps = 0;
        void on_physics_step() override { ++steps; }
    };
    auto& s = create_object("S").add_component<Stepper>();
    e.set_time_scale(0.5);
    e.run_frames(10, 0.1);
    // Ten frames of 0.1 s at half speed: 1.0 s of real time and 0.5 s of game time, which gives
    // 0.5 / 0.02 = 25 physics steps.
    EXPECT_NEAR(e.game_time(), 0.5, 1e-9);
    EXPECT_NEAR(e.real_time(), 1.0, 1e-9);
    EXPECT_NEAR(e.unscaled_delta_time(), 0.1, 1e-9);
    EXPECT_NEAR(e.delta_time(), 0.05, 1e-9);
    EXPECT_EQ(s.steps, 25) << "0.5 s of game time in 0.02 s steps";
    EXPECT_EQ(e.frame_count(), 10u);
    console::clear();
    // A negative scale is refused with one error, and the earlier 0.5 stays in force.
    e.set_time_scale(-1);
    EXPECT_EQ(e.time_scale(), 0.5);
    EXPECT_EQ(console::count(console::Level::Error), 1u);
}

}  // namespace
