#include "game/analytics/coroutine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/engine.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace {

using testing_support::kFrame;

class WaitLoopTest : public testing_support::EngineTest {
  protected:
    engine::Component& host() {
        if (!host_) host_ = &engine::create_object("Host").add_component<engine::Component>();
        return *host_;
    }
    // Starts a loop whose action records the real time and which ends after `actions` actions.
    engine::SequenceHandle start(int actions, float seconds, bool real_time) {
        return KestKit::CoroutineStatic::WaitLoop(
            host(), [this] { at_.push_back(engine_.real_time()); },
            [this, actions] { return static_cast<int>(at_.size()) >= actions; }, seconds, real_time);
    }

    engine::Component* host_ = nullptr;
    std::vector<double> at_;
};

TEST_F(WaitLoopTest, AConditionHoldingAtTheStartRunsNoAction) {
    start(0, 0.1f, true);
    engine_.run_seconds(1, kFrame);
    EXPECT_TRUE(at_.empty());
    EXPECT_EQ(engine_.running_sequence_count(), 0u);
}

// One pass is condition, wait, action; real time ignores the pause's time scale.
TEST_F(WaitLoopTest, ThreeActionsEveryTenthOfASecondOfRealTimeThenTheLoopEnds) {
    for (double scale : {1.0, 0.001}) {
        SCOPED_TRACE(scale);
        at_.clear();
        engine_.set_time_scale(scale);
        const double t0 = engine_.real_time();
        start(3, 0.1f, true);
        engine_.run_seconds(1, kFrame);
        ASSERT_EQ(at_.size(), 3u);
        // Each wait begins in the frame the last one ended, so a pass takes 0.1 s and at most one frame.
        double previous = t0;
        for (double t : at_) {
            EXPECT_GE(t - previous, 0.1 - 1e-9);
            EXPECT_LE(t - previous, 0.1 + kFrame + 1e-9);
            previous = t;
        }
    }
    EXPECT_EQ(engine_.running_sequence_count(), 0u);
}

TEST_F(WaitLoopTest, GameTimeWaitsStretchWithTheTimeScale) {
    engine_.set_time_scale(0.5);
    const double t0 = engine_.real_time();
    start(1, 0.1f, false);
    engine_.run_seconds(1, kFrame);
    ASSERT_EQ(at_.size(), 1u);
    EXPECT_GE(at_[0] - t0, 0.2 - 1e-9);
    EXPECT_LE(at_[0] - t0, 0.2 + kFrame + 1e-9);
}

TEST_F(WaitLoopTest, ZeroSecondsRunsEveryActionInTheStartingFrame) {
    start(5, 0, true);
    ASSERT_EQ(at_.size(), 5u);
    for (double t : at_) EXPECT_EQ(t, at_.front());
}

TEST_F(WaitLoopTest, AFailingActionEndsTheLoopWithOneErrorLine) {
    int calls = 0;
    KestKit::CoroutineStatic::WaitLoop(
        host(),
        [&] {
            ++calls;
            throw std::runtime_error("action failed");
        },
        [] { return false; }, 0.1f, true);
    engine_.run_seconds(1, kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(engine_.running_sequence_count(), 0u);
}

TEST_F(WaitLoopTest, SwitchingTheHostOffEndsTheLoop) {
    start(3, 0.1f, true);
    engine_.run_seconds(0.15, kFrame);
    host().object().set_active(false);
    engine_.run_seconds(1, kFrame);
    EXPECT_EQ(at_.size(), 1u);
}

}  // namespace
