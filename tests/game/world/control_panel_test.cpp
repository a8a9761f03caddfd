/*
 * Holds sets of keys and checks the list that the control panel raises through KeyPressed at a
 * physics step. The fixture changes one key before the first frame, and its step helper runs
 * frames until the physics counter has moved on, because a frame alone need not contain a step.
 */
#include "game/world/control_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/platform/input.h"
#include "support/engine_fixture.h"

using engine::Key;

namespace {

using P = PressedKeyCode;

class ControlPanelTest : public testing_support::EngineTest {
  protected:
    ControlPanelTest() {
        panel_ = &engine::create_object("ControlPanel").add_component<ControlPanel>();
        panel_->TurnRight = Key::R;  // a scene may pick its own keys before start
        engine_.step(0.001);
    }
    // Frames until one more physics step has run.
    void step() {
        const uint64_t target = engine::physics().step_count() + 1;
        while (engine::physics().step_count() < target) engine_.step(0.01);
    }
    ControlPanel* panel_ = nullptr;
};

TEST_F(ControlPanelTest, RaisesTheHeldKeysInListOrderEveryStep) {
    EXPECT_EQ(panel_->keyCodes,
              (std::vector<Key>{Key::Space, Key::C, Key::W, Key::S, Key::A, Key::D, Key::Q, Key::R}));
    std::vector<std::vector<P>> raised;
    panel_->KeyPressed.subscribe([&](const std::vector<P>& keys) { raised.push_back(keys); });

    struct Case {
        std::vector<Key> held;
        std::vector<P> expected;
    };
    // Results follow the order of keyCodes, not of pressing: Space stands before W there, so
    // holding W and Space gives SpeedUpPressed first. With nothing held, an empty list is still
    // raised once.
    const std::vector<Case> cases = {
        {{}, {}},
        {{Key::W, Key::Space}, {P::SpeedUpPressed, P::ForwardPressed}},
        {{Key::R, Key::A, Key::C}, {P::SpeedDownPressed, P::LeftPressed, P::TurnRightPressed}},
        {{Key::E, Key::M}, {}},  // not in the set
    };
    for (const Case& c : cases) {
        for (Key k : c.held) engine::input().press(k);
        engine_.step(0.001);  // the keys show from this frame
        // The short frame before may have contained a physics step of its own, whose list must not
        // be counted.
        raised.clear();
        step();
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0], c.expected);
        for (Key k : c.held) engine::input().release(k);
        engine_.step(0.001);
    }
}

}  // namespace
