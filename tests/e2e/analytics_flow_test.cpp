// The analytics events a player's way through the game sends: the splash's consent panel, and a gameplay
// scene through its pause, completed and failed panels, on the real scenes and the virtual clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/platform/app.h"
#include "engine/platform/input.h"
#include "engine/ui/ui.h"
#include "game/analytics/fb_analytics.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/frontend/splash.h"
#include "kits/ads/ads.h"
#include "kits/analytics/analytics.h"
#include "kits/vehicle/vehicle.h"
#include "scenes/registry.h"
#include "scenes/splash_scene.h"
#include "support/frames.h"
#include "support/gameplay_fixture.h"
#include "support/process_state.h"

using Names = std::vector<std::string>;

namespace {

kits::analytics::AnalyticsService& kit() {
    return kits::analytics::AnalyticsService::current();
}

// Presses like a player: once any full-screen advertisement is over (steps of 0.25 s), at the centre of
// the shown, reachable button.
bool press(const std::string& name) {
    testing_support::wait_out_advertisement(engine::Engine::current(), 0.25);
    // The buttons are listed only after the wait, since the frames run meanwhile can change what
    // is shown. The first reachable match decides the result, and without one the function returns
    // false, which callers must check.
    for (const auto& b : engine::ui::visible_buttons())
        if (b.name == name && b.reachable) return engine::ui::press_button_at(b.rect.center());
    return false;
}

class SplashAnalyticsTest : public testing_support::FreshProcessTest {
  protected:
    SplashAnalyticsTest() {
        scenes::register_all(e);
        engine::application().set_system_memory_mb(4096);
    }
    // As a member, the engine is built after the base class part and destroyed before it, so the
    // base's constructor and destructor both run without this engine.
    engine::Engine e;
};

// The panel opens before the kit is ready, so only the choice and the panel closing are sent.
class ConsentChoiceTest : public SplashAnalyticsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsentChoiceTest, TheChoiceAndThePanelClosingAreSentOnceTheKitIsReady) {
    const std::string choice = GetParam();
    ASSERT_TRUE(e.open_scene(scenes::kFirstScene));
    e.run_seconds(2);
    ASSERT_TRUE(FbAnalytics::Instance().InitSuccessful);
    ASSERT_TRUE(press(choice));
    e.run_seconds(1);
    ASSERT_NE(e.active_scene_name(), scenes::kFirstScene);
    const std::string click =
        choice == "Accept" ? "UserConsent_Panel_Yes_BtnClick" : "UserConsent_Panel_No_BtnClick";
    // The whole list is compared, so an extra event or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(kit().event_names(), (Names{"login", click, "UserConsent_Panel_Closed"}));
    kit().wait_for_worker();  // the stand-alone check answers on the kit's worker thread
    // This must follow the wait above, or the test would race the worker thread for the message.
    // The text has to match the logged one letter for letter.
    EXPECT_TRUE(engine::console::contains("Initialization succussfully"));
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

// The lambda names each case after its button, which works because GoogleTest accepts letters and
// digits in such names.
INSTANTIATE_TEST_SUITE_P(BothAnswers, ConsentChoiceTest, ::testing::Values("Accept", "Decline"),
                         [](const auto& p) { return std::string(p.param); });

class GameplayAnalyticsTest : public testing_support::GameplayTest {
  protected:
    // Seconds per frame. The frame rate text checked below depends on it.
    static constexpr double kStep = 0.25;

    GameplayAnalyticsTest() {
        FbAnalytics& f = FbAnalytics::Instance();
        e.run_seconds(1, 0.05);
        // An EXPECT is used because GoogleTest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(f.InitSuccessful);
        // Anything recorded during start-up would otherwise head the exact event lists the tests
        // compare.
        kit().clear_records();
    }
    // These settings belong to the process and not to the engine, so they would outlive this test
    // and reach the next one unless put back here.
    ~GameplayAnalyticsTest() override {
        engine::AudioListener::reset();
        GameConstant::LoadedScene = "MainMenu";
        GameConstant::isHelicopterSelected = false;
        kits::vehicle::set_control_scheme(kits::vehicle::ControlScheme::TouchButtons);
    }
    // Building Mode, stored level index 4 (m = 2, n = 5), run until faded in.
    void open() {
        // Mode and level are stored before the scene opens. The stored numbers count from 0 and
        // the event names from 1, so mode 1 and level 4 are reported as Mode_2 and Level_No_5.
        e.store().set(GameConstant::SelectedMode, 1);
        e.store().set(GameConstant::CurrentLevel, 4);
        ASSERT_TRUE(e.open_scene("GamePlay"));
        e.run_seconds(3.0, kStep);
    }
};

TEST_F(GameplayAnalyticsTest, APauseAndACompletedLevelSendTheirEventsInOrder) {
    open();
    EXPECT_EQ(kit().event_names(), Names{"Level_No_5_Started"});
    ASSERT_TRUE(press("PauseButton"));
    ASSERT_TRUE(press("Resume"));
    // The Q key completes the level without playing it; the 3.5 seconds after it, 14 frames, give
    // the completed panel time to offer its Home button.
    e.input().tap(engine::Key::Q);
    e.run_seconds(3.5, kStep);
    ASSERT_TRUE(press("Home"));
    // One more frame lets the scene change requested by the button happen before the events are
    // read.
    e.step(kStep);
    // Some names have a colon before the level number and others do not. The comparison is exact,
    // so each spelling counts.
    EXPECT_EQ(kit().event_names(),
              (Names{"Level_No_5_Started", "Selected_Mode_2Level_No_5_Paused",
                     "Selected_Mode_2Level_No_5_Paused_Closed", "Selected_Mode_2Level_No_:5_Completed",
                     "Level_No_5_Complete", "Selected_Mode_2Level_No_:5_Complete_panel_Closed",
                     "Level_No_:5_closed"}));
}

TEST_F(GameplayAnalyticsTest, AFailedLevelSendsItsEventsAndTheCounterShowsTheFrameRate) {
    open();
    // The time left is shorter than one 0.25 second frame, so the level runs out of time almost at
    // once. It is set after open() because the controller belongs to the running level.
    GameplayController::instance->leveltimer = 0.1f;
    e.run_frames(2, kStep);
    ASSERT_TRUE(press("Restart"));
    // One frame each 0.25 seconds is 1 / 0.25 = 4 frames a second. The text is read before the
    // next step can leave the scene.
    EXPECT_TRUE(engine::ui::is_text_visible("4.00 FPS"));
    e.step(kStep);
    EXPECT_EQ(kit().event_names(),
              (Names{"Level_No_5_Started", "Selected_Mode_2Level_No_5_Failed",
                     "Selected_Mode_2Level_No_5_Fail_Panel_Close", "Level_No_:5_closed"}));
}

// A whole play-through pressed by on-screen position: every screen and panel on the way reports itself.
class PlayThroughTest : public SplashAnalyticsTest {
  protected:
    static constexpr double kFrame = testing_support::kFrame;

    // Waits like a player until the button shows (no advertisement over it), then taps it.
    void tap(const std::string& name, double patience = 20) {
        // Patience is counted in engine time, not by the clock, and frames spent under an
        // advertisement use it up too. At least one frame runs before the first look at the
        // buttons.
        for (double waited = 0; waited < patience; waited += kFrame) {
            e.step(kFrame);
            if (kits::ads::AdService::current().on_screen()) continue;
            for (const auto& b : engine::ui::visible_buttons())
                if (b.name == name && b.reachable) {
                    // A fatal assertion leaves only this helper, not the test that called it, so
                    // after a failed tap the test goes on to its next line.
                    ASSERT_TRUE(engine::ui::press_button_at(b.rect.center())) << name;
                    e.step(kFrame);
                    return;
                }
        }
        FAIL() << "no button " << name << " to press in " << e.active_scene_name();
    }
    void wait_for_scene(const std::string& name) {
        // Runs no frame when the scene is already active, and gives up after 10 seconds of engine
        // time.
        for (double waited = 0; waited < 10 && e.active_scene_name() != name; waited += kFrame)
            e.step(kFrame);
        ASSERT_EQ(e.active_scene_name(), name);
    }
};

TEST_F(PlayThroughTest, EveryScreenAndPanelOnTheWaySendsItsEvent) {
    ASSERT_TRUE(e.open_scene(scenes::kFirstScene));
    e.run_seconds(1);  // the kit is ready before the choice
    tap("Accept");
    wait_for_scene("MainMenu");
    tap("Exit");
    // Declining to exit returns to the menu, whose opened event comes before the exit panel's
    // closed event in the list below.
    tap("ExitNo");
    tap("Play");
    tap("BuildingMode");
    // The button's number is the one the events carry, so the level events below all say 1.
    tap("LevelButton_1");
    wait_for_scene("SelectionScene");
    tap("Select");
    wait_for_scene("GamePlay");
    e.run_seconds(3);
    // Longer patience than the default 20 seconds, on top of the 3 seconds already run.
    tap("PauseButton", 30);
    tap("Resume");
    e.input().tap(engine::Key::Q);
    tap("Home", 10);
    wait_for_scene("MainMenu");
    // Gives the menu time to report itself again, which is the last event in the list.
    e.run_seconds(1);

    EXPECT_EQ(kit().event_names(), (Names{"login",
                                          "UserConsent_Panel_Yes_BtnClick",
                                          "UserConsent_Panel_Closed",
                                          "MainMenu_Screen_Opened",
                                          "MainMenu_Screen_Closed",
                                          "MainMenu_Exit_Panel_Opened",
                                          "MainMenu_Screen_Opened",
                                          "MainMenu_Exit_Panel_Closed",
                                          "MainMenu_Screen_Closed",
                                          "ModeSelection_Screen_Opened",
                                          "ModeSelection_Screen_Closed",
                                          "LevelSelection_Screen_Opened",
                                          "LevelSelection_Screen_Closed",
                                          "FireTruck_Selection_Screen_Opened",
                                          "FireTruck_Selection_Screen_Closed",
                                          "Level_No_1_Started",
                                          "Selected_Mode_2Level_No_1_Paused",
                                          "Selected_Mode_2Level_No_1_Paused_Closed",
                                          "Selected_Mode_2Level_No_:1_Completed",
                                          "Level_No_1_Complete",
                                          "Selected_Mode_2Level_No_:1_Complete_panel_Closed",
                                          "Level_No_:1_closed",
                                          "MainMenu_Screen_Opened"}));
    // The menu is entered twice on this way, but the login must be sent only once.
    EXPECT_EQ(kit().login_count(), 1);
}

}  // namespace
