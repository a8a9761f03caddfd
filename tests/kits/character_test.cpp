#include "kits/character/character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/animation.h"
#include "engine/physics/physics.h"
#include "support/engine_fixture.h"
#include "support/physics_fixture.h"

namespace character = kits::character;
using engine::Quaternion;
using engine::Vector3;

using testing_support::finite;
using testing_support::flat_distance;
using testing_support::heading;
using testing_support::kFrame;

namespace {

// A 40 m square ground box whose top is at y = 0, and a firefighter-sized capsule standing on it with its
// origin at the feet.
class CharacterTest : public testing_support::GroundTest {
  protected:
    CharacterTest() : GroundTest(40) { walker_ = &make_walker("Walker", {0, 0, 0}); }

    engine::SceneObject& make_walker(const std::string& name, Vector3 at) {
        engine::SceneObject& o = testing_support::make_body(name, at, 70);
        o.add_component<engine::CapsuleCollider>(0.35f, 1.8f, 1, Vector3{0, 0.9f, 0});
        auto& m = o.add_component<character::CharacterMotor>();
        m.animator = o.add_component<engine::Animator>();
        return o;
    }

    character::CharacterMotor& motor() { return *walker_->get_component<character::CharacterMotor>(); }
    engine::Rigidbody& body() { return *walker_->get_component<engine::Rigidbody>(); }
    engine::Transform& pose() { return walker_->transform(); }

    // Steers toward `goal` every frame through the input, the way an input component would from a stick,
    // for at most `seconds`; checks every frame that the walker stays finite and on the ground's top.
    // Returns the seconds it took to come within `tolerance`, or a negative number when it never did.
    double walk_to(Vector3 goal, float tolerance, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            const Vector3 p = pose().position();
            EXPECT_TRUE(finite(p)) << "at " << t << " s";
            EXPECT_GT(p.y, -0.05f) << "sank into the ground at " << t << " s";
            EXPECT_LT(p.y, 0.1f) << "lifted off at " << t << " s";
            if (flat_distance(p, goal) < tolerance) return t;
            // The input is in camera axes, so the world direction is turned back by the camera's yaw.
            Vector3 dir = Vector3{goal.x - p.x, 0, goal.z - p.z};
            if (engine::Transform* cam = motor().camera.get()) {
                const Quaternion yaw = Quaternion::euler(0, cam->euler_angles().y, 0);
                dir = yaw.inverse() * dir;
            }
            // Full stick far away, easing off over the last metre.
            const float len = dir.magnitude();
            motor().input = dir.normalized() * std::fmin(len, 1.0f);
            engine_.step(kFrame);
        }
        return -1;
    }

    engine::SceneObject* walker_ = nullptr;
};

TEST_F(CharacterTest, WalksToPointsFromAxisInputAndStopsThere) {
    struct Case {
        const char* name;
        Vector3 goal;
        float camera_yaw;  // degrees; NAN: no camera
    };
    const std::vector<Case> cases = {
        {"straight ahead", {0, 0, 8}, NAN},
        {"behind and left", {-6, 0, -5}, NAN},
        {"camera turned right", {7, 0, 2}, 90},
        {"camera turned back", {-3, 0, -9}, 200},
    };
    engine::SceneObject& cam = engine::create_object("Camera");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::isnan(c.camera_yaw)) {
            motor().camera.reset();
        } else {
            cam.transform().set_rotation(Quaternion::euler(20, c.camera_yaw, 0));
            motor().camera = cam.transform();
        }
        const float distance = flat_distance(pose().position(), c.goal);
        const double took = walk_to(c.goal, 0.25f, 10);
        ASSERT_GE(took, 0) << "never arrived; ended at " << pose().position();
        // Nearly walk speed all the way (a short speed-up at the start, easing off at the end).
        EXPECT_LT(took, distance / motor().walk_speed + 0.6);
        motor().input = {};
        engine_.run_seconds(0.5, kFrame);
        EXPECT_LT(flat_distance(pose().position(), c.goal), 0.4f);
        EXPECT_LT(body().velocity().magnitude(), 0.05f);
        EXPECT_TRUE(motor().grounded());
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(CharacterTest, TheInputIsOrientedByTheCameraYawAlone) {
    // A camera looking along world right and steeply down: forward input walks along world right.
    engine::SceneObject& cam = engine::create_object("Camera");
    cam.transform().set_rotation(Quaternion::euler(80, 90, 0));
    motor().camera = cam.transform();
    motor().input = {0, 0, 1};
    engine_.run_seconds(1.0, kFrame);
    const Vector3 p = pose().position();
    EXPECT_NEAR(p.x, 3.6f, 0.4f);
    EXPECT_NEAR(p.z, 0.0f, 0.05f);

    // Looking straight down, the camera's up gives the way it faces.
    cam.transform().set_rotation(Quaternion::euler(90, 180, 0));
    EXPECT_NEAR(motor().world_direction().z, -1.0f, 1e-3f);
    // A destroyed camera falls back to world axes.
    engine::destroy(cam);
    EXPECT_NEAR(motor().world_direction().z, 1.0f, 1e-5f);
}

TEST_F(CharacterTest, BadInputNeverMakesItFasterOrNotANumber) {
    struct Case {
        const char* name;
        Vector3 input;
        float max_speed;
    };
    const std::vector<Case> cases = {
        {"NaN", {NAN, 0, NAN}, 0.0f},
        {"infinite", {INFINITY, 0, -INFINITY}, 0.0f},
        {"past one", {5, 0, 5}, 4.0f},
        {"vertical part ignored", {0, 9, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body().set_velocity({});
        motor().input = c.input;
        for (int i = 0; i < 60; ++i) {
            engine_.step(kFrame);
            ASSERT_TRUE(finite(pose().position()));
            ASSERT_TRUE(finite(body().velocity()));
            const Vector3 v = body().velocity();
            EXPECT_LE(std::hypot(v.x, v.z), c.max_speed + 1e-3f);
        }
        EXPECT_LE(motor().clean_input().magnitude(), 1.0f + 1e-6f);
    }
    EXPECT_GT(pose().position().y, -0.05f);
}

TEST_F(CharacterTest, TurnsTowardItsMotionAtTheTurnSpeed) {
    ASSERT_NEAR(heading(pose()), 0.0f, 1e-3f);
    motor().turn_speed = 180;
    motor().input = {1, 0, 0};  // walk right: a quarter turn at 180 deg/s takes half a second
    engine_.run_seconds(0.25, kFrame);
    EXPECT_NEAR(heading(pose()), 45.0f, 5.0f);
    engine_.run_seconds(0.5, kFrame);
    EXPECT_NEAR(heading(pose()), 90.0f, 0.5f);
    // Standing still keeps the last heading, so other code may turn it on the spot.
    motor().input = {};
    engine_.run_seconds(0.2, kFrame);
    pose().set_rotation(Quaternion::euler(0, 150, 0));
    engine_.run_seconds(0.5, kFrame);
    EXPECT_NEAR(heading(pose()), 150.0f, 0.5f);
    // It never tips over, whatever bumps it.
    const Vector3 up = pose().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
}

TEST_F(CharacterTest, FeedsTheAnimator) {
    engine::Animator& anim = *walker_->get_component<engine::Animator>();
    motor().input = {0, 0, 0.5f};
    engine_.run_seconds(1.0, kFrame);
    EXPECT_FLOAT_EQ(anim.get_float("InputMagnitude"), 0.5f);
    EXPECT_NEAR(anim.get_float("Speed"), 2.0f, 0.1f);
    EXPECT_TRUE(anim.get_bool("IsGrounded"));
    motor().input = {};
    engine_.run_seconds(0.5, kFrame);
    EXPECT_FLOAT_EQ(anim.get_float("InputMagnitude"), 0.0f);
    EXPECT_NEAR(anim.get_float("Speed"), 0.0f, 1e-3f);
}

TEST_F(CharacterTest, FallsWhenInTheAirAndLandsWithoutSinking) {
    engine::SceneObject& high = make_walker("High", {5, 3, 5});
    // A carried box at its feet belongs to its own body: the ground ray must look past it.
    engine::SceneObject& box = engine::create_object("CarriedBox");
    box.transform().set_parent(&high.transform(), false);
    box.transform().set_local_position({0, 0.25f, 0});
    box.add_component<engine::BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
    auto& m = *high.get_component<character::CharacterMotor>();
    m.input = {0, 0, 1};
    engine_.run_seconds(0.1, kFrame);
    EXPECT_FALSE(m.grounded());
    EXPECT_LT(high.get_component<engine::Rigidbody>()->velocity().y, -0.5f) << "gravity keeps the fall";
    engine_.run_seconds(1.5, kFrame);
    EXPECT_TRUE(m.grounded());
    EXPECT_NEAR(high.transform().position().y, 0.0f, 0.05f);
    EXPECT_EQ(box.get_component<engine::BoxCollider>()->attached_rigidbody(),
              high.get_component<engine::Rigidbody>());
}

TEST_F(CharacterTest, WalkingOffTheEdgeFallsAndLongWalksNeverSink) {
    // Circles at full speed for a while stay on the top face ...
    for (int i = 0; i < 600; ++i) {
        const float a = static_cast<float>(i) * 0.02f;
        motor().input = {std::cos(a), 0, std::sin(a)};
        engine_.step(kFrame);
        ASSERT_GT(pose().position().y, -0.05f) << "frame " << i;
        ASSERT_LT(pose().position().y, 0.1f) << "frame " << i;
    }
    // ... and walking straight off the 20 m edge leaves the ground.
    pose().set_position({18, 0, 0});
    motor().input = {1, 0, 0};
    motor().camera.reset();
    engine_.run_seconds(2.0, kFrame);
    EXPECT_FALSE(motor().grounded());
    EXPECT_LT(pose().position().y, -2.0f);
}

TEST_F(CharacterTest, StepsOverAKerbWithoutBeingThrownUp) {
    // A kerb 15 cm high and 4 m deep across the way.
    engine::SceneObject& kerb = engine::create_object("Kerb");
    kerb.transform().set_position({0, 0.075f, 5});
    kerb.add_component<engine::BoxCollider>(Vector3{10, 0.15f, 4});
    float highest = 0, on_top = 0;
    motor().input = {0, 0, 1};
    for (int i = 0; i < 240; ++i) {
        engine_.step(kFrame);
        const Vector3 p = pose().position();
        highest = std::fmax(highest, p.y);
        if (p.z > 4 && p.z < 6) on_top = std::fmax(on_top, p.y);
    }
    EXPECT_GT(pose().position().z, 12.0f) << "it got over";
    EXPECT_NEAR(on_top, 0.15f, 0.03f);
    EXPECT_LT(highest, 0.2f);
    EXPECT_NEAR(pose().position().y, 0.0f, 0.02f) << "and down again";
}

TEST_F(CharacterTest, SwitchedOnAgainItStartsAtRest) {
    motor().input = {0, 0, 1};
    engine_.run_seconds(0.5, kFrame);
    ASSERT_GT(body().velocity().magnitude(), 3.0f);
    walker_->set_active(false);
    motor().input = {};
    walker_->set_active(true);
    EXPECT_EQ(body().velocity(), Vector3::zero());
}

TEST_F(CharacterTest, WithoutABodyItWarnsOnceAndDoesNothing) {
    engine::SceneObject& o = engine::create_object("Loose");
    auto& m = o.add_component<character::CharacterMotor>();
    m.input = {0, 0, 1};
    engine_.run_seconds(0.5, kFrame);
    EXPECT_EQ(o.transform().position(), Vector3::zero());
    EXPECT_EQ(engine::console::count(engine::console::Level::Warning), 1u);
    EXPECT_TRUE(errors().empty());
}

// --- OrbitCamera -------------------------------------------------------------------------------------------

class OrbitCameraTest : public testing_support::EngineTest {
  protected:
    OrbitCameraTest() {
        target_.transform().set_position({2, 0, 3});
        target_.transform().set_rotation(Quaternion::euler(0, 90, 0));  // facing world right
        cam_.target = target_.transform();
        cam_.pitch = 0;
    }
    engine::SceneObject& target_ = engine::create_object("Target");
    engine::SceneObject& camera_object_ = engine::create_object("Camera");
    character::OrbitCamera& cam_ = camera_object_.add_component<character::OrbitCamera>();
};

TEST_F(OrbitCameraTest, ComesOnBehindItsTargetAndFollowsIt) {
    camera_object_.set_active(false);
    camera_object_.set_active(true);
    const Vector3 look_point{2, 1.6f, 3};
    EXPECT_NEAR(cam_.yaw, 90.0f, 1e-3f);
    const Vector3 p = camera_object_.transform().position();
    EXPECT_NEAR(p.x, 2.0f - 4.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.6f, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f, 1e-3f);
    EXPECT_NEAR(Vector3::dot(camera_object_.transform().forward(), (look_point - p).normalized()), 1.0f,
                1e-4f);

    // Followed every late frame, including moves made by frame calls.
    target_.transform().set_position({10, 0, 3});
    engine_.step(kFrame);
    EXPECT_NEAR(camera_object_.transform().position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(Vector3::distance(camera_object_.transform().position(), Vector3{10, 1.6f, 3}), 4.0f, 1e-3f);
}

TEST_F(OrbitCameraTest, OrbitTurnsWithinThePitchLimitsAndIgnoresNonFiniteValues) {
    struct Case {
        float dx, dy;
        float yaw, pitch;  // after the call, from yaw 350 and pitch 0
    };
    const std::vector<Case> cases = {
        {20, 10, 10, 10}, {-360, 0, 350, 0}, {0, 200, 350, 70}, {0, -200, 350, -30}, {NAN, INFINITY, 350, 0},
    };
    for (const Case& c : cases) {
        cam_.yaw = 350;
        cam_.pitch = 0;
        cam_.orbit(c.dx, c.dy);
        EXPECT_NEAR(cam_.yaw, c.yaw, 1e-3f) << c.dx << ", " << c.dy;
        EXPECT_NEAR(cam_.pitch, c.pitch, 1e-3f) << c.dx << ", " << c.dy;
    }
    // A pitch written out of range is held when used; positive pitch looks down from above.
    cam_.pitch = 89;
    cam_.apply();
    EXPECT_FLOAT_EQ(cam_.pitch, 70.0f);
    EXPECT_GT(camera_object_.transform().position().y, 1.6f + 3.0f);
}

TEST_F(OrbitCameraTest, WithoutATargetItStaysAndNothingGoesWrong) {
    camera_object_.transform().set_position({1, 2, 3});
    engine::destroy(target_);
    cam_.distance = NAN;
    engine_.run_frames(3, kFrame);
    EXPECT_EQ(camera_object_.transform().position(), (Vector3{1, 2, 3}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(OrbitCameraTest, AWallBetweenTheLookPointAndTheCameraPullsTheViewInBeforeIt) {
    // A wall 2 m behind the look point (the camera would stand 4 m behind it, at x -2).
    engine::SceneObject& wall = engine::create_object("Wall");
    wall.transform().set_position({0, 1.5f, 3});
    wall.add_component<engine::BoxCollider>(Vector3{0.2f, 3, 6});
    engine::SceneObject& mist = engine::create_object("Mist");
    mist.transform().set_position({1, 1.5f, 3});
    mist.add_component<engine::BoxCollider>(Vector3{0.2f, 3, 6}).set_trigger(true);
    engine::physics().sync_transforms();
    struct Case {
        const char* name;
        uint32_t obstacles;
        float x;  // where the camera ends up
    };
    const Case cases[] = {
        {"nothing pulls it in by default", 0, -2.0f},
        {"the wall pulls it in, the trigger does not", engine::kAllLayers, 0.1f + cam_.clearance},
        {"walls on other layers do not", 1u << 5, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam_.obstacles = c.obstacles;
        cam_.yaw = 90;
        cam_.apply();
        EXPECT_NEAR(camera_object_.transform().position().x, c.x, 1e-3f);
        EXPECT_NEAR(camera_object_.transform().position().z, 3.0f, 1e-3f);
    }
}

}  // namespace
