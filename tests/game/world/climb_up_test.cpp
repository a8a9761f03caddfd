/*
 * Checks a climb button that lifts a climber: briefly on its own when it starts, and then for as
 * long as the pointer holds it down. The fixture leaves the button inactive, so a test decides
 * when the start runs and can change the wiring first. The animator's enabled state and the body's
 * gravity are checked next to the height, as both switch with the climb.
 */
#include "game/world/climb_up.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/physics_fixture.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// An eighth of a second is exact in binary, so 0.5 s is four frames and 1 s is eight with no
// rounding drift. At one unit per second a frame climbs 0.125, which the 0.13 tolerance below just
// covers.
constexpr double kFrame = 0.125;

class ClimbButtonTest : public testing_support::EngineTest {
  protected:
    ClimbButtonTest() {
        climber_ = &engine::create_object("Firefighter");
        climber_->transform().set_position({2, 0, 3});
        anim_ = &climber_->add_component<engine::Animator>();
        anim_->set_enabled(false);
        SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
        engine::UiRect& rect = engine::ui::create_element("ClimbButton", canvas);
        rect.set_centered({0, 0}, {200, 200}, {0.5f, 0.5f});
        button_ = &rect.object();
        button_->set_active(false);
        climb_ = &button_->add_component<ClimbUp>();
        climb_->Anim = *anim_;
        climb_->ClimberObj = climber_->transform();
    }
    float height() const { return climber_->transform().position().y; }
    void seconds(double s) { engine_.run_seconds(s, kFrame); }

    SceneObject* climber_ = nullptr;
    engine::Animator* anim_ = nullptr;
    SceneObject* button_ = nullptr;
    ClimbUp* climb_ = nullptr;
};

TEST_F(ClimbButtonTest, StartingClimbsForHalfASecondThenStops) {
    button_->set_active(true);
    seconds(1.0);
    EXPECT_FALSE(anim_->enabled());
    EXPECT_NEAR(height(), 0.5f, 0.13f);  // the frame that ends the wait may or may not still climb
    const float after = height();
    seconds(1.0);
    EXPECT_EQ(height(), after);
    EXPECT_EQ(climber_->transform().position().x, 2.0f);
}

TEST_F(ClimbButtonTest, HoldingClimbsAtOneUnitPerSecondAlongTheButtonsUp) {
    button_->set_active(true);
    // Lets the start's own climb run out, so that the distance measured from here comes from the
    // hold alone.
    seconds(1.0);
    const Vector3 from = climber_->transform().position();
    button_->transform().set_euler_angles({0, 0, -90});  // its up axis now points along world +x
    engine::ui::pointer_down(*button_);
    EXPECT_TRUE(anim_->enabled());
    seconds(2.0);
    engine::ui::pointer_up(*button_);
    EXPECT_FALSE(anim_->enabled());
    const Vector3 moved = climber_->transform().position() - from;
    EXPECT_NEAR(moved.x, 2.0f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
    seconds(1.0);
    EXPECT_NEAR((climber_->transform().position() - from).x, 2.0f, 1e-3f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ClimbButtonTest, ADynamicClimberHangsOnWhileClimbingAndFallsBackWhenLettingGo) {
    testing_support::make_ground(50);
    auto& body = climber_->add_component<engine::Rigidbody>();
    // Centred at 0.9 with height 1.8, the capsule ends at 0.9 - 0.9 = 0, so the climber's height
    // reads 0 when it stands on the ground.
    climber_->add_component<engine::CapsuleCollider>(0.35f, 1.8f, 1, Vector3{0, 0.9f, 0});
    climber_->transform().set_position({2, 0, 3});
    button_->set_active(true);
    seconds(2.0);  // the start's short climb, and back on the ground
    const float from = height();
    engine::ui::pointer_down(*button_);
    seconds(1.0);
    EXPECT_NEAR(height() - from, 1.0f, 0.05f);
    EXPECT_FALSE(body.use_gravity());
    engine::ui::pointer_up(*button_);
    seconds(1.5);
    EXPECT_TRUE(body.use_gravity());
    EXPECT_NEAR(height(), 0.0f, 0.05f);  // back on the ground

    engine::ui::pointer_down(*button_);
    seconds(0.5);
    // No pointer_up comes and no frame runs before the check, so switching the button off must
    // itself give gravity back.
    button_->set_active(false);  // hidden mid-climb
    EXPECT_TRUE(body.use_gravity());
}

TEST_F(ClimbButtonTest, AMissingAnimatorEndsEveryFramesStepWithOneError) {
    climb_->Anim.reset();
    button_->set_active(true);
    seconds(kFrame);  // the start's climb fails too
    engine::console::clear();
    // Two frames give two errors, and the height stays 0 because the step ends before it moves the
    // climber.
    seconds(2 * kFrame);
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(height(), 0.0f);
}

}  // namespace
