// The game's start-up as a player meets it: splash, loading scene, main menu, on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/platform/app.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/sound_manager.h"
#include "game/frontend/splash.h"
#include "scenes/registry.h"
#include "scenes/splash_scene.h"
#include "support/frames.h"
#include "support/process_state.h"

namespace {

using testing_support::kFrame;

// Holds its own engine and a trail of scene names. The tests open the first scene themselves;
// where the trail is checked, they also push that scene's name by hand, since run_for takes its
// first note after a frame has already been stepped.
class SceneFlowTest : public testing_support::FreshProcessTest {
  protected:
    // Scenes have to be registered before one can be opened by name. The memory size must also be
    // in place before the splash runs: the waiting test expects 4096 to be logged and to lead to
    // the high memory pipeline at quality level 2.
    SceneFlowTest() {
        scenes::register_all(engine_);
        engine::application().set_system_memory_mb(4096);
    }

    // Runs `seconds` of frames, noting every scene the game passes through.
    void run_for(double seconds) {
        const double end = engine_.real_time() + seconds;
        // The small margin absorbs rounding in the summed frame times: at 19.9999999999 of 20
        // seconds the loop stops and does not step one more frame. Whole frames are stepped, so a
        // run may end slightly past the time asked for.
        while (engine_.real_time() < end - 1e-9) {
            engine_.step(kFrame);
            // A name is added when it differs from the last one, so a long stay gives one entry
            // and a later return gives another. The name is read once after each step, so a scene
            // that came and went within a single step would not be noted.
            if (visited_.empty() || visited_.back() != engine_.active_scene_name())
                visited_.push_back(engine_.active_scene_name());
        }
    }
    // Compares whole lines, so a longer line that contains the text does not count.
    static int count_lines(const std::string& text) {
        int n = 0;
        for (const auto& l : engine::console::lines()) n += l.text == text ? 1 : 0;
        return n;
    }
    // For lines whose beginning the test leaves open. The size check comes first because the
    // subtraction is unsigned: a line shorter than the tail would wrap round to a huge start
    // position and make compare throw.
    static bool ends_some_line(const std::string& tail) {
        for (const auto& l : engine::console::lines())
            if (l.text.size() >= tail.size() &&
                l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    }
    // Presses the screen at the button's centre, passing over buttons of that name that are not
    // reachable. The fatal checks here leave just this helper and not the calling test, so a
    // failed press is followed by failures in the checks after it.
    void press(const std::string& name) {
        for (const auto& b : engine::ui::visible_buttons())
            if (b.name == name && b.reachable) {
                ASSERT_TRUE(engine::ui::press_button_at(b.rect.center())) << name;
                return;
            }
        FAIL() << "no reachable button " << name;
    }

    engine::Engine engine_;
    std::vector<std::string> visited_;
};

TEST_F(SceneFlowTest, WaitingOnTheSplashReachesTheMainMenuThroughLoading) {
    ASSERT_TRUE(engine_.open_scene(scenes::kFirstScene));
    visited_.push_back(engine_.active_scene_name());
    run_for(20);

    // The whole trail is compared, so an extra scene, a repeat or a different order fails as well
    // as a missing scene.
    EXPECT_EQ(visited_, (std::vector<std::string>{"Splash", "Loading", "MainMenu"}));
    EXPECT_TRUE(Splash::appOpenShown);
    // The facade had its app-open advertisement loaded by then, so the one request shows it.
    EXPECT_EQ(count_lines("Showing app open ad."), 1);
    EXPECT_EQ(count_lines("App open ad is not ready yet."), 0);
    EXPECT_TRUE(ends_some_line(" ConsentInformation.ConsentStatus"));
    EXPECT_TRUE(engine::console::contains("---------------------- Device Memory-------------- 4096"));
    EXPECT_TRUE(engine::console::contains("Default render pipeline asset is: " +
                                          std::string(scenes::kHighMemoryPipeline)));
    EXPECT_EQ(engine::application().quality_level(), 2);
    // The pipeline went to the level the splash set, so the splash started first.
    ASSERT_NE(engine::application().quality_render_pipeline(2), nullptr);
    EXPECT_EQ(engine::application().quality_render_pipeline(2)->name, scenes::kHighMemoryPipeline);
    // Waiting is no answer to the consent choice.
    EXPECT_FALSE(engine_.store().has(GameConstant::FirsttimeCheckConsent));

    // Both process-wide services came along.
    ASSERT_TRUE(SoundManager::instance);
    // Two scene changes have happened by now. Belonging to the persistent scene is what lets the
    // services outlive the scenes they arrived with.
    EXPECT_EQ(&SoundManager::instance->object().scene(), &engine_.persistent_scene());
    ASSERT_TRUE(AdsManager::Instance);
    EXPECT_EQ(&AdsManager::Instance->object().scene(), &engine_.persistent_scene());
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

// The 3 and 17 seconds add up to the 20 of the waiting test, so the missing advertisement cannot
// be put down to a shorter run. Both console lines must be absent: the advertisement was not
// requested at all, as opposed to requested and not ready.
TEST_F(SceneFlowTest, AcceptingEarlyLeavesAtOnceAndSkipsTheAppOpenForTheRun) {
    ASSERT_TRUE(engine_.open_scene(scenes::kFirstScene));
    visited_.push_back(engine_.active_scene_name());
    run_for(3);
    press("Accept");
    run_for(17);

    EXPECT_EQ(visited_, (std::vector<std::string>{"Splash", "Loading", "MainMenu"}));
    EXPECT_EQ(engine_.store().get(GameConstant::FirsttimeCheckConsent), 1);
    EXPECT_FALSE(Splash::appOpenShown);
    EXPECT_EQ(count_lines("Showing app open ad."), 0);
    EXPECT_EQ(count_lines("App open ad is not ready yet."), 0);
}

TEST_F(SceneFlowTest, LaterScenesPassThroughLoadingAndBothGameplayNamesOpenOneScene) {
    ASSERT_TRUE(engine_.open_scene(scenes::kFirstScene));
    run_for(3);
    press("Decline");
    run_for(3);
    ASSERT_EQ(engine_.active_scene_name(), "MainMenu");

    // The name a scene was opened by and the scene's own name are kept apart because they can
    // differ: "Gameplay" stays the active scene name while the scene itself is called "GamePlay".
    struct Step {
        const char* stored;
        const char* opened_as;
        const char* canonical;
    };
    // The second gameplay spelling directly follows the first, so the scene is also left and
    // entered again under its other name.
    const std::vector<Step> steps = {{"SelectionScene", "SelectionScene", "SelectionScene"},
                                     {"MainMenu", "MainMenu", "MainMenu"},
                                     {"SelectionScene", "SelectionScene", "SelectionScene"},
                                     {"GamePlay", "GamePlay", "GamePlay"},
                                     {"Gameplay", "Gameplay", "GamePlay"},
                                     {"MainMenu", "MainMenu", "MainMenu"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.stored);
        // The destination is stored before Loading is opened, since that scene is given no other
        // word of where to go next. One frame must bring Loading up, and the 2.2 seconds after it
        // must be enough to reach the destination.
        GameConstant::LoadedScene = s.stored;
        engine::load_scene("Loading");
        engine_.step(kFrame);
        EXPECT_EQ(engine_.active_scene_name(), "Loading");
        run_for(2.2);
        EXPECT_EQ(engine_.active_scene_name(), s.opened_as);
        EXPECT_EQ(engine_.active_scene().name(), s.canonical);
    }
    // One audio service for the whole run, whatever the scenes bring.
    int services = 0;
    // Counted over the engine's objects and not through the static instance, which could point at
    // one service while a second was still alive. The main menu has been entered three times by
    // this point.
    engine_.for_each_object(
        [&](engine::SceneObject& o) { services += o.get_component<SoundManager>() ? 1 : 0; });
    EXPECT_EQ(services, 1);
}

}  // namespace
