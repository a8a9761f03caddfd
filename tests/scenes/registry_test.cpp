// Starting a run at any scene: what the splash would have left running is there for every scene.
#include "scenes/registry.h"

#include <gtest/gtest.h>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "game/ads/ads_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/sound_manager.h"
#include "support/process_state.h"

namespace {

namespace console = engine::console;

// The base class is constructed before the engine member and destroyed after it, so the engine
// lives wholly inside the fresh process state.
class RunStartTest : public testing_support::FreshProcessTest {
  protected:
    engine::Engine e;
};

TEST_F(RunStartTest, ALevelOpenedFirstFindsTheSplashServicesAndRunsOutCleanly) {
    scenes::register_for_run(e, "GamePlay");
    ASSERT_TRUE(e.open_scene("GamePlay"));
    e.run_seconds(4.0, 0.05);
    ASSERT_TRUE(AdsManager::Instance);
    ASSERT_TRUE(SoundManager::instance);
    // Living in the persistent scene lets the sound manager outlast the scene that is open.
    EXPECT_EQ(&SoundManager::instance->object().scene(), &e.persistent_scene());
    EXPECT_TRUE(SoundManager::instance->musicsaudio->is_playing()) << "the level's music";

    // The countdown runs out: the failure shows its panel, once, and writes no error line.
    console::clear();
    // The console is cleared first so the error count covers the failure alone. Half a second is
    // left on the timer and three are run, so the level fails well inside the run.
    GameplayController::instance->leveltimer = 0.5f;
    e.run_seconds(3.0, 0.05);
    EXPECT_EQ(console::count(console::Level::Error), 0u);
    EXPECT_TRUE(GameplayController::instance->timeup);
    EXPECT_TRUE(GameplayController::instance->LevelFailedPanel->active_self());
}

TEST(RunStartAtTheSplashTest, TheSplashBuildsItsOwnServicesAndNoSecondSet) {
    // An empty name and the splash's own name must behave alike. A new state and engine are made
    // on each pass, so nothing carries over.
    for (const char* first : {"", "Splash"}) {
        SCOPED_TRACE(first);
        testing_support::FreshProcess fresh;
        engine::Engine e;
        scenes::register_for_run(e, first);
        ASSERT_TRUE(e.open_scene(scenes::kFirstScene));
        e.run_seconds(1.0, 0.05);
        int facades = 0;
        int audio = 0;
        e.for_each_object([&](engine::SceneObject& o) {
            // Adds one per object holding the component, so a second set of services would give 2.
            facades += o.get_component<AdsManager>() ? 1 : 0;
            audio += o.get_component<SoundManager>() ? 1 : 0;
        });
        EXPECT_EQ(facades, 1);
        EXPECT_EQ(audio, 1);
        EXPECT_EQ(console::count(console::Level::Error), 0u);
    }
}

}  // namespace
