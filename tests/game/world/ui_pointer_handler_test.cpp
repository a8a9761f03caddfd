/*
 * Presses and releases a button through the interface's pointer calls and checks two values on its
 * handler. isWorking changes at once with the pointer, while Values follows in the next frame, so
 * the tests look at both sides of each step. The fixture builds the button and steps once before a
 * pointer is used.
 */
#include "game/world/ui_pointer_handler.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

// A hold button on a canvas, reached by a pointer at its centre as a player's finger would.
class PointerHandlerTest : public testing_support::EngineTest {
  protected:
    PointerHandlerTest() {
        engine::SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
        engine::UiRect& r = engine::ui::create_element("Btn", canvas);
        r.set_centered({960, 540}, {200, 200});
        button_ = &r.object().add_component<UIPointerHandler>();
        engine_.step(0.01);
    }
    // The position is read back from the button's rect, so the tests do not repeat the numbers
    // used to place it.
    engine::Vector2 centre() const { return engine::ui::rect_of(button_->object()).screen_position(); }

    UIPointerHandler* button_ = nullptr;
};

TEST_F(PointerHandlerTest, ValuesFollowThePointerFromTheNextFrame) {
    // The press must land on the button, or nothing checked after it would mean anything.
    ASSERT_TRUE(engine::ui::pointer_down(centre()));
    EXPECT_TRUE(button_->isWorking);
    EXPECT_EQ(button_->Values, 0) << "not before its frame";
    engine_.step(0.01);
    EXPECT_EQ(button_->Values, 2);
    engine_.step(0.01);
    EXPECT_EQ(button_->Values, 2) << "held";
    engine::ui::pointer_up(centre());
    EXPECT_FALSE(button_->isWorking);
    engine_.step(0.01);
    EXPECT_EQ(button_->Values, 0);
}

TEST_F(PointerHandlerTest, SwitchedOffWhilePressedLetsGo) {
    engine::ui::pointer_down(centre());
    engine_.step(0.01);
    // No frame runs between switching off and on, so the cleared values come from the switching
    // itself and not from an update.
    button_->object().set_active(false);
    button_->object().set_active(true);
    EXPECT_FALSE(button_->isWorking);
    EXPECT_EQ(button_->Values, 0);
    engine::ui::pointer_up(centre());  // the late release changes nothing
    engine_.step(0.01);
    EXPECT_EQ(button_->Values, 0);
}

}  // namespace
