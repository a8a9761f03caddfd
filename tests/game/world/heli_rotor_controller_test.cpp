/*
 * Sets rotor speeds, steps the engine and checks the accumulated angle and the local Euler angles
 * that come from it. RotarSpeed sets with an argument and reads back without one, and rotateDegree
 * grows by speed times frame time.
 */
#include "game/world/heli_rotor_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "support/engine_fixture.h"

using engine::Vector3;

namespace {

using RotorTest = testing_support::EngineTest;

TEST_F(RotorTest, TurnsOnlyItsAxisOverTheStartingAngles) {
    struct Case {
        HeliRotorController::Axis axis;
        Vector3 expected;  // after 0.1 s at 200 degrees per second from (10, 20, 30)
    };
    // The angle is 200 x 0.1 = 20 and replaces the axis's starting value instead of adding to it:
    // X goes from 10 to 20, Z from 30 to 20.
    const std::vector<Case> cases = {
        {HeliRotorController::Axis::X, {20, 20, 30}},
        {HeliRotorController::Axis::Y, {10, 20, 30}},
        {HeliRotorController::Axis::Z, {10, 20, 20}},
        {static_cast<HeliRotorController::Axis>(7), {20, 20, 30}},  // any other value turns X
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.axis));
        engine::SceneObject& o = engine::create_object("Rotor");
        o.transform().set_local_euler_angles({10, 20, 30});
        auto& rotor = o.add_component<HeliRotorController>();
        rotor.RotateAxis = c.axis;
        rotor.RotarSpeed(200);
        engine_.step(0.1);
        const Vector3 e = o.transform().local_euler_angles();
        EXPECT_NEAR(rotor.rotateDegree, 20, 1e-3);
        EXPECT_NEAR(e.x, c.expected.x, 0.01f);
        EXPECT_NEAR(e.y, c.expected.y, 0.01f);
        EXPECT_NEAR(e.z, c.expected.z, 0.01f);
        engine::destroy(o);
    }
}

TEST_F(RotorTest, SpeedIsHeldWithin0To3000AndTheAngleWraps) {
    auto& rotor = engine::create_object("Rotor").add_component<HeliRotorController>();
    struct Case {
        float set, held;
    };
    // The last row leaves the speed at 3000, which the angle check after the loop relies on.
    for (const Case& c : std::vector<Case>{{-5, 0}, {0, 0}, {1520, 1520}, {3000, 3000}, {5000, 3000}}) {
        rotor.RotarSpeed(c.set);
        EXPECT_EQ(rotor.RotarSpeed(), c.held) << c.set;
    }
    engine_.run_frames(25, 0.01);  // 750 degrees
    // Two full turns of 360 come off the total, which leaves 750 - 720 = 30.
    EXPECT_NEAR(rotor.rotateDegree, 30, 0.01f);
}

}  // namespace
