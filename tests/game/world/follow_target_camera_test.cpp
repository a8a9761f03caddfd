/*
 * Checks a camera that eases toward a target during physics steps, and an arrow that turns toward
 * its target during frames. The camera tests therefore advance by a number of physics steps, which
 * makes the eased distance countable, while the arrow test passes frame times directly.
 */
#include "game/world/follow_target_camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "game/world/look_at_target_controller.h"
#include "support/engine_fixture.h"
#include "support/physics_fixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using testing_support::heading;

namespace {

class CameraTest : public testing_support::EngineTest {
  protected:
    CameraTest() {
        target_ = &engine::create_object("Target");
        camera_ = &engine::create_object("CameraHolder");
        follow_ = &camera_->add_component<FollowTargetCamera>();
        follow_->Target = target_->transform();
    }
    // Frames until `n` more physics steps have run.
    void steps(int n) {
        const uint64_t target = engine::physics().step_count() + static_cast<uint64_t>(n);
        while (engine::physics().step_count() < target) engine_.step(0.01);
    }
    SceneObject* target_ = nullptr;
    SceneObject* camera_ = nullptr;
    FollowTargetCamera* follow_ = nullptr;
};

TEST_F(CameraTest, EasesOntoTheTargetAndItsHeadingOnly) {
    target_->transform().set_position({10, 0, 0});
    target_->transform().set_euler_angles({25, 90, 15});
    steps(1);
    // 5 x 0.02 of the way per step.
    EXPECT_NEAR(camera_->transform().position().x, 1, 1e-4);
    // A step leaves 0.9 of the distance, so after 201 steps 10 x 0.9^201 is far below the
    // tolerance.
    steps(200);
    EXPECT_NEAR(camera_->transform().position().x, 10, 1e-3);
    EXPECT_NEAR(heading(camera_->transform()), 90, 0.1f);
    EXPECT_NEAR(camera_->transform().forward().y, 0, 1e-3) << "no pitch";
    EXPECT_NEAR(camera_->transform().right().y, 0, 1e-3) << "no roll";
}

// At a pitch of 90 degrees either way the target's forward has no horizontal part, so its yaw of
// 120 cannot be used and the expected heading is 0.
TEST_F(CameraTest, ATargetPointingStraightUpOrDownGivesWorldForward) {
    for (float pitch : {-90.0f, 90.0f}) {
        SCOPED_TRACE(pitch);
        // The first pass leaves the camera at heading 0, so each pass turns it away again to have
        // something to ease back.
        camera_->transform().set_euler_angles({0, 60, 0});
        target_->transform().set_euler_angles({pitch, 120, 0});
        steps(200);
        const Vector3 f = camera_->transform().forward();
        EXPECT_TRUE(testing_support::finite(f));
        EXPECT_NEAR(heading(camera_->transform()), 0, 0.1f);
    }
}

TEST_F(CameraTest, WithoutATargetNothingMoves) {
    camera_->transform().set_position({1, 2, 3});
    follow_->Target.reset();
    steps(5);
    EXPECT_EQ(camera_->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(CameraTest, TheArrowTurnsAtOnceOrByFrameTimeTimesDamping) {
    auto& arrow = engine::create_object("Arrow").add_component<LookAtTargetController>();
    arrow.Target = target_->transform();
    target_->transform().set_position({10, 0, 0});  // due right of the arrow
    engine_.step(0.01);
    // 0.01 s x 6 of the 90 degrees.
    EXPECT_NEAR(heading(arrow.transform()), 5.4f, 0.05f);
    arrow.smooth = false;
    engine_.step(0.01);
    EXPECT_NEAR(heading(arrow.transform()), 90, 0.01f);
    // The target moves behind the arrow, to heading 180, so an arrow that still followed it would
    // leave 90.
    arrow.Target.reset();
    target_->transform().set_position({0, 0, -10});
    engine_.step(0.01);
    EXPECT_NEAR(heading(arrow.transform()), 90, 0.01f);
}

}  // namespace
