/*
 * Builds a door with a row of hidden crack objects, strikes it through AxeHit and checks three
 * things together: how often the sound played, which cracks are on, and the counter. Time moves
 * only when a test steps the engine, so whether a hit lands during the previous sound is decided
 * by the frames stepped between the calls. The counter is both the number of stages revealed and
 * the index of the next one.
 */
#include "game/world/axe_hitting_function.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "support/engine_fixture.h"

using engine::SceneObject;

namespace {

constexpr double kFrame = 0.125;
constexpr double kHitSound = 0.5;  // seconds

class AxeCracksTest : public testing_support::EngineTest {
  protected:
    // A door with `stages` crack stages and, when `with_sound`, the hit sound on it.
    void build(int stages, bool with_sound = true) {
        door_ = &engine::create_object("Door");
        if (with_sound) door_->add_component<engine::AudioSource>(engine::make_clip("axe_hit", kHitSound));
        axe_ = &door_->add_component<AxeHittingFunction>();
        for (int i = 0; i < stages; ++i) {
            SceneObject& crack = engine::create_object("Crack_" + std::to_string(i + 1));
            crack.set_active(false);
            axe_->crackers.push_back(crack.ref());
        }
        frame();
    }
    // Reads the stages without checking them, so it suits only tests in which the crack objects
    // still exist.
    int shown() const {
        int n = 0;
        for (auto& c : axe_->crackers) n += c->active_self() ? 1 : 0;
        return n;
    }
    std::size_t plays() { return engine_.service<engine::AudioService>().plays().size(); }
    void frame() { engine_.step(kFrame); }
    void seconds(double s) { engine_.run_seconds(s, kFrame); }

    SceneObject* door_ = nullptr;
    AxeHittingFunction* axe_ = nullptr;
};

TEST_F(AxeCracksTest, HitsDuringOneSoundCountOnceAndTheStagesStopAtTheLast) {
    build(2);
    // The hits fall at 0, 0.125 and 0.25 s, inside the 0.5 s sound, so only the first one counts.
    for (int i = 0; i < 3; ++i) {
        axe_->AxeHit();
        frame();
    }
    EXPECT_EQ(plays(), 1u);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(axe_->counter, 1);

    seconds(kHitSound);
    axe_->AxeHit();
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(axe_->crackers[0]->active_self());
    EXPECT_TRUE(axe_->crackers[1]->active_self());

    seconds(kHitSound + kFrame);
    axe_->AxeHit();  // past the last stage: only the sound
    EXPECT_EQ(plays(), 3u);
    EXPECT_EQ(axe_->counter, 2);
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AxeCracksTest, WithoutASoundHitsDoNothing) {
    build(2, false);
    axe_->AxeHit();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(axe_->counter, 0);
}

TEST_F(AxeCracksTest, AMissingStageEndsTheHitAfterTheSoundAndIsTriedAgain) {
    build(2);
    engine::destroy(*axe_->crackers[0]);
    frame();
    // The guard turns the failure into a false result and one logged error. The sound has started
    // by then but the counter has not moved, so a later hit would aim at the same stage.
    EXPECT_FALSE(engine::Engine::guarded("AxeHit", axe_, [&] { axe_->AxeHit(); }));
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(plays(), 1u);
    EXPECT_EQ(axe_->counter, 0);
}

}  // namespace
