// A steady frame allocates nothing: the real gameplay scene on foot, the splash and the loading scene,
// each counted over several hundred frames once it has settled.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/core/game_constant.h"
#include "scenes/registry.h"
#include "support/alloc_counter.h"
#include "support/frames.h"
#include "support/gameplay_fixture.h"
#include "support/process_state.h"

namespace {

using testing_support::AllocationCount;
using testing_support::kFrame;

// Heap allocations made by `frames` frames of `dt`.
std::size_t allocations_over(engine::Engine& e, int frames, double dt) {
    const AllocationCount count;
    for (int i = 0; i < frames; ++i) e.step(dt);
    return count.so_far();
}

class SteadyGameplayFrame : public testing_support::GameplayTest {};

// Mission Mode's first level once its opening cut-scene has handed the firefighter to the player.
TEST_F(SteadyGameplayFrame, AStartedLevelAllocatesNothing) {
    SKIP_UNLESS_ALLOCATIONS_COUNTED();
    e.store().set(GameConstant::SelectedMode, 0);
    e.store().set(GameConstant::CurrentLevel, 0);
    ASSERT_TRUE(e.open_scene("GamePlay"));
    e.run_seconds(30.0, kFrame);
    ASSERT_EQ(e.active_scene_name(), "GamePlay");
    EXPECT_EQ(allocations_over(e, 600, kFrame), 0u);
    EXPECT_EQ(e.active_scene_name(), "GamePlay");
}

class SteadyStartUpFrame : public testing_support::FreshProcessTest {
  protected:
    SteadyStartUpFrame() { scenes::register_all(e); }
    engine::Engine e;
};

// The splash waits ten seconds before it asks for the app-open advertisement; the consent form has been
// answered and the advertisements loaded after four and a half.
TEST_F(SteadyStartUpFrame, TheSplashAllocatesNothingWhileItWaits) {
    SKIP_UNLESS_ALLOCATIONS_COUNTED();
    ASSERT_TRUE(e.open_scene("Splash"));
    e.run_seconds(4.5, kFrame);
    EXPECT_EQ(allocations_over(e, 300, kFrame), 0u);
    EXPECT_EQ(e.active_scene_name(), "Splash");
}

// The loading bar fills over two seconds; frames of 1/240 s give it several hundred.
TEST_F(SteadyStartUpFrame, TheLoadingSceneAllocatesNothingWhileItsBarFills) {
    SKIP_UNLESS_ALLOCATIONS_COUNTED();
    ASSERT_TRUE(e.open_scene("Loading"));
    e.run_seconds(0.25, 1.0 / 240);
    EXPECT_EQ(allocations_over(e, 360, 1.0 / 240), 0u);
    EXPECT_EQ(e.active_scene_name(), "Loading");
}

}  // namespace
