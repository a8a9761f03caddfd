/*
 * Drives the touch controls and checks what game code would read back through get_axis and the
 * get_key family. Input enters by three routes: direct calls such as press_key and set_axis,
 * simulated keyboard keys, and UI elements carrying a Joystick, HoldButton or TouchPad. They meet
 * in one state that belongs to the current engine. Axis values set directly or by a joystick can
 * be read at once, while keys and touch pad deltas show after the next engine step, so the number
 * of steps between an action and a check matters.
 */
#include "kits/touch/touch_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace touch = kits::touch;
using engine::Key;
using engine::Vector2;

namespace {

using testing_support::kFrame;
// Raw integer codes for the keys the tests also name as Key::R and Key::E; mixing both forms
// checks that they reach the same key.
constexpr int kR = 114;
constexpr int kE = 101;

class TouchTest : public testing_support::EngineTest {
  protected:
    // A UI element of 200x200 pixels centred at (300, 300) on the default 1920x1080 screen.
    engine::SceneObject& element(const std::string& name) {
        if (!canvas_) canvas_ = &engine::ui::create_canvas("Canvas");
        engine::UiRect& rect = engine::ui::create_element(name, canvas_->object());
        // The frame runs from 200 to 400 on both axes, which leaves 100 pixels from the centre to
        // each edge. The joystick numbers below rely on that.
        rect.set_frame({200, 200}, {200, 200});
        return rect.object();
    }
    std::size_t warnings() const { return engine::console::count(engine::console::Level::Warning); }

  private:
    engine::Canvas* canvas_ = nullptr;
};

// --- Axes ------------------------------------------------------------------------------------------------

TEST_F(TouchTest, AxesAreHeldInMinusOneToOne) {
    struct Case {
        float value;
        float expected;
    };
    // NaN has to become 0: it compares false with both limits, so a plain clamp may let it
    // through.
    const std::vector<Case> cases = {
        {0.25f, 0.25f}, {2.0f, 1.0f}, {-3.0f, -1.0f}, {NAN, 0.0f}, {-1.0f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        touch::set_axis("Horizontal", c.value);
        EXPECT_EQ(touch::get_axis("Horizontal"), c.expected) << "visible at once";
        touch::set_axis("Boost", c.value);  // any name becomes an axis
        EXPECT_EQ(touch::get_axis("Boost"), c.expected);
    }
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        EXPECT_TRUE(touch::TouchState::current().has_axis(name)) << name;
}

TEST_F(TouchTest, UnknownAxisReadsZeroWithOneWarning) {
    EXPECT_EQ(touch::get_axis("Jump"), 0.0f);
    EXPECT_EQ(touch::get_axis("Jump"), 0.0f);
    // Two reads, one warning: the name is remembered once it has been reported. Registering the
    // axis makes later reads valid, so the count stays at 1.
    EXPECT_EQ(warnings(), 1u);
    touch::register_axis("Jump");
    EXPECT_EQ(touch::get_axis("Jump"), 0.0f);
    EXPECT_EQ(warnings(), 1u);
}

TEST(TouchEngines, AFreshEngineHasNoAxisOrKeyOfAnEarlierOne) {
    {
        engine::Engine first;
        touch::set_axis("Vertical", 1);
        touch::press_key(kR);
        first.step(kFrame);
        // Shows that the key really was down in the first engine; otherwise the check on the
        // second would prove nothing.
        ASSERT_TRUE(touch::get_key(kR));
    }
    engine::Engine second;
    second.step(kFrame);
    EXPECT_EQ(touch::get_axis("Vertical"), 0.0f);
    EXPECT_FALSE(touch::get_key(kR));
}

TEST_F(TouchTest, KeyboardFeedsKeysAndTheMoveAxes) {
    engine::Input& kb = engine_.input();
    kb.press(Key::R);
    kb.press(Key::W);
    kb.press(Key::D);
    engine_.step(kFrame);
    EXPECT_TRUE(touch::get_key(kR));
    EXPECT_TRUE(touch::get_key_down(Key::R));
    EXPECT_EQ(touch::get_axis("Vertical"), 1.0f);
    touch::set_axis("Horizontal", 0.5f);
    // The keyboard's 1 for D plus the 0.5 set by touch is 1.5, cut to 1.
    EXPECT_EQ(touch::get_axis("Horizontal"), 1.0f) << "summed and held in range";
    kb.release(Key::D);
    kb.press(Key::LeftArrow);
    engine_.step(kFrame);
    EXPECT_FALSE(touch::get_key_down(kR));
    // The touch value is still 0.5 and the left arrow adds -1, so the sum is -0.5. The limit
    // applied to the earlier sum has not changed the touch value.
    EXPECT_EQ(touch::get_axis("Horizontal"), -0.5f);
    EXPECT_EQ(touch::get_axis("Mouse X"), 0.0f) << "the keyboard moves only the move axes";
}

// --- Keys ------------------------------------------------------------------------------------------------

TEST_F(TouchTest, KeyShowsDownForOneFrameAndUpForOneFrame) {
    // Timeline by step: after the first the key is held and down, after the second held, after the
    // third up, after the fourth nothing.
    touch::press_key(kE);
    EXPECT_FALSE(touch::get_key(kE)) << "a press shows from the next frame";
    engine_.step(kFrame);
    EXPECT_TRUE(touch::get_key(kE));
    EXPECT_TRUE(touch::get_key_down(kE));
    touch::press_key(kE);  // pressing a held key changes nothing
    engine_.step(kFrame);
    EXPECT_TRUE(touch::get_key(kE));
    EXPECT_FALSE(touch::get_key_down(kE));
    touch::release_key(kE);
    EXPECT_TRUE(touch::get_key(kE)) << "the frame's state holds until the next frame";
    engine_.step(kFrame);
    EXPECT_FALSE(touch::get_key(kE));
    EXPECT_TRUE(touch::get_key_up(kE));
    engine_.step(kFrame);
    EXPECT_FALSE(touch::get_key_up(kE));
}

TEST_F(TouchTest, TapBeforeAFrameIsHeldForThatFrame) {
    touch::press_key(Key::Space);
    // Both calls come before the frame, so applying them at once would lose the tap. The release
    // is held back one frame: down shows first, up in the next.
    touch::release_key(Key::Space);
    engine_.step(kFrame);
    EXPECT_TRUE(touch::get_key_down(Key::Space));
    engine_.step(kFrame);
    EXPECT_FALSE(touch::get_key(Key::Space));
    EXPECT_TRUE(touch::get_key_up(Key::Space));
}

TEST_F(TouchTest, KeyHeldOnScreenAndOnTheKeyboardGoesDownAndUpOnce) {
    touch::press_key(kR);
    engine_.step(kFrame);
    ASSERT_TRUE(touch::get_key_down(kR));
    // The key counts as held while either source holds it, and the down and up edges come from
    // that combined state, not from one source.
    engine_.input().press(Key::R);
    engine_.step(kFrame);
    EXPECT_FALSE(touch::get_key_down(kR)) << "already held";
    touch::release_key(kR);
    engine_.step(kFrame);
    EXPECT_TRUE(touch::get_key(kR));
    EXPECT_FALSE(touch::get_key_up(kR)) << "the keyboard still holds it";
    engine_.input().release(Key::R);
    engine_.step(kFrame);
    EXPECT_TRUE(touch::get_key_up(kR));
}

TEST_F(TouchTest, KeyStateIsTakenEvenInFramesNobodyReads) {
    touch::press_key(kR);
    // Nothing is read during these frames. If the edge were worked out on reading, the press would
    // wrongly look new in the check below.
    engine_.run_frames(3, kFrame);
    EXPECT_FALSE(touch::get_key_down(kR)) << "it went down two frames ago";
    EXPECT_TRUE(touch::get_key(kR));
}

TEST_F(TouchTest, CodesOutsideTheRangeAreIgnoredWithOneWarningEach) {
    touch::press_key(600);
    touch::press_key(600);
    touch::press_key(-3);
    touch::press_key(0);  // "no key": silent
    engine_.step(kFrame);
    EXPECT_FALSE(touch::get_key(600));
    EXPECT_FALSE(touch::get_key_down(-3));
    EXPECT_FALSE(touch::get_key(0));
    // One warning for 600, pressed twice, and one for -3. Code 0 and the reads of bad codes add
    // none.
    EXPECT_EQ(warnings(), 2u);
}

TEST_F(TouchTest, ResetReleasesKeysAndZeroesAxes) {
    touch::press_key(kR);
    touch::set_axis("Vertical", 0.7f);
    engine_.step(kFrame);
    touch::press_key(kE);  // still waiting: dropped too
    // Axes are zero at once; the keys are checked after a step, where kR must be up and the
    // waiting kE press must not arrive.
    touch::TouchState::current().reset();
    EXPECT_EQ(touch::get_axis("Vertical"), 0.0f);
    engine_.step(kFrame);
    EXPECT_FALSE(touch::get_key(kR));
    EXPECT_FALSE(touch::get_key(kE));
}

// --- Joystick --------------------------------------------------------------------------------------------

TEST_F(TouchTest, JoystickFeedsItsAxesAndResetsOnRelease) {
    auto& stick = element("Stick").add_component<touch::Joystick>();
    // (350 - 300) / 100 = 0.5 across and (250 - 300) / 100 = -0.5 upwards.
    ASSERT_TRUE(engine::ui::pointer_down(Vector2{350, 250}));  // half right, half down of centre
    EXPECT_TRUE(stick.held());
    EXPECT_NEAR(touch::get_axis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_NEAR(touch::get_axis("Vertical"), -0.5f, 1e-4f);
    // x is (600 - 300) / 100 = 3, cut to 1, and y is exactly 1. The drag goes on outside the
    // element because the pointer went down on it.
    EXPECT_TRUE(touch::drag_pointer(Vector2{600, 400}));  // past the top-right corner: held at 1
    EXPECT_EQ(stick.value(), (Vector2{1, 1}));
    EXPECT_EQ(touch::get_axis("Vertical"), 1.0f);
    ASSERT_TRUE(engine::ui::pointer_up(Vector2{600, 400}));
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(touch::get_axis("Horizontal"), 0.0f);
    EXPECT_EQ(touch::get_axis("Vertical"), 0.0f);
    EXPECT_FALSE(touch::drag_pointer(Vector2{350, 250})) << "no pointer is down";
}

TEST_F(TouchTest, JoystickResetsWhenDisabledOrSwitchedOffAndRefusesDragsThen) {
    engine::SceneObject& obj = element("Stick");
    auto& stick = obj.add_component<touch::Joystick>();
    struct Case {
        const char* name;
        std::function<void(bool)> set_on;
    };
    const std::vector<Case> cases = {
        {"component disabled", [&](bool on) { stick.set_enabled(on); }},
        {"object switched off", [&](bool on) { obj.set_active(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // set_drag takes the offset directly, without a pointer, and limits each part: -2 becomes
        // -1.
        ASSERT_TRUE(stick.set_drag({0.3f, -2.0f}));
        EXPECT_EQ(touch::get_axis("Horizontal"), 0.3f);
        EXPECT_EQ(touch::get_axis("Vertical"), -1.0f);
        c.set_on(false);
        EXPECT_EQ(touch::get_axis("Horizontal"), 0.0f);
        EXPECT_EQ(touch::get_axis("Vertical"), 0.0f);
        EXPECT_FALSE(stick.set_drag({1, 1}));
        EXPECT_EQ(touch::get_axis("Horizontal"), 0.0f);
        // Switched back on so that the next case starts with a stick that accepts drags.
        c.set_on(true);
    }
}

TEST_F(TouchTest, JoystickWritesTheAxesItIsConfiguredFor) {
    auto& stick = element("Look").add_component<touch::Joystick>();
    stick.horizontal_axis = "Mouse X";
    stick.vertical_axis = "Mouse Y";
    stick.set_drag({-0.4f, 0.6f});
    EXPECT_EQ(touch::get_axis("Mouse X"), -0.4f);
    EXPECT_EQ(touch::get_axis("Mouse Y"), 0.6f);
    EXPECT_EQ(touch::get_axis("Horizontal"), 0.0f);
    // The stick clears its own axes when it goes away. Destruction finishes with the frame, hence
    // the step before the check.
    engine::destroy(stick.object());
    engine_.step(kFrame);
    EXPECT_EQ(touch::get_axis("Mouse X"), 0.0f);
}

// --- Hold buttons ----------------------------------------------------------------------------------------

TEST_F(TouchTest, HoldButtonHoldsItsKeyWhilePressed) {
    engine::SceneObject& obj = element("RotateRight");
    auto& button = obj.add_component<touch::HoldButton>(kR);
    ASSERT_TRUE(engine::ui::pointer_down(obj));
    EXPECT_TRUE(button.held());
    engine_.step(kFrame);
    EXPECT_TRUE(touch::get_key(kR));
    engine_.step(kFrame);
    EXPECT_TRUE(touch::get_key(kR));
    ASSERT_TRUE(engine::ui::pointer_up(obj));
    engine_.step(kFrame);
    EXPECT_FALSE(touch::get_key(kR));
    EXPECT_TRUE(touch::get_key_up(kR));
}

TEST_F(TouchTest, HoldButtonLetsGoWhenSwitchedOffOrDisabledWhileHeld) {
    struct Case {
        const char* name;
        std::function<void(engine::SceneObject&, touch::HoldButton&)> switch_off;
        // Has to be exact: the up edge lasts one frame, so stepping longer would miss it.
        int frames = 1;  // until the release shows
    };
    const std::vector<Case> cases = {
        {"object switched off", [](engine::SceneObject& o, touch::HoldButton&) { o.set_active(false); }},
        {"component disabled", [](engine::SceneObject&, touch::HoldButton& b) { b.set_enabled(false); }},
        {"parent switched off",
         [](engine::SceneObject& o, touch::HoldButton&) {
             // The button itself is not touched here: it must notice that a parent made it
             // inactive.
             o.transform().parent()->object().set_active(false);
         }},
        {"object destroyed", [](engine::SceneObject& o, touch::HoldButton&) { engine::destroy(o); },
         2},  // its final callbacks run at the end of the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& group = engine::create_object("Group");
        auto& obj = engine::create_object("RotateLeft");
        obj.transform().set_parent(&group.transform());
        auto& button = obj.add_component<touch::HoldButton>(Key::E);
        ASSERT_TRUE(button.press());
        engine_.step(kFrame);
        ASSERT_TRUE(touch::get_key(kE));
        c.switch_off(obj, button);
        engine_.run_frames(c.frames, kFrame);
        EXPECT_FALSE(touch::get_key(kE));
        EXPECT_TRUE(touch::get_key_up(kE));
        engine::destroy(group);
        // Completes the destruction and lets the up edge pass, so the next case starts with the
        // key idle.
        engine_.step(kFrame);
    }
}

TEST_F(TouchTest, HoldButtonsOnOneAxisDoNotClearEachOther) {
    auto& left = element("Left").add_component<touch::HoldButton>("Horizontal", -1.0f);
    auto& right = element("Right").add_component<touch::HoldButton>("Horizontal", 1.0f);
    ASSERT_TRUE(left.press());
    EXPECT_EQ(touch::get_axis("Horizontal"), -1.0f);
    ASSERT_TRUE(right.press());
    EXPECT_EQ(touch::get_axis("Horizontal"), 1.0f);
    // left wrote -1 and right then replaced it with 1. Releasing left must not zero an axis it no
    // longer holds.
    left.release();
    EXPECT_EQ(touch::get_axis("Horizontal"), 1.0f) << "the later press still holds the axis";
    right.release();
    EXPECT_EQ(touch::get_axis("Horizontal"), 0.0f);
    left.set_enabled(false);
    EXPECT_FALSE(left.press());
}

// --- Touch pad -------------------------------------------------------------------------------------------

TEST_F(TouchTest, TouchPadDragShowsAsAOneFrameDelta) {
    engine::SceneObject& obj = element("Look");
    auto& pad = obj.add_component<touch::TouchPad>();
    ASSERT_TRUE(engine::ui::pointer_down(Vector2{300, 300}));
    EXPECT_TRUE(pad.held());
    EXPECT_TRUE(touch::drag_pointer(Vector2{305, 298}));
    EXPECT_TRUE(touch::drag_pointer(Vector2{310, 296}));  // two moves before one frame add up
    EXPECT_EQ(touch::get_axis("Mouse X"), 0.0f) << "a delta shows in the next frame";
    engine_.step(kFrame);
    // The moves add up to 10 pixels right and 4 down; the expected 1.0 and -0.4 mean 0.1 of axis
    // per pixel.
    EXPECT_NEAR(touch::get_axis("Mouse X"), 1.0f, 1e-5f);
    EXPECT_NEAR(touch::get_axis("Mouse Y"), -0.4f, 1e-5f);
    // The pointer is still down but has not moved, so the delta goes back to zero.
    engine_.step(kFrame);
    EXPECT_EQ(touch::get_axis("Mouse X"), 0.0f);
    EXPECT_EQ(touch::get_axis("Mouse Y"), 0.0f);
    ASSERT_TRUE(engine::ui::pointer_up(Vector2{310, 296}));
    EXPECT_FALSE(pad.drag_to(Vector2{400, 400}));
    EXPECT_TRUE(pad.drag_by(Vector2{-3, 0}));  // the autopilot drags without a pointer
    engine_.step(kFrame);
    EXPECT_NEAR(touch::get_axis("Mouse X"), -0.3f, 1e-5f);
}

}  // namespace
