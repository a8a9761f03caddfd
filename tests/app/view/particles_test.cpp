/*
 * Drives a particle field from one engine effect and checks the billboards it puts out. The effect
 * holds the settings, while the field holds the living particles and refills the output list on
 * each update. Time passes only through the steps given to update, so the expected counts follow
 * from rate and lifetime.
 */
#include "app/view/particles.h"

#include <gtest/gtest.h>

#include "engine/media/render.h"
#include "support/engine_fixture.h"

namespace {

class ParticleFieldTest : public testing_support::EngineTest {
  protected:
    ParticleFieldTest() {
        engine::SceneObject& o = engine::create_object("Flame");
        o.transform().set_position({0, 1, 0});
        effect = &o.add_component<engine::ParticleSystem>();
        effect->rate = 50;
        effect->lifetime = 1;
        effect->start_speed = 2;
        effect->spread = 0;
        engine_.step(0.02);
    }
    void run(double seconds, double dt = 0.02) {
        // The small margin absorbs rounding in the summed time: 0.5 s in steps of 0.02 gives 25
        // updates and not a 26th.
        for (double t = 0; t < seconds - 1e-9; t += dt) field.update(dt, out);
    }
    engine::ParticleSystem* effect;
    app::view::ParticleField field;
    std::vector<app::view::Billboard> out;
};

TEST_F(ParticleFieldTest, EmitsAtItsRateRisesAlongItsUpAxisAndFadesOut) {
    run(0.5);
    // 50 particles a second for half a second gives 25. The oldest has risen 2 * 0.5 = 1 m from y
    // = 1, hence the limit just above 2.
    EXPECT_NEAR(static_cast<int>(out.size()), 25, 1);
    for (const auto& b : out) {
        EXPECT_NEAR(b.position.x, 0, 1e-4);
        EXPECT_GE(b.position.y, 1);
        EXPECT_LE(b.position.y, 2.05f);
        EXPECT_LE(b.color.a, effect->start_color.a);
    }
    run(1.0);
    // Births and deaths balance once the first ones have lived their second.
    EXPECT_NEAR(static_cast<int>(out.size()), 50, 2);

    effect->stop();
    // 1.1 s is longer than the lifetime of 1 s, so the last particle born before the stop has died
    // too.
    run(1.1);
    EXPECT_TRUE(out.empty());
}

TEST_F(ParticleFieldTest, EdgeCases) {
    effect->rate = 100000;
    effect->lifetime = 10;
    run(1);
    // One second at this rate would give 100000 particles with none yet dead, so the cap decides
    // the count.
    EXPECT_EQ(static_cast<int>(out.size()), app::view::ParticleField::kMaxPerEffect);

    // A restart begins afresh; an effect switched off or destroyed takes its particles with it.
    effect->play();
    // A step of zero length gives birth to nothing, so an empty list shows that play() cleared the
    // old particles.
    field.update(0.0, out);
    EXPECT_TRUE(out.empty());
    run(0.1);
    effect->object().set_active(false);
    field.update(0.02, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(field.live_count(), 0);

    // Bad settings never give non-finite billboards.
    effect->object().set_active(true);
    effect->rate = 20;
    effect->lifetime = std::nanf("");
    effect->start_speed = INFINITY;
    effect->start_size = -3;
    run(0.3);
    // Without a billboard the loop below would pass without checking anything.
    ASSERT_FALSE(out.empty());
    for (const auto& b : out) {
        EXPECT_TRUE(std::isfinite(b.position.y));
        EXPECT_GT(b.size, 0);
    }
}

}  // namespace
