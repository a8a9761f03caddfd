/*
 * Flies a helicopter with touch buttons and keys, and checks engine force, rotor speeds, lift,
 * thrust, tilt, turning and the ground flag. Two clocks matter: buttons are read and forces
 * applied in physics steps, while the upper force limit, the engine keys, the rotor speeds and the
 * stick are handled in frames. So a button reaches hMove over a frame, a step and the next frame,
 * and the helpers frame, steps and hold let a test choose what advances. Tests fly with gravity
 * off, or use gravity and the ground box for contacts.
 */
#include "game/world/helicopter_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/media/audio.h"
#include "engine/physics/physics.h"
#include "engine/platform/input.h"
#include "engine/ui/ui.h"
#include "game/world/heli_rotor_controller.h"
#include "game/world/ui_pointer_handler.h"
#include "support/engine_fixture.h"
#include "support/physics_fixture.h"

using engine::Key;
using engine::SceneObject;
using engine::Vector3;

namespace {

// The order must match the list of names in the fixture, since these values index buttons_ and
// also serve as pointer ids.
enum Button { kUp, kDown, kForward, kBack, kLeft, kRight };

// A 1000 kg helicopter on a body with a 2 x 2 x 4 m box, its two rotors, its sound and six hold buttons,
// standing on a ground box named "Ground" (top at y = 0). Tests that fly without the ground switch
// gravity off and lift it clear.
class HelicopterTest : public testing_support::EngineTest {
  protected:
    HelicopterTest() {
        ground_ = &testing_support::make_ground(200);
        heli_ = &engine::create_object("Heli");
        // The references below must be in place before the controller starts, so the object is
        // switched on after they are set.
        heli_->set_active(false);
        body_ = &heli_->add_component<engine::Rigidbody>();
        body_->set_mass(1000);
        // Physics may then turn the body about y alone; the roll and pitch that tests see are
        // written by the controller from hTilt.
        body_->set_constraints(engine::freeze::kRotationX | engine::freeze::kRotationZ);
        // Centred at y = 1 and 2 m high, the box ends at the object's origin, so a resting
        // helicopter stands at y = 0.
        heli_->add_component<engine::BoxCollider>(Vector3{2, 2, 4}, Vector3{0, 1, 0});
        sound_ = &heli_->add_component<engine::AudioSource>();
        controller_ = &heli_->add_component<HelicopterController>();
        controller_->HelicopterModel = *body_;
        controller_->HelicopterSound = *sound_;
        controller_->MainRotorController = rotor("MainRotor");
        controller_->SubRotorController = rotor("TailRotor");
        for (const char* name : {"Up", "Down", "Forward", "Back", "Left", "Right"})
            buttons_.push_back(&engine::create_object(name).add_component<UIPointerHandler>());
        controller_->LiftUp = *buttons_[kUp];
        controller_->LiftDown = *buttons_[kDown];
        controller_->Farword = *buttons_[kForward];
        controller_->Back = *buttons_[kBack];
        controller_->Left = *buttons_[kLeft];
        controller_->Right = *buttons_[kRight];
        heli_->set_active(true);
        frame();
    }

    HeliRotorController& rotor(const std::string& name) {
        SceneObject& o = engine::create_object(name);
        o.transform().set_parent(&heli_->transform(), false);
        return o.add_component<HeliRotorController>();
    }

    // Airborne at `height` with gravity off: nothing but the controller moves it.
    void hover_at(float height) {
        body_->set_use_gravity(false);
        heli_->transform().set_position({0, height, 0});
        body_->set_velocity({});
        // The flag starts out true, and while it is set hMove is not updated, so flying tests have
        // to clear it.
        controller_->IsOnGround = false;
    }

    // One frame of `dt` seconds.
    void frame(double dt = 0.01) { engine_.step(dt); }
    // Frames of 0.01 s until `n` more physics steps have run (each frame runs at most one).
    void steps(int n) {
        const uint64_t target = engine::physics().step_count() + static_cast<uint64_t>(n);
        while (engine::physics().step_count() < target) frame();
    }
    // Presses or lets go of buttons, then one frame so their values follow.
    void hold(const std::vector<Button>& which) {
        // Each button gets a pointer id of its own, so several can be held at the same time like
        // separate fingers.
        for (Button b : which) engine::ui::pointer_down(buttons_[b]->object(), static_cast<int>(b));
        frame();
    }
    void release_all() {
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            engine::ui::pointer_up(buttons_[i]->object(), static_cast<int>(i));
        frame();
    }

    SceneObject* ground_ = nullptr;
    SceneObject* heli_ = nullptr;
    engine::Rigidbody* body_ = nullptr;
    engine::AudioSource* sound_ = nullptr;
    HelicopterController* controller_ = nullptr;
    std::vector<UIPointerHandler*> buttons_;
};

TEST_F(HelicopterTest, LiftUpAddsPerStepAndTheFrameCutsBackTo19) {
    hold({kUp});
    const float start = controller_->EngineForce();
    steps(25);
    EXPECT_NEAR(controller_->EngineForce(), start + 2.5f, 1e-4) << "0.1 per physics step";

    // Several steps in one frame may pass 19; the frame brings it back.
    controller_->EngineForce(18.95f);
    // Called directly, the two calls give 18.95 + 0.2 = 19.15: the step side adds without a limit.
    controller_->OnHeliUp();
    controller_->OnHeliUp();
    EXPECT_NEAR(controller_->EngineForce(), 19.15f, 1e-4);
    frame(0.06);
    EXPECT_EQ(controller_->EngineForce(), 19.0f);

    release_all();
    hold({kDown});
    controller_->EngineForce(0.3f);
    // 0.3 - 2 x 0.12 = 0.06; the third step would reach -0.06 and is held at 0.
    steps(2);
    EXPECT_NEAR(controller_->EngineForce(), 0.06f, 1e-4) << "0.12 per step";
    steps(1);
    EXPECT_EQ(controller_->EngineForce(), 0.0f) << "never below 0";
}

TEST_F(HelicopterTest, EngineKeysActOncePerFrame) {
    struct Case {
        Key key;
        float from, to;
    };
    for (const Case& c : std::vector<Case>{{Key::LeftShift, 5, 5.1f},
                                           {Key::LeftShift, 19, 19},
                                           {Key::Space, 5, 4.88f},
                                           {Key::Space, 0.05f, 0}}) {
        SCOPED_TRACE(std::string(engine::key_name(c.key)) + " from " + std::to_string(c.from));
        engine::input().press(c.key);
        frame(0.001);  // the key shows from this frame; too short for a physics step
        // Set after the frame that first shows the key, because that frame has already acted on
        // it; the next one then changes the force exactly once.
        controller_->EngineForce(c.from);
        frame(0.001);
        EXPECT_NEAR(controller_->EngineForce(), c.to, 1e-4);
        engine::input().release(c.key);
        frame(0.001);
    }
}

TEST_F(HelicopterTest, RotorsIdleBelowForce10AndFollowItFrom10) {
    struct Case {
        float force, main, tail;
    };
    // From 10 on the speeds are 80 and 40 times the force, as in 15 x 80 = 1200 and 15 x 40 = 600.
    // At 10 that equals the idle speeds of 800 and 400, so there is no jump.
    for (const Case& c : std::vector<Case>{
             {0, 800, 400}, {9.99f, 800, 400}, {10, 800, 400}, {15, 1200, 600}, {19, 1520, 760}}) {
        SCOPED_TRACE(c.force);
        controller_->EngineForce(c.force);
        frame(0.001);
        EXPECT_FLOAT_EQ(controller_->MainRotorController->RotarSpeed(), c.main);
        EXPECT_FLOAT_EQ(controller_->SubRotorController->RotarSpeed(), c.tail);
    }
    EXPECT_EQ(sound_->pitch(), 0.0f);
}

TEST_F(HelicopterTest, LiftFadesWithHeight) {
    struct Case {
        float height, share;
    };
    // The share is 1 - height / 100, held between 0 and 1: at 50 a force of 10 gives 10 x 0.5 x
    // 0.02 = 0.1 m/s after one step.
    for (const Case& c : std::vector<Case>{{-5, 1}, {0, 1}, {50, 0.5f}, {100, 0}, {150, 0}}) {
        SCOPED_TRACE(c.height);
        hover_at(c.height);
        controller_->EngineForce(10);
        steps(1);
        // Force per unit mass over one 0.02 s step.
        EXPECT_NEAR(body_->velocity().y, 10 * c.share * 0.02f, 1e-4);
    }
}

TEST_F(HelicopterTest, ForwardBeatsBackAndThrustIsOnlyForward) {
    struct Case {
        const char* name;
        std::vector<Button> held;
        float stick;
        bool thrust;
    };
    for (const Case& c : std::vector<Case>{{"forward", {kForward}, 1, true},
                                           {"back", {kBack}, -1, false},
                                           {"both", {kForward, kBack}, 1, true},
                                           {"none", {}, 0, false}}) {
        SCOPED_TRACE(c.name);
        release_all();
        steps(2);  // the stick follows the buttons from the frame after a step has read them
        hover_at(30);
        heli_->transform().set_rotation(engine::Quaternion::identity());
        // The tilt eases over many steps and would carry over from the case before, upsetting the
        // sign checks below.
        controller_->hTilt = {};
        hold(c.held);
        steps(5);
        EXPECT_EQ(controller_->hMove.y, c.stick) << "the button's 2 clamped to 1";
        const float along = Vector3::dot(body_->velocity(), heli_->transform().forward());
        if (c.thrust) {
            EXPECT_GT(along, 0.5f);
        } else {
            EXPECT_NEAR(along, 0, 1e-4);
        }
        // The nose dips toward ForwardTiltForce (20 degrees) for forward and lifts for back.
        EXPECT_EQ(controller_->hTilt.y > 0, c.stick > 0);
        EXPECT_EQ(controller_->hTilt.y < 0, c.stick < 0);
    }
}

TEST_F(HelicopterTest, TiltEasesByTheStepTimeAndKeepsTheYaw) {
    hover_at(30);
    heli_->transform().set_euler_angles({0, 40, 0});
    hold({kForward, kRight});
    steps(1);  // a step reads the buttons, and the frame after it the stick follows
    ASSERT_EQ(controller_->hMove, (engine::Vector2{1, 1}));
    // Cleared once the stick is known to be full, so that the next step eases from zero and its
    // share can be worked out.
    controller_->hTilt = {};
    steps(1);
    // One step eases 0.02 of the way to 30 degrees of roll and 20 of pitch.
    EXPECT_NEAR(controller_->hTilt.x, 0.6f, 1e-4);
    EXPECT_NEAR(controller_->hTilt.y, 0.4f, 1e-4);
    // Euler angles come back between 0 and 360, so a roll of -0.6 reads as 359.4.
    const Vector3 e = heli_->transform().local_euler_angles();
    EXPECT_NEAR(e.x, 0.4f, 0.01f);
    EXPECT_NEAR(e.z, 360 - 0.6f, 0.01f) << "rolls right side down";
    EXPECT_NEAR(e.y, 40, 0.5f);
}

TEST_F(HelicopterTest, LeftBeatsRightAndBothTurnTheirWay) {
    struct Case {
        const char* name;
        std::vector<Button> held;
        float stick;
    };
    for (const Case& c :
         std::vector<Case>{{"left", {kLeft}, -1}, {"right", {kRight}, 1}, {"both", {kLeft, kRight}, -1}}) {
        SCOPED_TRACE(c.name);
        release_all();
        steps(2);
        hover_at(30);
        heli_->transform().set_rotation(engine::Quaternion::identity());
        body_->set_angular_velocity({});
        // Turn and spin are carried from step to step; left over from the case before, they could
        // push this heading the wrong way.
        controller_->hTurn = 0;
        hold(c.held);
        steps(50);
        EXPECT_EQ(controller_->hMove.x, c.stick);
        // Positive yaw turns forward toward right.
        EXPECT_EQ(testing_support::heading(heli_->transform()) > 1, c.stick > 0);
        EXPECT_EQ(testing_support::heading(heli_->transform()) < -1, c.stick < 0);
    }
}

TEST_F(HelicopterTest, KeyboardStickGivesOnlyOneStepTime) {
    struct Case {
        Key key;
        engine::Vector2 stick;
    };
    // A key moves the stick by one 0.02 s step time where a button gives a full 1. S and E both
    // pull back.
    for (const Case& c : std::vector<Case>{{Key::W, {0, 0.02f}},
                                           {Key::S, {0, -0.02f}},
                                           {Key::E, {0, -0.02f}},
                                           {Key::A, {-0.02f, 0}},
                                           {Key::D, {0.02f, 0}}}) {
        SCOPED_TRACE(engine::key_name(c.key));
        hover_at(30);
        engine::input().press(c.key);
        steps(3);
        EXPECT_NEAR(controller_->hMove.x, c.stick.x, 1e-6);
        EXPECT_NEAR(controller_->hMove.y, c.stick.y, 1e-6);
        engine::input().release(c.key);
        steps(1);
    }
}

TEST_F(HelicopterTest, GroundedByAnythingButEnvWallAndFreedByLeavingAnything) {
    struct Case {
        const char* under;
        bool grounded;
    };
    for (const Case& c : std::vector<Case>{{"Ground", true}, {"EnvWall", false}}) {
        SCOPED_TRACE(c.under);
        // The controller tells what it stands on by the object's name, so renaming the same box is
        // enough to change the outcome.
        ground_->set_name(c.under);
        heli_->transform().set_position({0, 0.5f, 0});
        body_->set_velocity({});
        controller_->IsOnGround = false;
        steps(40);
        EXPECT_LT(heli_->transform().position().y, 0.05f) << "resting";
        EXPECT_EQ(controller_->IsOnGround, c.grounded);

        // Leaving any contact clears the flag, EnvWall or not.
        controller_->IsOnGround = true;
        // The flag was set by hand so that the EnvWall case also has something to clear; 5 m/s
        // upward for 0.1 s breaks the contact.
        body_->set_velocity({0, 5, 0});
        steps(5);
        EXPECT_FALSE(controller_->IsOnGround);
    }
}

TEST_F(HelicopterTest, LandingWithForwardHeldKeepsThrustingOnTheGround) {
    hover_at(1);
    body_->set_use_gravity(true);
    hold({kForward});
    steps(2);
    ASSERT_EQ(controller_->hMove.y, 1);
    steps(60);
    ASSERT_TRUE(controller_->IsOnGround);
    // On the ground hMove is no longer updated, so letting go of the button does not reach it.
    release_all();
    const float z = heli_->transform().position().z;
    steps(30);
    EXPECT_EQ(controller_->hMove.y, 1) << "the last airborne value stays";
    EXPECT_GT(heli_->transform().position().z, z + 1) << "still pushed forward along the ground";
}

// The set flag keeps the stick at zero although Forward and Left are held, while LiftUp is read in
// either state.
TEST_F(HelicopterTest, SwitchedOnInMidAirCountsAsGroundedButLifts) {
    body_->set_use_gravity(false);
    heli_->transform().set_position({0, 40, 0});
    ASSERT_TRUE(controller_->IsOnGround) << "as constructed";
    hold({kForward, kLeft, kUp});
    // Read after hold, whose frame may already have run a step; from here ten steps add 10 x 0.1 =
    // 1.
    const float force = controller_->EngineForce();
    steps(10);
    EXPECT_EQ(controller_->hMove, engine::Vector2{});
    EXPECT_NEAR(controller_->EngineForce(), force + 1, 1e-4);
}

TEST_F(HelicopterTest, MissingPiecesEndTheCallWithAnErrorLine) {
    controller_->LiftUp.reset();
    steps(1);
    EXPECT_FALSE(errors().empty());
    // LiftUp fails in the physics step and the rotor in the frame; the earlier lines are cleared
    // and LiftUp is restored so that the count covers the rotor alone.
    engine::console::clear();
    controller_->LiftUp = *buttons_[kUp];
    controller_->MainRotorController.reset();
    frame(0.001);
    EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
