/*
 * Runs two camera scripts on bare transforms and compares the resulting poses with values worked
 * out by hand. The player camera takes its target's position and turns a separate pivot from the
 * touch axes, while the follow camera moves towards an offset from its target or jumps straight to
 * it. Both advance per frame rather than per second, so the tests cover the same time span with
 * different frame lengths. They also pin down how differently the two scripts react to a lost
 * reference.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "game/world/follow_camera.h"
#include "game/world/player_camera_script.h"
#include "kits/touch/touch_input.h"
#include "support/engine_fixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
namespace touch = kits::touch;

namespace {

class PlayerCameraTest : public testing_support::EngineTest {
  protected:
    PlayerCameraTest() {
        target_ = &engine::create_object("Target").transform();
        target_->set_position({4, 0, 2});
        target_->set_euler_angles({0, 40, 0});
        pivot_ = &engine::create_object("Pivot").transform();
        pivot_->set_euler_angles({10, 20, 0});
        SceneObject& rig = engine::create_object("CameraRig");
        // The rig stays off until Pivot and Target are set, because enabling the script already
        // reads the target's rotation.
        rig.set_active(false);
        script_ = &rig.add_component<PlayerCameraScript>();
        script_->Pivot = *pivot_;
        script_->Target = *target_;
        rig.set_active(true);
    }
    engine::Transform* target_ = nullptr;
    engine::Transform* pivot_ = nullptr;
    PlayerCameraScript* script_ = nullptr;
};

TEST_F(PlayerCameraTest, EnablingTakesTheTargetsRotation) {
    EXPECT_LT(Quaternion::angle(script_->transform().rotation(), target_->rotation()), 0.01f);
}

// The raw axis value is degrees per frame: the turn in one second follows the frame rate.
TEST_F(PlayerCameraTest, ThePivotYawsByTheRawAxisEveryFrame) {
    struct Case {
        double frame;
        int frames;
        float turned;
    };
    for (const Case& c : std::vector<Case>{{1.0 / 60, 60, 30}, {1.0 / 30, 30, 15}}) {
        SCOPED_TRACE(c.frames);
        // Undoes the previous case's turn, so both start from a yaw of 20.
        pivot_->set_euler_angles({10, 20, 0});
        touch::set_axis("Mouse X", 0.5f);
        touch::set_axis("Mouse Y", 0.75f);
        engine_.run_frames(c.frames, c.frame);
        const Vector3 e = pivot_->euler_angles();
        // With the axis at 0.5, 60 frames turn the pivot by 30 degrees and 30 frames by 15, though
        // both last one second.
        EXPECT_NEAR(e.y, 20 + c.turned, 0.05f);
        EXPECT_NEAR(e.x, 10, 0.01f) << "Mouse Y is stored, not used";
        EXPECT_FLOAT_EQ(script_->_mouseY, 0.75f);
        EXPECT_EQ(script_->transform().position(), target_->position());
    }
}

TEST_F(PlayerCameraTest, AMissingPivotEndsTheFrameWithOneError) {
    script_->Pivot.reset();
    // Moves the target away from the rig, so the last check can show that the failed frame ended
    // before the position was copied.
    target_->set_position({9, 9, 9});
    engine_.step(1.0 / 60);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_NE(script_->transform().position(), target_->position());
}

class FollowCameraTest : public testing_support::EngineTest {
  protected:
    FollowCameraTest() {
        target_ = &engine::create_object("Car").transform();
        target_->set_position({10, 0, 0});
        // The quarter turn makes the two offset spaces give different points: in self space the
        // offset (0, 2, -5) becomes (-5, 2, 0), in world space it stays as it is.
        target_->set_euler_angles({0, 90, 0});
        follow_ = &engine::create_object("FollowCam").add_component<FollowCamera>();
        follow_->target = *target_;
        follow_->offsetPosition = {0, 2, -5};
    }
    engine::Transform* target_ = nullptr;
    FollowCamera* follow_ = nullptr;
};

// Self space closes 5 % of the gap per frame, so fewer frames in a second leave it further behind.
TEST_F(FollowCameraTest, SelfSpaceLagsMoreAtThirtyFramesThanAtSixty) {
    const Vector3 goal = target_->transform_point(follow_->offsetPosition);  // (5, 2, 0)
    float gap[2];
    int i = 0;
    for (double frame : {1.0 / 60, 1.0 / 30}) {
        // Both runs start at the origin, so the starting gap is the goal's own length, about 5.39.
        follow_->transform().set_position({0, 0, 0});
        engine_.run_seconds(0.5, frame);
        gap[i++] = Vector3::distance(follow_->transform().position(), goal);
    }
    const float start = goal.magnitude();
    // Half a second is 30 frames here and 15 below, leaving about 1.16 and 2.50 of the gap.
    EXPECT_NEAR(gap[0], start * std::pow(0.95f, 30.0f), 0.01f);
    EXPECT_NEAR(gap[1], start * std::pow(0.95f, 15.0f), 0.01f);
    EXPECT_LT(
        Vector3::angle(follow_->transform().forward(), target_->position() - follow_->transform().position()),
        0.01f);
}

TEST_F(FollowCameraTest, WorldSpaceJumpsAndLookAtOffCopiesTheRotation) {
    follow_->offsetPositionSpace = engine::Space::World;
    follow_->lookAt = false;
    // Called directly with no frame stepped, so the pose must be reached in a single call, without
    // easing.
    follow_->Refresh();
    EXPECT_EQ(follow_->transform().position(), (Vector3{10, 2, -5}));
    EXPECT_LT(Quaternion::angle(follow_->transform().rotation(), target_->rotation()), 0.01f);
}

TEST_F(FollowCameraTest, WithoutATargetItDoesNothingAndSaysNothing) {
    follow_->transform().set_position({1, 2, 3});
    engine::destroy(target_->object());
    engine_.run_frames(3);
    EXPECT_EQ(follow_->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_TRUE(errors().empty());
}

}  // namespace
