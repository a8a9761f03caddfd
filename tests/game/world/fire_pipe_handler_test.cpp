/*
 * Checks that a hose end copies its target's world position and rotation once per frame, and what
 * it does when the target is inactive or missing. The fixture hangs the target under a parent, so
 * its world position differs from its local one.
 */
#include "game/world/fire_pipe_handler.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "support/engine_fixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

class HoseEndTest : public testing_support::EngineTest {
  protected:
    HoseEndTest() {
        SceneObject& parent = engine::create_object("Hydrant");
        parent.transform().set_position({5, 0, 5});
        target_ = &engine::create_object("Coupling").transform();
        target_->set_parent(&parent.transform());
        // Under the parent at (5, 0, 5) this gives (5, 1, 5) in the world; copying the local
        // position would give (0, 1, 0).
        target_->set_local_position({0, 1, 0});
        target_->set_euler_angles({0, 45, 0});
        hose_ = &engine::create_object("FirePipe").add_component<FirePipeHandler>();
        hose_->Target = *target_;
    }
    engine::Transform* target_ = nullptr;
    FirePipeHandler* hose_ = nullptr;
};

TEST_F(HoseEndTest, FollowsAnActiveTargetInWorldSpace) {
    engine_.step(1.0 / 60);
    EXPECT_EQ(hose_->transform().position(), (Vector3{5, 1, 5}));
    EXPECT_LT(Quaternion::angle(hose_->transform().rotation(), target_->rotation()), 0.01f);
}

TEST_F(HoseEndTest, AnInactiveTargetKeepsThePositionButStillGivesTheRotation) {
    engine_.step(1.0 / 60);
    target_->parent()->object().set_active(false);  // inactive in the hierarchy, not in itself
    // Moving and turning the target together tells the two apart: the hose keeps (5, 1, 5) but
    // takes the new 120 degrees.
    target_->set_position({-3, 0, -3});
    target_->set_euler_angles({0, 120, 0});
    engine_.step(1.0 / 60);
    EXPECT_EQ(hose_->transform().position(), (Vector3{5, 1, 5}));
    EXPECT_LT(Quaternion::angle(hose_->transform().rotation(), target_->rotation()), 0.01f);
}

TEST_F(HoseEndTest, AMissingTargetEndsEachFramesStepWithOneError) {
    hose_->Target.reset();
    engine_.run_frames(2);
    EXPECT_EQ(errors().size(), 2u);
}

}  // namespace
