/*
 * Fades an Image by flipping an Animator bool and checks the alpha that ImageFade gives it as the
 * engine is stepped. The fixture puts the three components on one object, hidden and with a
 * half-second fade. The tests then set the parameter, step time and read the alpha back from the
 * image.
 */
#include "engine/ui/image_fade.h"

#include <gtest/gtest.h>

#include "engine/media/animation.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

class ImageFadeTest : public testing_support::EngineTest {
  protected:
    ImageFadeTest() {
        SceneObject& canvas = ui::create_canvas("Canvas").object();
        SceneObject& o = ui::create_element("Fade", canvas).object();
        image = &o.add_component<Image>("fade");
        image->set_color(Color::clear());
        animator = &o.add_component<Animator>();
        fade = &o.add_component<ImageFade>();
        fade->parameter = "isfadding";
        fade->duration = 0.5f;
        engine_.step(0.1);
    }
    Image* image;
    Animator* animator;
    ImageFade* fade;
};

TEST_F(ImageFadeTest, AlphaRisesOverTheDurationAndFallsBack) {
    EXPECT_FLOAT_EQ(image->color().a, 0);
    animator->set_bool("isfadding", true);
    // A quarter second of the 0.5 s duration gives alpha 0.5. The next step of 0.3 s is longer
    // than the 0.25 s left, so the alpha stops at 1 and the fade reports its end.
    engine_.step(0.25);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-4);
    EXPECT_NEAR(fade->alpha(), 0.5f, 1e-4);
    EXPECT_TRUE(fade->fading());
    engine_.step(0.3);
    EXPECT_FLOAT_EQ(image->color().a, 1);
    EXPECT_FALSE(fade->fading());

    animator->set_bool("isfadding", false);
    // 0.1 s is a fifth of the duration, so alpha drops from 1 to 0.8.
    engine_.step(0.1);
    EXPECT_NEAR(image->color().a, 0.8f, 1e-4);
    engine_.run_frames(10, 0.1);
    EXPECT_FLOAT_EQ(image->color().a, 0);
    // The colour itself is kept; only the alpha moves.
    EXPECT_EQ(image->color().with_alpha(1), Color::black());
}

TEST_F(ImageFadeTest, RunsOnRealTimeSoAPausedGameStillFades) {
    engine_.set_time_scale(0.001);
    animator->set_bool("isfadding", true);
    // Six frames make 0.6 s of real time but just 0.0006 s of scaled time, which would leave the
    // alpha near 0.
    engine_.run_frames(6, 0.1);
    EXPECT_FLOAT_EQ(image->color().a, 1);
}

TEST_F(ImageFadeTest, EdgeSettings) {
    struct Case {
        const char* name;
        std::string parameter;
        float duration;
        float shown_alpha;
        float expected_after_one_frame;
    } cases[] = {
        {"no parameter name stays hidden", "", 0.5f, 1, 0},
        {"zero duration jumps", "isfadding", 0, 1, 1},
        {"NaN duration jumps", "isfadding", std::nanf(""), 1, 1},
        {"shown alpha is held in 0..1", "isfadding", 0, 3, 1},
        {"partial shown alpha", "isfadding", 0, 0.6f, 0.6f},
    };
    animator->set_bool("isfadding", true);
    for (const Case& c : cases) {
        image->set_color(Color::clear());
        // The cases share one component, so its start is run again to go with the cleared image.
        fade->on_start();
        fade->parameter = c.parameter;
        fade->duration = c.duration;
        fade->shown_alpha = c.shown_alpha;
        engine_.step(0.01);
        EXPECT_FLOAT_EQ(image->color().a, c.expected_after_one_frame) << c.name;
    }
}

}  // namespace
