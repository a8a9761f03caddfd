/*
 * Drives the main menu as a player would, by pressing named buttons and running the clock, and at
 * times by calling the controller directly. Values go into the store before the code that reads
 * them runs; the tests then check panels, level buttons, markers, banners, coins and the store.
 * Much of the state outlives a visit: the store, the sound manager, the ads manager and the audio
 * pause carry over when a scene is opened again, and several tests rely on that. Waits are set
 * just before and just after a delay, or long enough for an advertisement to finish.
 */
#include "game/frontend/main_menu_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/media/audio.h"
#include "engine/platform/app.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/sound_manager.h"
#include "kits/ads/ads.h"
#include "kits/daily_rewards/daily_rewards.h"
#include "kits/vehicle/vehicle.h"
#include "support/front_end_fixture.h"

namespace {

using kits::daily_rewards::DailyRewards;
using kits::daily_rewards::Reward;

class MainMenuTest : public testing_support::FrontEndTest {
  protected:
    // How many level buttons are interactable, and whether they are exactly the first ones.
    int open_levels() {
        // Counts first, then requires the first n to be open. If buttons 0 and 2 were open, n
        // would be 2 and the check would fail at button 1, so a gap cannot hide behind a correct
        // count.
        int n = 0;
        for (auto& level : menu().Levels) n += level->interactable();
        for (int i = 0; i < n; ++i) EXPECT_TRUE(menu().Levels[i]->interactable()) << "level button " << i;
        return n;
    }
    // The level button a marker sits on, or nullopt when the marker is off or on none.
    std::optional<int> marker_on(const engine::Ref<engine::UiRect>& marker) {
        if (!marker->object().active_self()) return std::nullopt;
        // Compares screen positions, because the marker and the buttons need not share a parent.
        // Half a unit of slack on each axis absorbs rounding in the layout.
        const engine::Vector2 at = marker->screen_position();
        for (int i = 0; i < menu().Levels.size(); ++i) {
            const engine::Vector2 b = engine::ui::rect_of(menu().Levels[i]->object()).screen_position();
            if (std::abs(b.x - at.x) < 0.5f && std::abs(b.y - at.y) < 0.5f) return i;
        }
        // A marker that is on but over no button gives -1, which equals neither nullopt nor a
        // button index, so it cannot be mistaken for a hidden marker.
        return -1;
    }
    std::optional<int> current_marker() { return marker_on(menu().Btn_CurrentLevelActive); }
    std::optional<int> skip_marker() { return marker_on(menu().Btn_RewardedSkipLevel); }

    bool anchored_visible() { return AdsManager::Instance->_adaptive_Banner->_bannerView->is_visible(); }
    bool rectangle_visible() { return AdsManager::Instance->_bannerScript->_bannerView->is_visible(); }
    bool shown_panel(const engine::Ref<engine::SceneObject>& panel) { return panel->active_self(); }

    // The daily-rewards window with `rewards` and a claim available today.
    DailyRewards& daily(std::vector<Reward> rewards) {
        DailyRewards& d = *DailyRewards::instance();
        // A fixed day keeps the result independent of the machine's clock and makes a second claim
        // in the same test fall on the same day.
        d.set_date_source([] { return kits::daily_rewards::LocalDate{2024, 5, 1}; });
        d.set_rewards(std::move(rewards));
        return d;
    }
};

// --- Start-up
// ------------------------------------------------------------------------------------------------

TEST_F(MainMenuTest, StartWritesTheBalanceLineShowsTheBalanceAndTheMainPanel) {
    // Stored before the scene opens, because the balance is read when the controller starts.
    store().set(GameConstant::Coin, 1200);
    open("MainMenu");
    EXPECT_EQ(count_lines("1200Current Coins"), 1);
    EXPECT_EQ(menu().totalcoinstext->text(), "1200");
    EXPECT_TRUE(shown_panel(menu().MainMenuPanel));
    // Pointers to the references, so that a failure can print the name of the panel that was
    // wrongly on.
    for (auto* panel : {&menu().ModeSelectionPanel, &menu().LevelSelectionPanel, &menu().WatchAdPanel,
                        &menu().SettingPanel, &menu().ExitPanel, &menu().dummyLoadingPanel})
        EXPECT_FALSE(shown_panel(*panel)) << (*panel)->name();
    EXPECT_TRUE(anchored_visible());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(MainMenuTest, EveryVisitStartsTheMenuMusicWhateverWasPlaying) {
    SoundManager& sound = *SoundManager::instance;
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // Puts the gameplay clip on before each visit, so the second visit cannot pass merely
        // because the menu music was still playing from the first.
        sound.ByDefaultGameplaySound();
        open("MainMenu");
        EXPECT_EQ(sound.musicsaudio->clip(), sound.mainmenuSound);
        EXPECT_TRUE(sound.musicsaudio->is_playing());
    }
}

TEST_F(MainMenuTest, TheTestSwitchAddsItsCoinsOnEveryVisit) {
    for (int visit = 1; visit <= 2; ++visit) {
        // The scene is built but its controller has not started, which leaves room to set the two
        // fields; the step below then runs the start that reads them.
        open_unstarted("MainMenu");
        auto* controller = engine::find_first<MainMenuController>();
        controller->ISTestCoins = true;
        controller->testcoins_added = 300;
        e.step(kFrame);
        // The balance is stored between visits, so the coins add up: 300 after the first, 600
        // after the second.
        EXPECT_EQ(coins(), 300 * visit);
        EXPECT_EQ(count_lines(std::to_string(300 * visit) + "Current Coins"), 1);
    }
}

// --- Play, the mode and the level
// ----------------------------------------------------------------------------

TEST_F(MainMenuTest, PlayShowsTheRectangleDuringTheFakeLoadThenTheModePanelWithTheAnchoredBanner) {
    open("MainMenu");
    const int before = clicks();
    ASSERT_TRUE(press("Play"));
    EXPECT_TRUE(shown_panel(menu().dummyLoadingPanel));
    EXPECT_FALSE(shown_panel(menu().MainMenuPanel));
    // The two banners swap places: the rectangle shows while the loading panel is up, and the
    // anchored one returns with the mode panel.
    EXPECT_TRUE(rectangle_visible());
    EXPECT_FALSE(anchored_visible());
    EXPECT_EQ(clicks(), before + 1);

    // 1.9 s is still inside the two-second load and the next 0.2 s goes past its end.
    run(1.9);
    EXPECT_FALSE(shown_panel(menu().ModeSelectionPanel));
    run(0.2);
    EXPECT_TRUE(shown_panel(menu().ModeSelectionPanel));
    EXPECT_FALSE(shown_panel(menu().dummyLoadingPanel));
    EXPECT_FALSE(rectangle_visible());
    EXPECT_TRUE(anchored_visible());
    // The way from Play to the mode panel asks for no interstitial; that comes with the choice of
    // a mode.
    EXPECT_EQ(interstitials(), 0);
}

TEST_F(MainMenuTest, AModeChoiceAsksForAnInterstitialTwoSecondsLaterAndShowsTheLevelsASecondAfter) {
    open("MainMenu");
    // Switched on directly, which skips the Play button and its two-second load.
    menu().ModeSelectionPanel->set_active(true);
    ASSERT_TRUE(press("BuildingMode"));
    EXPECT_EQ(store().get(GameConstant::SelectedMode), 1);
    EXPECT_FALSE(shown_panel(menu().ModeSelectionPanel));
    EXPECT_TRUE(shown_panel(menu().dummyLoadingPanel));
    run(1.9);
    EXPECT_EQ(interstitials(), 0);
    run(0.2);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_FALSE(shown_panel(menu().LevelSelectionPanel));
    // 3.1 s since the press: two seconds to the interstitial and one more to the level panel.
    run(1.0);
    EXPECT_TRUE(shown_panel(menu().LevelSelectionPanel));
    EXPECT_FALSE(shown_panel(menu().dummyLoadingPanel));
}

TEST_F(MainMenuTest, TheUnlockCounterOpensTheLevelButtonsAndPlacesTheMarkers) {
    struct Case {
        std::optional<int32_t> stored;  // nullopt: the key is missing
        int open;                       // interactable buttons, from button 0
        std::optional<int> current, skip;
        int32_t counter_after;
    };
    // A counter n from 0 to 9 opens buttons 0 to n, with the current marker on n and the skip
    // marker on n + 1. So 8 opens nine buttons with the markers on 8 and 9, while 9 opens all ten
    // and leaves no next level to offer. Larger counters are held at 9 in memory and hide both
    // markers.
    const std::vector<Case> cases = {
        {std::nullopt, 1, 0, 1, 0},
        // A negative counter changes nothing: the buttons stay locked, the markers where the scene put them.
        {-1, 0, 0, 1, -1},
        {0, 1, 0, 1, 0},
        {8, 9, 8, 9, 8},
        {9, 10, 9, std::nullopt, 9},
        {10, 10, std::nullopt, std::nullopt, 9},
        {250, 10, std::nullopt, std::nullopt, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        open("MainMenu");
        // The missing-key case has to come first: once a later case has stored a counter, nothing
        // here removes it. Storing after the scene opens works because ChosseMode reads the
        // counter when it is called.
        if (c.stored) store().set(GameConstant::UnlockedLevels, *c.stored);
        menu().ChosseMode(0);
        EXPECT_EQ(open_levels(), c.open);
        EXPECT_EQ(current_marker(), c.current);
        EXPECT_EQ(skip_marker(), c.skip);
        // -7 is the fallback for a missing key, so the first case also shows that choosing a mode
        // does not create it.
        EXPECT_EQ(menu().unlockedlevels, c.counter_after);
        // The stored counter keeps its value.
        EXPECT_EQ(store().get(GameConstant::UnlockedLevels, -7), c.stored.value_or(-7));
    }
}

TEST_F(MainMenuTest, ASecondModeChoiceInOneVisitShowsOnlyThatModesLevels) {
    // The first mode opens all ten buttons and hides the skip marker, so the second has to lock
    // buttons 3 to 9 again and bring the marker back at 3. Code that only unlocked would still
    // show ten.
    store().set(GameConstant::UnlockedLevels, 9);
    store().set(GameConstant::UnlockedbuildingLevels, 2);
    open("MainMenu");
    menu().ChosseMode(0);
    ASSERT_EQ(open_levels(), 10);
    menu().ChosseMode(1);
    EXPECT_EQ(open_levels(), 3);
    EXPECT_EQ(current_marker(), 2);
    EXPECT_EQ(skip_marker(), 3);
}

TEST_F(MainMenuTest, AModeIndexOtherThanZeroOrOneIsStoredAndKeepsTheCounter) {
    store().set(GameConstant::UnlockedLevels, 4);
    store().set(GameConstant::UnlockedbuildingLevels, 7);
    open("MainMenu");
    menu().ChosseMode(0);
    menu().ChosseMode(2);
    EXPECT_EQ(store().get(GameConstant::SelectedMode), 2);
    // Still Mission Mode's 4 from the first choice, hence five open buttons; Building Mode's 7
    // would have opened eight.
    EXPECT_EQ(menu().unlockedlevels, 4);
    EXPECT_EQ(open_levels(), 5);
}

TEST_F(MainMenuTest, ChoosingALevelStoresItAndLeavesForTheSelectionThroughLoading) {
    open("MainMenu");
    const int before = clicks();
    menu().ChosseLevel(3);
    EXPECT_EQ(store().get(GameConstant::CurrentLevel), 3);
    EXPECT_EQ(count_lines("Current Level3"), 1);
    // A single level choice makes two click sounds.
    EXPECT_EQ(clicks(), before + 2);
    // The target is stored at once, but the scene itself changes only in the following frame. The
    // loading scene later reads this name to know where to go.
    EXPECT_EQ(GameConstant::LoadedScene, "SelectionScene");
    e.step(kFrame);
    EXPECT_EQ(e.active_scene_name(), "Loading");
}

// --- Rewarded offers
// -----------------------------------------------------------------------------------------

TEST_F(MainMenuTest, TheRewardedUnlockRaisesOnlyTheChosenModesCounter) {
    struct Case {
        int32_t mode;
        int32_t mission, building;  // stored before
        int32_t mission_after, building_after;
        int open;
        std::optional<int> current, skip;
    };
    // The counter of the stored mode goes up by one and the buttons follow the new value: with
    // mode 1 and 5 stored, 6 is written, buttons 0 to 6 open and the markers move to 6 and 7. The
    // other mode's counter must stay as it was.
    const std::vector<Case> cases = {
        {0, 3, 5, 4, 5, 5, 4, 5},
        {1, 3, 5, 3, 6, 7, 6, 7},
        {1, 3, 9, 3, 10, 10, std::nullopt, std::nullopt},
        // Past the last level the key keeps growing while every button shows open.
        {1, 3, 12, 3, 13, 10, std::nullopt, std::nullopt},
        // Another stored mode only sets the buttons from the counter already loaded (Mission Mode's here).
        {2, 3, 5, 3, 5, 4, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode << " counters " << c.mission << "/" << c.building);
        store().set(GameConstant::UnlockedLevels, c.mission);
        store().set(GameConstant::UnlockedbuildingLevels, c.building);
        open("MainMenu");
        // Mode 2 goes through ChosseMode(0) here, which loads Mission Mode's counter. The line
        // below then overwrites the stored mode, the value the reward goes by.
        menu().ChosseMode(c.mode == 1 ? 1 : 0);
        store().set(GameConstant::SelectedMode, c.mode);
        menu().Rewarded_UnlockLevel();
        EXPECT_EQ(store().get(GameConstant::UnlockedLevels), c.mission_after);
        EXPECT_EQ(store().get(GameConstant::UnlockedbuildingLevels), c.building_after);
        EXPECT_EQ(open_levels(), c.open);
        EXPECT_EQ(current_marker(), c.current);
        EXPECT_EQ(skip_marker(), c.skip);
    }
}

TEST_F(MainMenuTest, TheRewardedUnlockIsHeldAtTheLargestStorableCounter) {
    // One more than this would overflow a signed 32-bit counter, so the reward must leave the
    // stored value where it is.
    store().set(GameConstant::UnlockedLevels, std::numeric_limits<int32_t>::max());
    open("MainMenu");
    menu().ChosseMode(0);
    menu().Rewarded_UnlockLevel();
    EXPECT_EQ(store().get(GameConstant::UnlockedLevels), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(open_levels(), 10);
}

TEST_F(MainMenuTest, TheUnlockOfferOverTheNextLevelPaysOnceTheAdvertisementIsWatched) {
    store().set(GameConstant::UnlockedLevels, 2);
    open("MainMenu");
    ASSERT_TRUE(press("Play"));
    // Past the two-second load, so the mode panel and its buttons are on screen.
    run(2.1);
    ASSERT_TRUE(press("MissionMode"));
    run(6.0);  // the fake load, then the interstitial watched to its end
    ASSERT_TRUE(shown_panel(menu().LevelSelectionPanel));
    const auto offer = shown("Btn_RewardedSkipLevel");
    ASSERT_TRUE(offer);
    // With a counter of 2, buttons 0 to 2 are open, so the offer lies exactly over button 3, the
    // first locked one.
    EXPECT_EQ(offer->rect.center(), engine::ui::rect_of(menu().Levels[3]->object()).screen_rect().center());
    ASSERT_TRUE(press("Btn_RewardedSkipLevel"));
    // Long enough for the rewarded advertisement to play out; the unlock is stored only after
    // that.
    run(15);
    EXPECT_EQ(store().get(GameConstant::UnlockedLevels), 3);
    EXPECT_EQ(open_levels(), 4);
    EXPECT_EQ(skip_marker(), 4);
    EXPECT_EQ(AdsManager::Instance->_rewardText->text(), MainMenuController::kUnlockLevelMessage);
    run(5);  // the reward popup goes away
    EXPECT_TRUE(press("LevelButton_4"));
}

TEST_F(MainMenuTest, TheCoinOfferPaysTwoHundredThroughTheWatchAdPanel) {
    store().set(GameConstant::Coin, 50);
    open("MainMenu");
    ASSERT_TRUE(press("GetCoins"));
    EXPECT_TRUE(shown_panel(menu().WatchAdPanel));
    EXPECT_FALSE(shown_panel(menu().MainMenuPanel));
    ASSERT_TRUE(press("WatchAd"));
    run(15);
    // 50 in the store plus the reward of 200.
    EXPECT_EQ(coins(), 250);
    EXPECT_EQ(menu().totalcoinstext->text(), "250");
    EXPECT_EQ(AdsManager::Instance->_rewardText->text(), MainMenuController::kCoinsMessage);
    ASSERT_TRUE(press("CloseWatchAd"));
    EXPECT_FALSE(shown_panel(menu().WatchAdPanel));
    EXPECT_TRUE(shown_panel(menu().MainMenuPanel));
}

// The player leaves the menu while the advertisement plays: what was earned is stored all the same.
TEST_F(MainMenuTest, RewardsEarnedAfterTheMenuWasLeftAreStillStored) {
    store().set(GameConstant::UnlockedLevels, 2);
    store().set(GameConstant::Coin, 50);
    open("MainMenu");
    menu().ChosseMode(0);
    menu().Showrewarded_NextLevel();
    // Leaves the menu right after the advertisement was requested, so the reward arrives when the
    // menu's own objects are gone. It therefore has to reach the store without them.
    engine::load_scene("Loading");
    run(15);
    EXPECT_EQ(store().get(GameConstant::UnlockedLevels), 3);
    EXPECT_EQ(AdsManager::Instance->_rewardText->text(), MainMenuController::kUnlockLevelMessage);
    // Lets the reward popup of the first offer go away before the second begins.
    run(5);

    open("MainMenu");
    menu().showRewarded2XA();
    engine::load_scene("Loading");
    run(15);
    EXPECT_EQ(coins(), 250);
    EXPECT_TRUE(errors().empty());
}

// --- Settings, exit, links
// -----------------------------------------------------------------------------------

TEST_F(MainMenuTest, SoundOffPausesAllAudioAcrossScenesUntilSwitchedOnAgain) {
    SoundManager& sound = *SoundManager::instance;
    open("MainMenu");
    ASSERT_TRUE(press("Settings"));
    ASSERT_TRUE(press("SoundOn"));  // the face says on: pressing it switches sound off
    EXPECT_TRUE(engine::AudioListener::paused());
    EXPECT_FLOAT_EQ(sound.soundaudio_vol, 0);
    EXPECT_TRUE(shown("SoundOff"));
    EXPECT_FALSE(shown("SoundOn"));
    EXPECT_TRUE(sound.musicsaudio->is_playing());  // playing, but nothing is heard

    // The pause belongs to the audio listener, not to a scene, so neither the selection scene nor
    // a new visit to the menu may lift it.
    open("SelectionScene");
    EXPECT_TRUE(engine::AudioListener::paused());
    open("MainMenu");
    EXPECT_TRUE(engine::AudioListener::paused());
    // A new visit shows the switch as the scene authored it; its off face brings sound back.
    ASSERT_TRUE(press("Settings"));
    ASSERT_TRUE(shown("SoundOn"));
    // Called directly, because the fresh scene shows the on face and pressing that would switch
    // sound off again.
    menu().OnBtn("Sound");
    EXPECT_FALSE(engine::AudioListener::paused());
    EXPECT_FLOAT_EQ(sound.soundaudio_vol, 1);

    // The music switch only writes its value.
    ASSERT_TRUE(press("MusicOn"));
    // Unlike the sound switch, this leaves the listener unpaused and the music source playing.
    EXPECT_FLOAT_EQ(sound.musicaudio_vol, 0);
    EXPECT_FALSE(engine::AudioListener::paused());
    EXPECT_TRUE(sound.musicsaudio->is_playing());
    ASSERT_TRUE(press("MusicOff"));
    EXPECT_FLOAT_EQ(sound.musicaudio_vol, 1);
    menu().OnBtn("music");  // names compare exactly
    // Still showing from the MusicOff press, since the lower-case name matched no switch.
    EXPECT_TRUE(shown("MusicOn"));
}

TEST_F(MainMenuTest, TheVolumeSlidersWriteTheAudioServicesValues) {
    open("MainMenu");
    ASSERT_TRUE(press("Settings"));
    // Setting a slider's value is enough: its change handler passes the number on, with no button
    // to confirm it.
    object("MusicVolume").get_component<engine::Slider>()->set_value(0.25f);
    object("SoundVolume").get_component<engine::Slider>()->set_value(0.5f);
    EXPECT_FLOAT_EQ(SoundManager::instance->musicaudio_vol, 0.25f);
    EXPECT_FLOAT_EQ(SoundManager::instance->soundaudio_vol, 0.5f);
}

TEST_F(MainMenuTest, SetControllerChoosesTheSchemeAndAlwaysClicks) {
    using kits::vehicle::ControlScheme;
    struct Case {
        int index;
        ControlScheme expected;
    };
    // 0 and 1 have their own schemes and every other index tried, negative ones included, gives
    // Tilt. The last two cases find Tilt already chosen and must click all the same.
    const std::vector<Case> cases = {{0, ControlScheme::SteeringWheel},
                                     {1, ControlScheme::TouchButtons},
                                     {2, ControlScheme::Tilt},
                                     {3, ControlScheme::Tilt},
                                     {-1, ControlScheme::Tilt}};
    open("MainMenu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const int before = clicks();
        menu().SetController(c.index);
        EXPECT_EQ(kits::vehicle::control_scheme(), c.expected);
        EXPECT_EQ(clicks(), before + 1);
    }
}

TEST_F(MainMenuTest, ExitAsksFirstAndOnlyYesQuits) {
    open("MainMenu");
    ASSERT_TRUE(press("Exit"));
    EXPECT_TRUE(shown_panel(menu().ExitPanel));
    ASSERT_TRUE(press("ExitNo"));
    EXPECT_FALSE(shown_panel(menu().ExitPanel));
    EXPECT_TRUE(shown_panel(menu().MainMenuPanel));
    // The application counts quit requests, so the test can tell that opening the panel and
    // answering no made none, and that yes made exactly one.
    EXPECT_EQ(engine::application().quit_requests(), 0);
    ASSERT_TRUE(press("Exit"));
    ASSERT_TRUE(press("ExitYes"));
    EXPECT_EQ(engine::application().quit_requests(), 1);
}

TEST_F(MainMenuTest, OpenLinkRefusesAnUnsafeAddress) {
    open("MainMenu");
    // The address has spaces and a semicolon in it. The refusal shows as one error line and an
    // empty list of opened addresses.
    menu().OpenLink("https://example.com/a b; rm -rf ~");
    EXPECT_TRUE(engine::application().opened_urls().empty());
    EXPECT_EQ(errors().size(), 1u);
}

// --- Daily rewards
// -------------------------------------------------------------------------------------------

TEST_F(MainMenuTest, AClaimedPrizeShowsItsTextAndPaysByItsUnit) {
    struct Case {
        Reward reward;
        const char* text;
        int32_t coins_after;
        bool car, driver;
        int error_lines;
    };
    // Each case starts with 100 coins. "Coins" pays its amount, giving 150, and writes the new
    // balance as an error line. "Car" and "Driver" set the unlock key ending in "1" and leave the
    // coins alone. An amount of 0 is left out of the text, so it reads "Car!". The lower-case
    // "coins" shows its text but pays nothing.
    const std::vector<Case> cases = {
        {{"Coins", 50, "reward_coins"}, "50 Coins!", 150, false, false, 1},
        {{"Car", 0, "reward_truck"}, "Car!", 100, true, false, 0},
        {{"Driver", 1, "reward_driver"}, "1 Driver!", 100, false, true, 0},
        {{"coins", 50, "reward_coins"}, "50 coins!", 100, false, false, 0},  // units compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store().set(GameConstant::Coin, 100);
        // Both keys go back to 0 for each case, since the Car and Driver cases leave theirs at 1.
        store().set(GameConstant::UnlockedCarSelection + "1", 0);
        store().set(GameConstant::UnlockedCharacterSelection + "1", 0);
        open("MainMenu");
        DailyRewards& rewards = daily({c.reward});
        // Cleared after the scene has opened, so the error count below covers only the claim.
        engine::console::clear();
        ASSERT_TRUE(press("DailyReward"));
        ASSERT_TRUE(press("Claim"));
        const auto& window = rewards.window();
        EXPECT_TRUE(window.reward_panel->active_self());
        EXPECT_EQ(window.reward_text->text(), c.text);
        EXPECT_EQ(window.reward_image->sprite(), c.reward.sprite);
        EXPECT_EQ(coins(), c.coins_after);
        EXPECT_EQ(menu().totalcoinstext->text(), std::to_string(c.coins_after));
        EXPECT_EQ(store().get(GameConstant::UnlockedCarSelection + "1"), c.car ? 1 : 0);
        EXPECT_EQ(store().get(GameConstant::UnlockedCharacterSelection + "1"), c.driver ? 1 : 0);
        // An ASSERT, because errors().front() below needs a non-empty list.
        ASSERT_EQ(static_cast<int>(errors().size()), c.error_lines);
        if (c.error_lines) {
            EXPECT_EQ(errors().front(), std::to_string(c.coins_after));
        }
        // One claim a day.
        EXPECT_FALSE(press("Claim"));
        ASSERT_TRUE(press("Close"));
        EXPECT_FALSE(window.canvas->active_self());
    }
}

TEST_F(MainMenuTest, TheSceneOffersCoinsOnMostDaysAndTruckOneOnOne) {
    open("MainMenu");
    // Read as the scene authored it: this test does not replace the list through daily().
    const auto list = DailyRewards::instance()->rewards();
    int cars = 0;
    for (const Reward& r : list) {
        cars += r.unit == "Car";
        if (r.unit != "Car") {
            EXPECT_EQ(r.unit, "Coins");
            EXPECT_GT(r.amount, 0);
        }
    }
    // With one car and at least five entries, at least four days pay coins.
    EXPECT_EQ(cars, 1);
    EXPECT_GE(list.size(), 5);
}

}  // namespace
