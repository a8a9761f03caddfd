/*
 * Checks a TargetIndicator that projects its own object through the main camera, moves a UI image
 * to that screen point and writes the distance in a label. The image is held inside the screen by
 * half its size, and a target behind the camera is pinned to a side. The fixture wires the camera,
 * image, label and marker together; the tests then move the marker, step one frame and read the
 * image position and label. Other tests cover frames with no usable input, switching the indicator
 * on and off, a missing label and a scene change.
 */
#include "game/world/target_indicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 1920x1080 screen, the main camera at the origin looking down +z (60 degrees), and a marker whose
// indicator drives a 100x60 image (margins 50 and 30 pixels) with its distance label.
class IndicatorTest : public testing_support::EngineTest {
  protected:
    IndicatorTest() {
        SceneObject& cam = engine::create_object("Main Camera");
        // The indicator is never handed a camera; it works with the main one, which is found by
        // this tag.
        cam.set_tag("MainCamera");
        camera_ = &cam.add_component<engine::Camera>();

        SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
        image_rect_ = &engine::ui::create_element("Pointer", canvas);
        image_rect_->set_centered({0, 0}, {100, 60});
        image_ = &image_rect_->object().add_component<engine::Image>("pointer");
        // The label is a child of the image, so hiding the image hides the label on screen too
        // without changing the label's own active flag.
        SceneObject& label = engine::ui::create_element("Distance", image_rect_->object()).object();
        label_ = &label.add_component<engine::Text>();

        // Off while its fields are filled, as a scene builder fills them before anything wakes.
        marker_ = &engine::create_object("Marker");
        marker_->set_active(false);
        indicator_ = &marker_->add_component<TargetIndicator>();
        indicator_->image = *image_;
        indicator_->Distance = *label_;
        marker_->set_active(true);
    }

    Vector2 placed() const { return image_rect_->screen_position(); }
    // Reads the label's own flag, not whether it is visible, so a hidden parent image does not
    // affect the answer.
    bool label_on() const { return label_->object().active_self(); }

    engine::Camera* camera_ = nullptr;
    engine::UiRect* image_rect_ = nullptr;
    engine::Image* image_ = nullptr;
    engine::Text* label_ = nullptr;
    SceneObject* marker_ = nullptr;
    TargetIndicator* indicator_ = nullptr;
};

TEST_F(IndicatorTest, PlacementAndLabelByCase) {
    // Pixels per unit of offset over depth for a 60 degree camera on 1080 lines: 540 / tan(30).
    const float py = 540.0f / std::tan(30.0f * engine::mathf::kDeg2Rad);
    struct Case {
        const char* name;
        Vector3 target;
        Vector2 image_size;
        Vector2 expected;
        bool label;
        const char* text;
    };
    // The margins are half the image, so a 100x60 image keeps x within 50 to 1870 and y within 30
    // to 1050. The text is the straight distance from the camera rounded to whole metres: {1000,
    // 0, 60} is 1001.8 away and reads "1002m". Below 50 the label is switched off and its text is
    // not written, which a null text stands for here.
    const std::vector<Case> cases = {
        {"centre", {0, 0, 60}, {100, 60}, {960, 540}, true, "60m"},
        {"far right is held at the right margin", {1000, 0, 60}, {100, 60}, {1870, 540}, true, "1002m"},
        {"far left is held at the left margin", {-1000, 0, 60}, {100, 60}, {50, 540}, true, "1002m"},
        {"below is held at the bottom margin", {0, -1000, 60}, {100, 60}, {960, 30}, true, "1002m"},
        {"above is held at the top margin", {0, 1000, 60}, {100, 60}, {960, 1050}, true, "1002m"},
        {"inside the screen is not moved",
         {10, 5, 60},
         {100, 60},
         {960 + 10 / 60.0f * py, 540 + 5 / 60.0f * py},
         true,
         "61m"},
        {"behind pins to the left, at the mirrored height",
         {300, 5, -60},
         {100, 60},
         {50, 540 - 5 / 60.0f * py},
         true,
         "306m"},
        {"behind and low mirrors to the top margin", {0, -1000, -60}, {100, 60}, {50, 1050}, true, "1002m"},
        {"49.9 away hides the label", {0, 0, 49.9f}, {100, 60}, {960, 540}, false, nullptr},
        {"50 away shows 50m", {0, 0, 50}, {100, 60}, {960, 540}, true, "50m"},
        {"two digits at least", {0, 0, 50.4f}, {100, 60}, {960, 540}, true, "50m"},
        // Wider than the screen: the margins cross, and the lower bound is tested first.
        {"wider image in front, left of its margin", {0, 0, 60}, {2500, 60}, {1250, 540}, true, "60m"},
        {"wider image in front, far right", {1000, 0, 60}, {2500, 60}, {670, 540}, true, "1002m"},
        {"wider image behind", {0, 0, -60}, {2500, 60}, {670, 540}, true, "60m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image_rect_->set_size(c.image_size);
        // A position and a text that no case expects from a working frame are put in first, so a
        // frame that writes nothing cannot pass on the previous case's result. The label's active
        // flag does carry over, so the 50 m case must switch it back on after the 49.9 one.
        image_rect_->set_screen_position({1, 1});
        label_->set_text("unchanged");
        marker_->transform().set_position(c.target);
        engine_.step(1.0 / 60);
        EXPECT_NEAR(placed().x, c.expected.x, 0.05f);
        EXPECT_NEAR(placed().y, c.expected.y, 0.05f);
        EXPECT_EQ(label_on(), c.label);
        EXPECT_EQ(label_->text(), c.text ? c.text : "unchanged");
        // The fixture never sets Target; the indicator fills it with its own object's transform.
        EXPECT_EQ(indicator_->Target, engine::Ref<engine::Transform>(marker_->transform()));
    }
    EXPECT_TRUE(errors().empty());
}

// A frame the indicator cannot compute keeps the marker and label as the last good frame left them.
TEST_F(IndicatorTest, NoCameraOrNonFiniteInputKeepsTheLastState) {
    struct Case {
        const char* name;
        bool camera_on;
        Vector3 target;
        Vector3 camera_position;
    };
    const std::vector<Case> cases = {
        {"no main camera", false, {1000, 0, 60}, {0, 0, 0}},
        {"target not finite", true, {kNaN, 0, 60}, {0, 0, 0}},
        {"target infinitely far", true, {std::numeric_limits<float>::infinity(), 0, 60}, {0, 0, 0}},
        {"camera not finite", true, {1000, 0, 60}, {0, kNaN, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case first restores a working setup and steps a good frame, which puts the image
        // near (1115.9, 617.9). The bad frame would move it elsewhere if it were computed, so an
        // unchanged position shows that it was skipped.
        camera_->object().set_active(true);
        camera_->transform().set_position({0, 0, 0});
        marker_->transform().set_position({10, 5, 60});
        engine_.step(1.0 / 60);
        const Vector2 before = placed();
        const std::string text = label_->text();
        ASSERT_TRUE(label_on());

        camera_->object().set_active(c.camera_on);
        camera_->transform().set_position(c.camera_position);
        marker_->transform().set_position(c.target);
        engine_.step(1.0 / 60);
        EXPECT_EQ(placed(), before);
        EXPECT_TRUE(std::isfinite(placed().x) && std::isfinite(placed().y));
        if (!c.camera_on) {
            EXPECT_TRUE(label_on());
            EXPECT_EQ(label_->text(), text);
        }
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(IndicatorTest, DisablingHidesTheImageAtOnceAndEnablingShowsIt) {
    engine_.step(1.0 / 60);
    ASSERT_TRUE(image_->object().active_self());
    // No frame is stepped between these calls, so the image must follow the enable and disable
    // callbacks themselves. Deactivating the whole marker has to hide it as well.
    indicator_->set_enabled(false);
    EXPECT_FALSE(image_->object().active_self());
    indicator_->set_enabled(true);
    EXPECT_TRUE(image_->object().active_self());
    marker_->set_active(false);
    EXPECT_FALSE(image_->object().active_self());
}

TEST_F(IndicatorTest, AHiddenImageLeavesTheLabelAloneButIsStillPlaced) {
    marker_->transform().set_position({0, 0, 80});
    engine_.step(1.0 / 60);
    image_rect_->object().set_active(false);
    label_->set_text("unchanged");
    // At 20 m a visible indicator would switch its label off. With the image hidden the label part
    // is skipped, so the flag and text from before remain.
    marker_->transform().set_position({0, 0, 20});
    engine_.step(1.0 / 60);
    EXPECT_EQ(label_->text(), "unchanged");
    EXPECT_TRUE(label_on());
    EXPECT_NEAR(placed().x, 960, 0.05f);
}

TEST_F(IndicatorTest, AMissingLabelEndsTheFrameWithOneError) {
    // The marker is already awake with a valid label, so the error comes from the frame's update
    // and not from the start.
    indicator_->Distance.reset();
    marker_->transform().set_position({0, 0, 60});
    engine_.step(1.0 / 60);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(IndicatorTest, LeavingTheSceneWritesNoErrors) {
    engine_.step(1.0 / 60);
    // The new scene builds nothing, so loading it only takes the old objects away. The indicator
    // hides its image when it is disabled, and that image leaves with the same scene, so this must
    // work without an error.
    engine_.register_scene("Empty", [] {});
    engine_.load_scene("Empty");
    engine_.step(1.0 / 60);
    // Each error becomes a failure of its own, so its text appears in the test output.
    for (auto& e : errors()) ADD_FAILURE() << e;
}

}  // namespace
