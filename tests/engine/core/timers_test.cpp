/*
 * Drives TimerList through its public calls and checks which payloads come out, when and in what
 * order. Timers go in under the Game or Real clock, and a later fire_due or take_due call with
 * that clock's time hands over what has become due. The list keeps no time of its own, so each
 * test plays the part of the clock by passing in "now". Handed-over payloads are written to a
 * vector, and size, pending and cancel show what is still held. The last tests cover timers tied
 * to an engine object and timers added without tracking.
 */
#include "engine/core/timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;

namespace {

// A list of named timers on both clocks, with what fired written down in order.
struct Named {
    TimerList<std::string> list;
    std::vector<std::string> fired;

    void run(TimeBase base, double now) {
        // The name is copied out of the payload inside the callback, so the record doesn't depend
        // on the timer outliving the call.
        list.fire_due(base, now, [&](TimerId, std::string& name, void*) { fired.push_back(name); });
    }
};

TEST(TimerListTest, FiresEarliestFirstWithTiesInTheOrderAdded) {
    Named n;
    n.list.add(TimeBase::Game, 0.5, "half");
    n.list.add(TimeBase::Game, 0.2, "fifth a");
    n.list.add(TimeBase::Game, 0.2, "fifth b");
    n.list.add(TimeBase::Game, 7.0, "seven");  // beyond the wheel: waits in the heap
    n.list.add(TimeBase::Real, 0.1, "real");
    n.run(TimeBase::Game, 0.19);
    EXPECT_TRUE(n.fired.empty());
    // One step from 0.19 to 0.5 makes three timers due together. "half" was added first yet comes
    // out last, so due time ranks above order of adding.
    n.run(TimeBase::Game, 0.5);
    EXPECT_EQ(n.fired, (std::vector<std::string>{"fifth a", "fifth b", "half"}));
    // "seven" and "real" are left. The 0.1 timer stays although Game time has reached 0.5, because
    // it waits on the other clock.
    EXPECT_EQ(n.list.size(), 2u);
    n.run(TimeBase::Real, 0.1);
    EXPECT_EQ(n.fired.back(), "real");
    n.run(TimeBase::Game, 6.99);
    EXPECT_EQ(n.fired.size(), 4u);
    n.run(TimeBase::Game, 7.0);
    EXPECT_EQ(n.fired.back(), "seven");
    EXPECT_EQ(n.list.size(), 0u);
}

// Whatever steps the clock takes, each timer fires once, at the first call at or after its time (the clock
// here is a running sum, as the engine's are, so "at" allows for its rounding).
TEST(TimerListTest, EachTimerFiresOnceAtTheFirstCallAtOrAfterItsTime) {
    const struct {
        const char* name;
        double step;
    } steps[] = {{"frames", 1.0 / 60}, {"ticks", 1.0 / 256}, {"half seconds", 0.5}, {"big jumps", 40.0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        TimerList<double> list;
        // Kept in ascending order because the fired list is compared with it directly. The values
        // sit on both sides of 2.0 and run far ahead, to 150.
        const std::vector<double> dues = {0, 0.01, 1.99, 2.0, 2.01, 3.3, 30, 150};
        for (double d : dues) list.add(TimeBase::Game, d, d);
        std::vector<double> fired;
        // The loop runs past 150 so that the last timer is reached at every step size. With
        // 40-second jumps the calls come at 0, 40, 80, 120 and 160, and the 150 timer fires at
        // 160.
        for (double now = 0; now < 200; now += s.step) {
            list.fire_due(TimeBase::Game, now, [&](TimerId, double& due, void*) {
                EXPECT_LE(due, now + TimerList<double>::kEarly);
                // A timer due at or before the previous call should have gone then, so its due
                // time must lie after now - step. For the jump to 160 that means 150 > 120. The
                // 1e-9 absorbs rounding.
                EXPECT_GT(due, now - s.step - 1e-9) << "fired late";
                fired.push_back(due);
            });
        }
        EXPECT_EQ(fired, dues);
    }
}

TEST(TimerListTest, OddTimesAndIds) {
    TimerList<int> list;
    const TimerId never = list.add(TimeBase::Game, std::numeric_limits<double>::infinity(), 1);
    list.add(TimeBase::Game, std::nan(""), 2);  // due at once
    list.add(TimeBase::Game, -5, 3);
    std::vector<int> fired;
    list.fire_due(TimeBase::Game, 0, [&](TimerId, int& v, void*) { fired.push_back(v); });
    // Even a huge finite time doesn't reach the infinite timer, which stays pending until it is
    // cancelled.
    list.fire_due(TimeBase::Game, 1e300, [&](TimerId, int& v, void*) { fired.push_back(v); });
    // NaN and -5 count as equally due at time 0: they come out in the order added, not sorted by
    // value.
    EXPECT_EQ(fired, (std::vector<int>{2, 3}));
    EXPECT_TRUE(list.pending(never));
    EXPECT_FALSE(list.pending(0));
    EXPECT_FALSE(list.cancel(0));
    EXPECT_FALSE(list.cancel(never + 1));
    EXPECT_TRUE(list.cancel(never));
    EXPECT_FALSE(list.cancel(never));
    EXPECT_EQ(list.size(), 0u);
    // A fresh timer in the freed place gets a fresh id: the old one names nothing.
    const TimerId next = list.add(TimeBase::Game, 1, 4);
    EXPECT_NE(next, never);
    EXPECT_FALSE(list.pending(never));
}

TEST(TimerListTest, CancellingLetsGoOfThePayloadAtOnce) {
    TimerList<std::function<void()>> list;
    auto held = std::make_shared<int>(0);
    // One timer is near and one far ahead, so that cancelling is checked for both ways of waiting.
    const TimerId near = list.add(TimeBase::Real, 0.5, [held] {});
    const TimerId far = list.add(TimeBase::Real, 500, [held] {});
    // Three owners: the local pointer and the copy captured by each of the two callbacks.
    EXPECT_EQ(held.use_count(), 3);
    EXPECT_TRUE(list.cancel(near));
    EXPECT_TRUE(list.cancel(far));
    // Checked before any further fire_due, so the captured copies must be released by cancel
    // itself and not by a later sweep.
    EXPECT_EQ(held.use_count(), 1);
    int fired = 0;
    list.fire_due(TimeBase::Real, 1000, [&](TimerId, std::function<void()>&, void*) { ++fired; });
    EXPECT_EQ(fired, 0);
}

// Many cancelled timers far ahead are cleared out of the heap; the rest still fire in order.
TEST(TimerListTest, CancelledFarTimersLeaveTheRestInOrder) {
    TimerList<int> list;
    std::vector<TimerId> ids;
    for (int i = 0; i < 1000; ++i) ids.push_back(list.add(TimeBase::Game, 100.0 + i, i));
    for (int i = 0; i < 1000; ++i)
        if (i % 10) list.cancel(ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(list.size(), 100u);
    std::vector<int> fired;
    list.fire_due(TimeBase::Game, 2000, [&](TimerId, int& v, void*) { fired.push_back(v); });
    ASSERT_EQ(fired.size(), 100u);
    // Survivors are the multiples of ten, so fired[37] must be 370. A removal that upset the
    // ordering would show up here.
    for (std::size_t k = 0; k < fired.size(); ++k) EXPECT_EQ(fired[k], static_cast<int>(k * 10));
}

TEST(TimerListTest, CallbacksMayAddAndCancelButNeverFireTwiceInOneCall) {
    TimerList<std::string> list;
    std::vector<std::string> fired;
    TimerId victim = 0;
    list.add(TimeBase::Game, 1, "first");
    // Due at the same time as "first" but added after it, so it is already due when the callback
    // cancels it and still must not fire.
    victim = list.add(TimeBase::Game, 1, "victim");
    auto f = [&](TimerId, std::string& name, void*) {
        fired.push_back(name);
        if (name == "first") {
            list.cancel(victim);
            list.add(TimeBase::Game, 0, "added");  // already due: waits for the next call
            // A nested call made from inside a callback fires nothing, even though "added" is due
            // by then; otherwise "nested" would appear in the list.
            list.fire_due(TimeBase::Game, 1,
                          [&](TimerId, std::string&, void*) { fired.push_back("nested"); });
        }
    };
    list.fire_due(TimeBase::Game, 1, f);
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
    list.fire_due(TimeBase::Game, 1, f);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "added"}));
}

class TimerTargetTest : public testing_support::EngineTest {};

TEST_F(TimerTargetTest, ATimerWhoseTargetIsGoneIsDroppedSilently) {
    TimerList<int> list;
    SceneObject& kept = create_object("Kept");
    SceneObject& doomed = create_object("Doomed");
    list.add_for(kept.handle(), TimeBase::Game, 1, 1);
    list.add_for(doomed.handle(), TimeBase::Game, 1, 2);
    list.add_for(HandleId{}, TimeBase::Game, 1, 3);  // a target that was never there
    // Destroyed after its timer was added and before it is due, so the target has to be looked up
    // at firing time.
    engine_.destroy(doomed);
    std::vector<int> fired;
    std::vector<void*> targets;
    list.fire_due(TimeBase::Game, 1, [&](TimerId, int& v, void* target) {
        fired.push_back(v);
        targets.push_back(target);
    });
    EXPECT_EQ(fired, std::vector<int>{1});
    // The callback receives the live object's own address, found from the handle given to add_for.
    EXPECT_EQ(targets, std::vector<void*>{&kept});
    // Timers dropped for a missing target leave the list as well, rather than staying behind as
    // pending.
    EXPECT_EQ(list.size(), 0u);
}

TEST(TimerListTest, TakeDueAndUntrackedTimers) {
    TimerList<int> list;
    list.add_untracked(TimeBase::Real, 0.5, 1);
    list.add_untracked(TimeBase::Real, 50, 2);
    list.add_untracked(TimeBase::Real, 60, 3);
    list.add(TimeBase::Real, 0.25, 4);
    EXPECT_EQ(list.size(), 4u);
    std::vector<int> out;
    list.take_due(TimeBase::Real, 1, out);
    // Sorted so that the check doesn't rely on the order in which take_due hands payloads over.
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{1, 4}));
    // Untracked timers are removed by testing their payload instead of by id, and the return value
    // is the number removed. The timer due at 60 remains.
    EXPECT_EQ(list.purge_untracked([](int v) { return v == 2; }), 1u);
    EXPECT_EQ(list.size(), 1u);
    out.clear();
    list.take_due(TimeBase::Real, 100, out);
    EXPECT_EQ(out, std::vector<int>{3});
}

}  // namespace
