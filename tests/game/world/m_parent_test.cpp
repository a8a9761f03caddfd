/*
 * Exercises mParent, which moves a tool between the sources of a MultiParentConstraint by
 * rewriting their weights. hand() and back() log a line and leave a request in m_Mode; the next
 * engine step applies it and returns the mode to Idle. The tests read the result from the weights
 * and from where the tool ends up. They also cover two requests in one frame and a constraint that
 * is absent or too short.
 */
#include "game/world/m_parent.h"

#include <gtest/gtest.h>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

using testing_support::kFrame;

// An axe on a three-source constraint: ground, hand and back spots far apart.
class CarriedToolTest : public testing_support::EngineTest {
  protected:
    CarriedToolTest() {
        tool_ = &engine::create_object("Axe");
        constraint_ = &tool_->add_component<engine::MultiParentConstraint>();
        // The order fixes the source indices the tests use: 0 ground, 1 hand, 2 back. All weights
        // start at 0, so a weight of 1 seen later was written by the switcher.
        const Vector3 spots[] = {{0, 0, 10}, {1, 1, 0}, {0, 1.5f, -0.3f}};
        for (Vector3 at : spots) {
            SceneObject& s = engine::create_object("Spot");
            s.transform().set_position(at);
            constraint_->add_source(s.transform(), 0);
        }
        switcher_ = &tool_->add_component<mParent>();
        // The reference is filled in before the first step, because that step already places the
        // axe on the ground.
        switcher_->mParentCon = tool_->ref();
    }
    void frame() { engine_.step(kFrame); }
    Vector3 spot(int i) const { return constraint_->sources()[i].transform->position(); }
    Vector3 where() const { return tool_->transform().position(); }

    SceneObject* tool_ = nullptr;
    engine::MultiParentConstraint* constraint_ = nullptr;
    mParent* switcher_ = nullptr;
};

TEST_F(CarriedToolTest, StartsOnTheGroundAndEachRequestIsAppliedOnceInTheNextFrame) {
    frame();
    EXPECT_TRUE(engine::console::contains("ground"));
    EXPECT_EQ(switcher_->m_Mode, mParent::Mode::Idle);
    EXPECT_EQ(where(), spot(0));

    struct Step {
        const char* line;
        int source;  // 1 hand, 2 back
    };
    // The last step goes back to the hand, so both directions are covered and the weight of the
    // source being left must be cleared each time.
    const Step steps[] = {{"hand", 1}, {"back", 2}, {"hand", 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        engine::console::clear();
        if (s.source == 1)
            switcher_->hand();
        else
            switcher_->back();
        EXPECT_TRUE(engine::console::contains(s.line));
        frame();
        EXPECT_EQ(switcher_->m_Mode, mParent::Mode::Idle);
        // With one weight at exactly 1 and the others at exactly 0, the constraint blends nothing,
        // so the position below can be compared for equality.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(constraint_->source_weight(i), i == s.source ? 1.0f : 0.0f);
        EXPECT_EQ(where(), spot(s.source));
    }
}

TEST_F(CarriedToolTest, HandThenBackInOneFrameEndsOnTheBack) {
    frame();
    switcher_->hand();
    // Nothing is applied between the two calls, so the later request replaces the earlier one and
    // the hand's weight stays 0.
    switcher_->back();
    frame();
    EXPECT_EQ(constraint_->source_weight(1), 0.0f);
    EXPECT_EQ(constraint_->source_weight(2), 1.0f);
    EXPECT_EQ(where(), spot(2));
}

TEST_F(CarriedToolTest, WithoutAFullConstraintTheRequestStaysPendingAndIsRetried) {
    frame();
    for (int sources : {-1, 2}) {  // -1: no constraint at all
        SCOPED_TRACE(sources);
        SceneObject& holder = engine::create_object("Holder");
        if (sources >= 0) {
            auto& partial = holder.add_component<engine::MultiParentConstraint>();
            for (int i = 0; i < sources; ++i) partial.add_source(tool_->transform(), 0.5f);
        }
        switcher_->mParentCon = holder.ref();
        switcher_->hand();
        // Clearing here drops the previous round's errors, so the count below covers just the next
        // two frames, one failed try in each.
        engine::console::clear();
        frame();
        frame();
        EXPECT_EQ(errors().size(), 2u);
        EXPECT_EQ(switcher_->m_Mode, mParent::Mode::Hand);
        auto* whole = holder.get_component<engine::MultiParentConstraint>();
        if (whole) {
            EXPECT_EQ(whole->source_weight(0), 0.5f);  // nothing half-written
        }
        // The holder is topped up to three sources: three are added in the first round and one in
        // the second. The pending request then succeeds without another call to hand().
        if (!whole) whole = &holder.add_component<engine::MultiParentConstraint>();
        while (whole->source_count() < 3) whole->add_source(tool_->transform(), 0.5f);
        frame();
        EXPECT_EQ(switcher_->m_Mode, mParent::Mode::Idle);
        EXPECT_EQ(whole->source_weight(1), 1.0f);
        EXPECT_EQ(whole->source_weight(0), 0.0f);
    }
}

}  // namespace
