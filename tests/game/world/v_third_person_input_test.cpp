/*
 * Feeds axes, keys and look movement through the touch kit and checks what the input component
 * passes on to the motor and the orbit camera. The fixture wires the rig while it is off and then
 * starts it with one step. The static canMove flag decides whether the axes drive the motor or the
 * turn keys rotate the character. It is shared by all input components and set by a start, so
 * tests that need it off clear it after the fixture has run. Touch state also lasts across frames,
 * so the table test releases its keys and axes after each row.
 */
#include "game/world/v_third_person_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "kits/character/character.h"
#include "kits/touch/touch_input.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector3;
using kits::character::CharacterMotor;
using kits::character::OrbitCamera;
namespace touch = kits::touch;

namespace {

// A firefighter rig floating in space (no gravity, so only the input and the turn keys move him), with
// the kit's orbit camera as the main camera.
class FirefighterInputTest : public testing_support::EngineTest {
  protected:
    FirefighterInputTest() {
        SceneObject& cam = engine::create_object("Main Camera");
        cam.set_tag("MainCamera");
        camera_ = &cam.add_component<engine::Camera>();
        orbit_ = &cam.add_component<OrbitCamera>();

        character_ = &engine::create_object("Firefighter");
        // The rig stays off until its references are set, so the components do not start with
        // empty ones.
        character_->set_active(false);
        character_->add_component<engine::CapsuleCollider>(0.3f, 1.8f, 1, Vector3{0, 0.9f, 0});
        character_->add_component<engine::Rigidbody>().set_use_gravity(false);
        motor_ = &character_->add_component<CharacterMotor>();
        input_ = &character_->add_component<vThirdPersonInput>();
        input_->cc = *motor_;
        input_->tpCamera = *orbit_;
        input_->cameraMain = *camera_;
        orbit_->target = character_->transform();
        character_->set_active(true);
        engine_.step(1.0 / 60);
    }

    // The angle may come back on either side of a full turn, so callers compare it through
    // delta_angle and not directly.
    float yaw() const { return character_->transform().euler_angles().y; }

    engine::Camera* camera_ = nullptr;
    OrbitCamera* orbit_ = nullptr;
    SceneObject* character_ = nullptr;
    CharacterMotor* motor_ = nullptr;
    vThirdPersonInput* input_ = nullptr;
};

TEST_F(FirefighterInputTest, AxesAndTurnKeysByCase) {
    struct Case {
        const char* name;
        bool can_move;
        float h, v;
        bool r, e;
        double frame;
        Vector3 input;  // the motor's input after the frames
        float turned;   // degrees of yaw after one second, when the motor itself does not turn him
    };
    // The last row repeats the R row at a third of the frame rate. Sixty frames of 0.5 degrees and
    // twenty frames of 1.5 degrees both make 30, so a turn by a fixed amount per frame would fail
    // here.
    const std::vector<Case> cases = {
        {"walking: axes become the input", true, 0.5f, -1, false, false, 1.0 / 60, {0.5f, 0, -1}, 0},
        {"walking: the turn keys do nothing", true, 0, 0, true, false, 1.0 / 60, {0, 0, 0}, 0},
        {"walking off: the axes have no effect", false, 1, 1, false, false, 1.0 / 60, {0, 0, 0}, 0},
        {"walking off: R turns right 30 deg/s", false, 0, 0, true, false, 1.0 / 60, {0, 0, 0}, 30},
        {"walking off: E turns left 30 deg/s", false, 0, 0, false, true, 1.0 / 60, {0, 0, 0}, -30},
        {"walking off: R and E cancel", false, 0, 0, true, true, 1.0 / 60, {0, 0, 0}, 0},
        {"walking off: R with axes held", false, -1, 1, true, false, 1.0 / 60, {0, 0, 0}, 30},
        {"the rate does not depend on the frame rate", false, 0, 0, true, false, 1.0 / 20, {0, 0, 0}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at 90 keeps every expected result, from 60 to 120, far from the wrap at 0 and
        // 360. It also undoes the turn of the row before.
        character_->transform().set_euler_angles({0, 90, 0});
        vThirdPersonInput::canMove = c.can_move;
        touch::set_axis("Horizontal", c.h);
        touch::set_axis("Vertical", c.v);
        if (c.r) touch::press_key(114);
        if (c.e) touch::press_key(101);
        engine_.run_seconds(1.0, c.frame);
        EXPECT_EQ(motor_->input.x, c.input.x);
        EXPECT_EQ(motor_->input.z, c.input.z);
        // When walking with an axis held, the motor turns the character by itself, so the yaw says
        // nothing about the turn keys and is left unchecked.
        if ((c.h == 0 && c.v == 0) || !c.can_move) {
            EXPECT_NEAR(engine::mathf::delta_angle(90, yaw()), c.turned, 0.05f);
        }
        EXPECT_EQ(vThirdPersonInput::canMove, c.can_move) << "only a start or a level writes it";
        // Keys and axes keep their state until changed. The step after these calls lets the motor
        // receive the zero axes before the next row begins.
        touch::release_key(114);
        touch::release_key(101);
        touch::set_axis("Horizontal", 0);
        touch::set_axis("Vertical", 0);
        engine_.step(1.0 / 60);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(FirefighterInputTest, ANewInputComponentsStartLetsTheFirefighterWalkAgain) {
    vThirdPersonInput::canMove = false;  // a level holds the hose at a fire
    engine_.run_frames(3);
    EXPECT_FALSE(vThirdPersonInput::canMove) << "an input that already started leaves it alone";

    // This rig has only a motor and no camera references, which is enough for its input to start
    // and to pass the axes on.
    SceneObject& rig = engine::create_object("SecondRig");
    rig.set_active(false);
    rig.add_component<engine::Rigidbody>().set_use_gravity(false);
    auto& motor = rig.add_component<CharacterMotor>();
    rig.add_component<vThirdPersonInput>().cc = motor;
    rig.set_active(true);
    engine_.step(1.0 / 60);
    EXPECT_TRUE(vThirdPersonInput::canMove);

    touch::set_axis("Vertical", 1);
    engine_.step(1.0 / 60);
    EXPECT_EQ(motor.input.z, 1);
    // The first rig walks again too, although only the second one started, because both read the
    // same static flag.
    EXPECT_EQ(motor_->input.z, 1);
}

// Walking is relative to the main camera: with the camera turned to face +x, "forward" walks along +x.
TEST_F(FirefighterInputTest, TheMotorWalksWhereTheMainCameraLooks) {
    orbit_->yaw = 90;
    touch::set_axis("Vertical", 1);
    engine_.run_seconds(1.0);
    // The fixture never gives the motor a camera, so this reference has been filled in by the
    // input.
    EXPECT_EQ(motor_->camera, engine::Ref<engine::Transform>(camera_->transform()));
    const Vector3 p = character_->transform().position();
    EXPECT_GT(p.x, 3.0f);
    EXPECT_NEAR(p.z, 0, 0.1f);
}

TEST_F(FirefighterInputTest, TheLookAxesOrbitTheKitsCamera) {
    const float yaw0 = orbit_->yaw, pitch0 = orbit_->pitch;
    touch::add_axis_delta("Mouse X", 0.5f);
    touch::add_axis_delta("Mouse Y", 0.25f);
    engine_.step(1.0 / 60);
    // The yaw is wrapped into 0 to 360, so the expected value is wrapped as well. The pitch below
    // is compared without wrapping.
    EXPECT_NEAR(orbit_->yaw,
                engine::mathf::repeat(yaw0 + 0.5f * vThirdPersonInput::kOrbitDegreesPerUnit, 360), 1e-4);
    EXPECT_NEAR(orbit_->pitch, pitch0 - 0.25f * vThirdPersonInput::kOrbitDegreesPerUnit, 1e-4)
        << "dragging up looks up";
}

TEST_F(FirefighterInputTest, TheKitsActionKeysAreReadThroughTheTouchKit) {
    touch::press_key(engine::Key::Space);
    touch::press_key(engine::Key::Tab);
    touch::press_key(engine::Key::LeftShift);
    engine_.step(1.0 / 60);
    EXPECT_TRUE(input_->jumpRequested);
    EXPECT_TRUE(input_->strafing);
    EXPECT_TRUE(input_->sprinting);
    // Space is still held during this second step, so the request that has gone shows that the
    // press counts and not the holding.
    engine_.step(1.0 / 60);
    EXPECT_FALSE(input_->jumpRequested) << "a jump is one press";
    EXPECT_TRUE(input_->strafing);
    touch::release_key(engine::Key::Tab);
    touch::release_key(engine::Key::LeftShift);
    engine_.step(1.0 / 60);
    EXPECT_TRUE(input_->strafing) << "strafe toggles on a press, not while held";
    EXPECT_FALSE(input_->sprinting);
    // Tab was released above, so this counts as a new press and toggles strafing back off.
    touch::press_key(engine::Key::Tab);
    engine_.step(1.0 / 60);
    EXPECT_FALSE(input_->strafing);
}

TEST_F(FirefighterInputTest, WithoutAMainCameraFieldTheEnginesMainCameraIsTaken) {
    input_->cameraMain.reset();
    engine_.step(1.0 / 60);
    EXPECT_EQ(input_->cameraMain, engine::Ref<engine::Camera>(*camera_));
    EXPECT_TRUE(errors().empty());
}

TEST_F(FirefighterInputTest, AMissingMotorEndsTheFramesInputWithOneErrorAndNothingTurns) {
    // With walking off and R held the character would normally turn, and the look movement would
    // orbit the camera. Both staying still shows that the frame's input ends at the missing motor,
    // before either is applied.
    input_->cc.reset();
    vThirdPersonInput::canMove = false;
    touch::press_key(114);
    const float orbit_yaw = orbit_->yaw;
    touch::add_axis_delta("Mouse X", 1);
    engine_.run_frames(3);
    EXPECT_EQ(errors().size(), 3u) << "one line per frame";
    EXPECT_NEAR(engine::mathf::delta_angle(0, yaw()), 0, 1e-3);
    EXPECT_EQ(orbit_->yaw, orbit_yaw);
}

}  // namespace
