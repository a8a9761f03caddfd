#include "game/analytics/fire_base_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/analytics/fb_analytics.h"
#include "game/core/game_constant.h"
#include "support/analytics_fixture.h"

using Names = std::vector<std::string>;

namespace {

class FireBaseListenerTest : public testing_support::AnalyticsTest {
  protected:
    FireBaseListenerTest() { kit().edit_settings().check_delay = 0.5; }

    // A listener on its own object, enabled (and so reading the stored keys) at once.
    FireBaseListener& listener() {
        if (!listener_) listener_ = &engine::create_object("Listener").add_component<FireBaseListener>();
        return *listener_;
    }
    // The facade made and started before any hook fires.
    void ready_facade() {
        FbAnalytics& f = FbAnalytics::Instance();
        ASSERT_TRUE(run_until([&] { return f.InitSuccessful; }, 2));
        kit().clear_records();
    }
    // Calls a hook by name, as a scene binding does.
    void hook(const std::string& name) {
        const engine::MethodEntry* m = listener().methods().find(name);
        ASSERT_NE(m, nullptr) << name;
        m->call(listener(), {});
    }
    void store(int mode, int level) {
        e.store().set(GameConstant::SelectedMode, mode);
        e.store().set(GameConstant::CurrentLevel, level);
    }

    FireBaseListener* listener_ = nullptr;
};

struct HookCase {
    const char* hook;
    const char* name;
};

// Building Mode, stored level index 4: m = 2, n = 5.
const HookCase kHooks[] = {
    {"UserConsent_Panel_Opened", "UserConsent_Panel_Opened"},
    {"UserConsent_Panel_Closed", "UserConsent_Panel_Closed"},
    {"UserConsentYes_BtnClick", "UserConsent_Panel_Yes_BtnClick"},
    {"UserConsentNo_BtnClick", "UserConsent_Panel_No_BtnClick"},
    {"MenuScreenOpen", "MainMenu_Screen_Opened"},
    {"MenuScreenClose", "MainMenu_Screen_Closed"},
    {"Exit_Panel_Opened", "MainMenu_Exit_Panel_Opened"},
    {"Exit_Panel_Closed", "MainMenu_Exit_Panel_Closed"},
    {"LevelSelectionOpen", "LevelSelection_Screen_Opened"},
    {"LevelSelectionClose", "LevelSelection_Screen_Closed"},
    {"ModeSelectionOpen", "ModeSelection_Screen_Opened"},
    {"ModeSelectionClose", "ModeSelection_Screen_Closed"},
    {"FireTruckSelectionOpen", "FireTruck_Selection_Screen_Opened"},
    {"FireTruckSelectionClose", "FireTruck_Selection_Screen_Closed"},
    {"HelicopterSelectionOpen", "Helicopter_Selection_Screen_Opened"},
    {"HelicopterSelectionClose", "Helicopter_Selection_Screen_Closed"},
    {"GamePlay_Scene_Closed", "Level_No_:5_closed"},
    {"Current_Mode_Completed", "Selected_Mode_2Level_No_:5_Completed"},
    {"Pause_Panel_Opened", "Selected_Mode_2Level_No_5_Paused"},
    {"Pause_Panel_Closed", "Selected_Mode_2Level_No_5_Paused_Closed"},
    {"LevelComplete_Panel_Opened", "Level_No_5_Complete"},
    {"LevelComplete_Panel_Closed", "Selected_Mode_2Level_No_:5_Complete_panel_Closed"},
    {"LevelFailed_Panel_Opened", "Selected_Mode_2Level_No_5_Failed"},
    {"LevelFailed_Panel_Closed", "Selected_Mode_2Level_No_5_Fail_Panel_Close"},
};

TEST_F(FireBaseListenerTest, EachHookSendsItsOwnNameWithTheModeAndLevelNumbers) {
    store(1, 4);
    ready_facade();
    for (const HookCase& c : kHooks) {
        SCOPED_TRACE(c.hook);
        kit().clear_records();
        hook(c.hook);
        EXPECT_EQ(kit().event_names(), Names{c.name});
        EXPECT_EQ(log_messages().back(), c.name);
    }
}

TEST_F(FireBaseListenerTest, OnAFreshInstallTheNumbersAreOne) {
    ready_facade();
    hook("LevelComplete_Panel_Opened");
    hook("Pause_Panel_Opened");
    EXPECT_EQ(kit().event_names(), (Names{"Level_No_1_Complete", "Selected_Mode_1Level_No_1_Paused"}));
}

TEST_F(FireBaseListenerTest, BeforeTheKitIsReadyHooksDropTheirEventsAndTheFirstMakesTheFacade) {
    ASSERT_EQ(e.find_object("FbAnalytics"), nullptr);
    hook("MenuScreenOpen");
    ASSERT_NE(e.find_object("FbAnalytics"), nullptr);
    for (const HookCase& c : kHooks) hook(c.hook);
    EXPECT_EQ(FbAnalytics::Instance().queued(), 0u);
    EXPECT_TRUE(log_lines().empty());
    ASSERT_TRUE(run_until([] { return FbAnalytics::Instance().InitSuccessful; }, 2));
    EXPECT_EQ(kit().event_names(), Names{"login"});  // nothing of the dropped ones comes later
}

TEST_F(FireBaseListenerTest, AListenerNeverEnabledUsesZeroAndRepeatsAreSentAgain) {
    store(1, 4);
    ready_facade();
    engine::SceneObject& off = engine::create_object("Off");
    off.set_active(false);
    auto& never = off.add_component<FireBaseListener>();
    never.LevelComplete_Panel_Opened();
    never.LevelComplete_Panel_Opened();
    EXPECT_EQ(kit().event_names(), (Names{"Level_No_0_Complete", "Level_No_0_Complete"}));
}

TEST_F(FireBaseListenerTest, TheNumbersAreReadEachTimeTheListenerIsEnabled) {
    store(0, 2);
    ready_facade();
    listener();
    store(1, 7);
    hook("LevelFailed_Panel_Opened");  // still the numbers read when it was enabled
    listener().object().set_active(false);
    listener().object().set_active(true);
    hook("LevelFailed_Panel_Opened");
    EXPECT_EQ(kit().event_names(),
              (Names{"Selected_Mode_1Level_No_3_Failed", "Selected_Mode_2Level_No_8_Failed"}));
}

TEST_F(FireBaseListenerTest, AStoredIndexAtTheTopOfTheRangeDoesNotWrap) {
    store(0, 2147483647);
    ready_facade();
    hook("LevelComplete_Panel_Opened");
    EXPECT_EQ(kit().event_names(), Names{"Level_No_2147483647_Complete"});
}

// --- The delayed level start ---------------------------------------------------------------------------

// Readiness is tested after the second, so a kit that becomes ready meanwhile still gets the event.
TEST_F(FireBaseListenerTest, TheLevelStartGoesOutOneSecondLaterOnceTheKitIsReadyByThen) {
    store(0, 2);
    FbAnalytics::Instance();  // its check answers after 0.5 s
    hook("GamePlay_Scene_Opened");
    e.run_seconds(0.9, kFrame);
    EXPECT_EQ(kit().event_names(), Names{"login"});
    listener().currentLevelIndex = 9;  // n is read when the second is over
    e.run_seconds(0.2, kFrame);
    EXPECT_EQ(kit().event_names(), (Names{"login", "Level_No_9_Started"}));
}

TEST_F(FireBaseListenerTest, TheLevelStartWaitsInGameTimeAndDiesWithTheListener) {
    ready_facade();
    e.set_time_scale(0.001);
    hook("GamePlay_Scene_Opened");
    e.run_seconds(999, 0.5);
    EXPECT_TRUE(kit().events().empty());
    e.run_seconds(1.5, 0.5);
    EXPECT_EQ(kit().event_names(), Names{"Level_No_1_Started"});

    kit().clear_records();
    e.set_time_scale(1);
    hook("GamePlay_Scene_Opened");
    e.run_seconds(0.5, kFrame);
    listener().object().set_active(false);
    listener().object().set_active(true);
    e.run_seconds(2, kFrame);
    EXPECT_TRUE(kit().events().empty());
}

}  // namespace
