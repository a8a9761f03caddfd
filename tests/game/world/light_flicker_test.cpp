/*
 * Runs a LightFlicker beside a Light in a stepped engine and checks the intensity it leaves after
 * each frame. With a dip set, the value must move but stay between base minus dip and base. With
 * no dip or with flicker off, it must stay exactly at the base. The last test leaves the Light out
 * and counts the errors.
 */
#include "game/world/light_flicker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/media/render.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

using engine::SceneObject;

namespace {

using testing_support::kFrame;

class LightFlickerTest : public testing_support::EngineTest {
  protected:
    // The Light gets its intensity before the flicker is added, so the value is there when the
    // component starts in the first step and records it as baseIntensity.
    LightFlicker& lamp(float base, float dip) {
        SceneObject& o = engine::create_object("StreetLight");
        o.add_component<engine::Light>().intensity = base;
        auto& f = o.add_component<LightFlicker>();
        f.flickerIntensity = dip;
        return f;
    }
};

TEST_F(LightFlickerTest, TheIntensityStaysBetweenTheDipAndTheBaseAndMoves) {
    LightFlicker& f = lamp(2.0f, 0.5f);
    engine_.step(kFrame);
    EXPECT_EQ(f.baseIntensity, 2.0f);
    // Each extreme starts at the opposite end of the 1.5 to 2.0 band, so the first sample replaces
    // both and a light that never moves gives a spread of 0.
    float lowest = 2.0f, highest = 1.5f;
    for (int i = 0; i < 240; ++i) {
        engine_.step(kFrame);
        const float now = f.lightComp->intensity;
        ASSERT_GE(now, 1.5f);
        ASSERT_LE(now, 2.0f);
        lowest = std::min(lowest, now);
        highest = std::max(highest, now);
    }
    EXPECT_GT(highest - lowest, 0.05f);  // it does flicker
}

TEST_F(LightFlickerTest, NoDipOrNoFlickerKeepsTheLightWhereItWas) {
    struct Case {
        const char* what;
        float dip;
        bool flicker;
    };
    for (const Case c : {Case{"flickerIntensity 0", 0.0f, true}, Case{"flicker off", 0.5f, false}}) {
        SCOPED_TRACE(c.what);
        LightFlicker& f = lamp(1.25f, c.dip);
        f.flicker = c.flicker;
        for (int i = 0; i < 120; ++i) {
            engine_.step(kFrame);
            ASSERT_EQ(f.lightComp->intensity, 1.25f);
        }
    }
}

TEST_F(LightFlickerTest, WithoutALightEachFrameEndsWithOneError) {
    engine::create_object("Lamp").add_component<LightFlicker>();
    engine_.step(kFrame);  // the start fails, then the frame's step
    EXPECT_EQ(errors().size(), 2u);
    // The start is not tried again, so this frame adds one error and the total goes from 2 to 3.
    engine_.step(kFrame);
    EXPECT_EQ(errors().size(), 3u);
}

}  // namespace
