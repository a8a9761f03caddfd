/*
 * Checks that ScrollUV_River sets its material's texture offset to game time multiplied by the two
 * scroll speeds. It writes to the renderer's own copy, so rivers sharing a material do not disturb
 * each other. DoActivateTrigger() stops and restarts the motion, and a component without a
 * renderer disables itself.
 */
#include "game/world/scroll_uv_river.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/media/render.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector2;

namespace {

class ScrollingWaterTest : public testing_support::EngineTest {
  protected:
    ScrollUV_River& river(const std::shared_ptr<engine::Material>& water) {
        SceneObject& o = engine::create_object("River");
        // The renderer goes on first so that the scroller can find it when it starts.
        o.add_component<engine::MeshRenderer>().materials.push_back(water);
        return o.add_component<ScrollUV_River>();
    }
};

TEST_F(ScrollingWaterTest, TheOffsetIsGameTimeTimesTheSpeedsOnItsOwnCopyOfTheMaterial) {
    auto shared = std::make_shared<engine::Material>("water");
    ScrollUV_River& r = river(shared);
    r.horizontalScrollSpeed = 0.5f;
    r.verticalScrollSpeed = -0.25f;
    ScrollUV_River& still = river(shared);
    still.scroll = false;
    engine_.run_seconds(2.0, 0.1);

    const engine::Material& own = r._myRenderer->material();
    EXPECT_NE(&own, shared.get());
    const auto t = static_cast<float>(engine::Time::now());
    // The offset may lag the clock by one physics step of about 0.02 s, so the tolerance is the
    // speed times slightly more than that. At t = 2 the x offset is about 1.0, give or take
    // 0.0105.
    EXPECT_NEAR(own.main_texture_offset().x, t * 0.5f, 0.5f * 0.021f);  // as of the last physics step
    EXPECT_NEAR(own.main_texture_offset().y, t * -0.25f, 0.25f * 0.021f);
    EXPECT_EQ(still._myRenderer->material().main_texture_offset(), Vector2::zero());
    EXPECT_EQ(shared->main_texture_offset(), Vector2::zero());
}

TEST_F(ScrollingWaterTest, TheTriggerTogglesTheScroll) {
    ScrollUV_River& r = river(std::make_shared<engine::Material>("water"));
    engine_.run_seconds(1.0, 0.1);
    r.DoActivateTrigger();
    const Vector2 held = r._myRenderer->material().main_texture_offset();
    engine_.run_seconds(1.0, 0.1);
    EXPECT_EQ(r._myRenderer->material().main_texture_offset(), held);
    r.DoActivateTrigger();
    engine_.run_seconds(0.5, 0.1);
    // The offset follows the clock instead of adding up, so on restart it also jumps over the
    // second it was held.
    EXPECT_GT(r._myRenderer->material().main_texture_offset().x, held.x + 0.1f);
}

TEST_F(ScrollingWaterTest, WithoutARendererTheComponentSwitchesItselfOff) {
    auto& r = engine::create_object("Canal").add_component<ScrollUV_River>();
    engine_.run_seconds(0.5, 0.1);
    EXPECT_FALSE(r.enabled());
    EXPECT_TRUE(errors().empty());
}

}  // namespace
