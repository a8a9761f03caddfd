#include "game/analytics/fpscounterscript.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

class FpsCounterTest : public testing_support::EngineTest {
  protected:
    FpsCounterTest() {
        engine::SceneObject& o =
            engine::ui::create_element("FpsText", engine::ui::create_canvas("C").object()).object();
        text_ = &o.add_component<engine::Text>("");
        counter_ = &o.add_component<fpscounterscript>();
        counter_->fpsText = *text_;
    }
    engine::Text* text_;
    fpscounterscript* counter_;
};

TEST_F(FpsCounterTest, TheFirstWindowEndsAfterHalfASecondAndShowsTheRateWithTwoDecimals) {
    engine_.run_frames(29, 1.0 / 60.0);
    EXPECT_EQ(text_->text(), "");
    engine_.run_frames(1, 1.0 / 60.0);
    EXPECT_EQ(text_->text(), "60.00 FPS");
    // A window ends in the frame that uses its time up, within rounding of the last frame.
    engine_.run_frames(16, 1.0 / 30.0);
    EXPECT_EQ(text_->text(), "30.00 FPS");
}

// The window runs in game time while each frame's rate is taken in real time.
TEST_F(FpsCounterTest, WhilePausedTheWindowLastsFiveHundredRealSecondsAndTheRateStaysReal) {
    engine_.set_time_scale(0.001);
    engine_.run_frames(498, 1.0);
    EXPECT_EQ(text_->text(), "");
    engine_.run_frames(3, 1.0);
    EXPECT_EQ(text_->text(), "1.00 FPS");
}

TEST_F(FpsCounterTest, FramesOfNoGameTimeAreLeftOutOfTheAverage) {
    engine_.run_frames(10, 1.0 / 60.0);
    engine_.run_frames(5, 0.0);
    engine_.run_frames(20, 1.0 / 60.0);
    EXPECT_EQ(text_->text(), "60.00 FPS");
}

}  // namespace
