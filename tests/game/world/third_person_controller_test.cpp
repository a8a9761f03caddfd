#include "game/world/third_person_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/media/audio.h"
#include "engine/physics/physics.h"
#include "kits/touch/touch_input.h"
#include "support/engine_fixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
namespace touch = kits::touch;

namespace {

// A walker with its body, footstep source and a separate model animator, oriented by a camera that is
// turned to face +x and tilted 30 degrees down, so both the camera's axes and its tilt show in the results.
class WalkerTest : public testing_support::EngineTest {
  protected:
    WalkerTest() {
        SceneObject& cam = engine::create_object("Camera");
        cam.transform().set_euler_angles({30, 90, 0});
        SceneObject& model = engine::create_object("Model");
        animator_ = &model.add_component<engine::Animator>();

        walker_ = &engine::create_object("Walker");
        walker_->set_active(false);
        walker_->transform().set_position({1, 2, 3});
        body_ = &walker_->add_component<engine::Rigidbody>();
        footsteps_ = &walker_->add_component<engine::AudioSource>();
        controller_ = &walker_->add_component<ThirdPersonController>();
        controller_->_animController = *animator_;
        controller_->CameraObj = cam.transform();
        camera_ = &cam.transform();
        walker_->set_active(true);
        step();
    }

    // Frames of 0.02 s until the physics world has taken `n` more steps.
    void step(int n = 1) {
        const uint64_t target = engine::physics().step_count() + static_cast<uint64_t>(n);
        while (engine::physics().step_count() < target) engine_.step(0.02);
    }

    engine::Animator* animator_ = nullptr;
    SceneObject* walker_ = nullptr;
    engine::Rigidbody* body_ = nullptr;
    engine::AudioSource* footsteps_ = nullptr;
    ThirdPersonController* controller_ = nullptr;
    engine::Transform* camera_ = nullptr;
};

TEST_F(WalkerTest, OneStepByInput) {
    // The camera faces +x, so its flat forward is +x and its right is -z.
    struct Case {
        const char* name;
        float h, v;
        float range;
        Vector3 velocity;  // written to the body (flat)
    };
    // Flattening the tilted forward shortens it to cos 30 before the direction is normalised.
    const float k = std::cos(30 * engine::mathf::kDeg2Rad);
    auto along = [k](float h, float v, float speed) { return Vector3{v * k, 0, -h}.normalized() * speed; };
    const std::vector<Case> cases = {
        {"full forward", 0, 1, 1, {100, 0, 0}},
        {"full right", 1, 0, 1, {0, 0, -100}},
        {"full opposite axes cancel", 1, -1, 0, {0, 0, 0}},
        {"the sum, not the stick length", 0.3f, 0.2f, 0.5f, along(0.3f, 0.2f, 50)},
        {"a negative sum counts by its size", -0.5f, -0.5f, 1, along(-0.5f, -0.5f, 100)},
        {"held at 1", 0.8f, 0.8f, 1, along(0.8f, 0.8f, 100)},
        {"no input", 0, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        walker_->transform().set_rotation(Quaternion::identity());
        touch::set_axis("Horizontal", c.h);
        touch::set_axis("Vertical", c.v);
        step();
        EXPECT_FLOAT_EQ(controller_->range, c.range);
        EXPECT_FLOAT_EQ(animator_->get_float("Movement"), c.range);
        EXPECT_NEAR(controller_->_targetMovement.x, c.velocity.x, 1e-3);
        EXPECT_EQ(controller_->_targetMovement.y, 0);
        EXPECT_NEAR(controller_->_targetMovement.z, c.velocity.z, 1e-3);

        // The turn keeps the camera's tilt; with no direction the walker keeps its heading.
        const Vector3 e = (camera_->forward() * c.v + camera_->right() * c.h).normalized();
        const Vector3 facing = e == Vector3::zero() ? Vector3::forward() : e;
        EXPECT_LT(Vector3::angle(walker_->transform().forward(), facing), 0.01f);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(WalkerTest, TheVelocityNeverKeepsAFallingSpeed) {
    touch::set_axis("Vertical", 1);
    step(50);
    // Gravity adds one step's worth after the write, never more.
    EXPECT_NEAR(body_->velocity().y, -9.81f * 0.02f, 1e-3);
}

TEST_F(WalkerTest, FootstepsPlayFromHalfAMetrePerSecond) {
    ThirdPersonController::lockPosition = true;  // the body keeps the speed set here
    body_->set_use_gravity(false);
    struct Case {
        float speed;
        bool on;
    };
    for (const Case& c :
         std::vector<Case>{{0.5f, true}, {0.49f, false}, {2, true}, {0, false}, {0.5f, true}}) {
        SCOPED_TRACE(c.speed);
        body_->set_velocity({0, 0, -c.speed});
        step();
        EXPECT_EQ(footsteps_->enabled(), c.on);
    }
}

TEST_F(WalkerTest, LockPositionSkipsOnlyTheMovementAndAStartClearsIt) {
    ThirdPersonController::lockPosition = true;
    body_->set_use_gravity(false);
    body_->set_velocity({0, 0, 0});
    touch::set_axis("Vertical", 1);
    step();
    EXPECT_EQ(body_->velocity(), Vector3::zero());
    EXPECT_FLOAT_EQ(animator_->get_float("Movement"), 1);
    EXPECT_LT(Vector3::angle(walker_->transform().forward(), camera_->forward()), 0.01f) << "still turns";

    SceneObject& other = engine::create_object("OtherWalker");
    other.add_component<ThirdPersonController>();
    engine_.step(0.02);
    EXPECT_FALSE(ThirdPersonController::lockPosition);
}

TEST_F(WalkerTest, TheModelFollowsTheBody) {
    body_->set_use_gravity(false);
    body_->set_velocity({});
    animator_->transform().set_position({50, 50, 50});
    step();
    EXPECT_EQ(animator_->transform().position(), walker_->transform().position());
}

TEST_F(WalkerTest, AMissingCameraEndsTheStepAfterTheAnimatorAndFootsteps) {
    controller_->CameraObj.reset();
    touch::set_axis("Vertical", 1);
    body_->set_velocity({0, 0, 0});
    engine::console::clear();
    step();
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_FLOAT_EQ(animator_->get_float("Movement"), 1);
    EXPECT_NEAR(body_->velocity().x, 0, 1e-6);
}

}  // namespace
