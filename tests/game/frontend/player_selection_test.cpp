/*
 * Drives the truck selection screen with simulated button presses and frames, then checks the
 * store, the visible buttons, the sounds, the console lines and the active scene. Tests that need
 * a balance or an unlocked truck write it to the store before opening the scene, because the
 * screen takes its first state from there. Settings on the component itself go in between
 * open_unstarted and the first step. Timed behaviour is checked by running frames to just before
 * and just after a deadline. State passes from one visit to the next through the store and the
 * static game constants, while the component is replaced with its scene.
 */
#include "game/frontend/player_selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/media/audio.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/sound_manager.h"
#include "game/frontend/car_selection.h"
#include "game/frontend/main_menu_controller.h"
#include "kits/daily_rewards/daily_rewards.h"
#include "kits/tween/tween.h"
#include "support/front_end_fixture.h"

namespace {

// The helpers call selection() afresh each time instead of keeping a reference, because several
// tests reopen the scene and so replace the component.
class SelectionTest : public testing_support::FrontEndTest {
  protected:
    // The cast is unchecked, so this is valid only while the strategy held is a CarSelection.
    int shown_index() { return static_cast<CarSelection&>(*selection().playerselection).counter; }
    // Owned and for sale are not simple opposites: each fixes the state of all three buttons, so a
    // half-updated screen, say with Select and Buy both active, fails both.
    bool owned_face() {
        return selection().SelectedButton->object().active_self() &&
               !selection().BuyButton->object().active_self() && !selection().watchVideoBtn->active_self();
    }
    bool for_sale_face() {
        return !selection().SelectedButton->object().active_self() &&
               selection().BuyButton->object().active_self() && selection().watchVideoBtn->active_self();
    }
    engine::Vector3 camera_at() { return selection().maincamera->transform().position(); }
    engine::Vector3 viewpoint(int i) { return selection().PlayerCameraTransForms[i]->position(); }
    static bool near(engine::Vector3 a, engine::Vector3 b) { return (a - b).magnitude() < 1e-3f; }
    // A celebration has two phases, Fade first and BuyAnim after it, so either object being active
    // counts.
    bool celebrating() { return selection().Fade->active_self() || selection().BuyAnim->active_self(); }
    std::string key(int i) { return GameConstant::UnlockedCarSelection + std::to_string(i); }
    // The strategy's Next with the celebration or travel given time to finish.
    void next() {
        // A failed ASSERT in a helper returns from the helper only; the calling test carries on
        // with the truck it had.
        ASSERT_TRUE(press("Next"));
        run(1.1);
    }
};

TEST_F(SelectionTest, TheFirstVisitOwnsTruckZeroAndOffersTheNextAtItsPrice) {
    store().set(GameConstant::Coin, 40);
    open("SelectionScene");
    // The test never wrote this key, so the 1 comes from opening the screen.
    EXPECT_EQ(store().get(key(0)), 1);
    EXPECT_EQ(shown_index(), 0);
    EXPECT_TRUE(owned_face());
    EXPECT_EQ(selection().totalcoins->text(), "40");
    EXPECT_EQ(selection().Specsimg->sprite(), "specs_truck");
    EXPECT_EQ(SoundManager::instance->musicsaudio->clip(), SoundManager::instance->gameplaySound[0]);
    run(1.1);
    const Specification& figures = selection().vehicleSpecs[0];
    EXPECT_FLOAT_EQ(selection().specs_one_filler->fill_amount(), figures.specs_one);
    EXPECT_FLOAT_EQ(selection().specs_four_filler->fill_amount(), figures.specs_four);
    EXPECT_TRUE(near(camera_at(), viewpoint(0)));

    next();
    EXPECT_EQ(shown_index(), 1);
    EXPECT_TRUE(for_sale_face());
    EXPECT_EQ(selection().buypricetext->text(), "2500");
    // Looking at a truck that is for sale must not create its key, which is stricter than reading
    // 0 from it.
    EXPECT_FALSE(store().has(key(1)));
    EXPECT_TRUE(near(camera_at(), viewpoint(1)));
    // The target is authored as Euler angles, and different angle triples can mean the same
    // rotation, so the two are compared by the angle between quaternions.
    const engine::Quaternion turned =
        engine::Quaternion::euler(selection().PlayerCameraTransFormsRotation[1]);
    EXPECT_LT(engine::Quaternion::angle(turned, selection().maincamera->transform().local_rotation()), 0.1f);
    EXPECT_FLOAT_EQ(selection().specs_two_filler->fill_amount(), selection().vehicleSpecs[1].specs_two);
}

TEST_F(SelectionTest, BrowsingWritesPlayerLinesForwardOnlyAndStopsAtBothEnds) {
    open("SelectionScene");
    run(6);
    next();
    next();
    EXPECT_EQ(shown_index(), 2);
    // The number is that of the truck being left: going 0 to 1 to 2 writes Player0 and then
    // Player1.
    EXPECT_EQ(count_lines("Player0"), 1);
    EXPECT_EQ(count_lines("Player1"), 1);

    // Next at the last truck changes nothing: no line, no travel, no sound change.
    run(6);
    // The idle sound has to be playing first, or finding it still playing after the press would
    // prove nothing.
    ASSERT_TRUE(selection().caridelSound->is_playing());
    const auto tweens = kits::tween::TweenService::current().active_tween_count();
    ASSERT_TRUE(press("Next"));
    EXPECT_EQ(shown_index(), 2);
    EXPECT_EQ(kits::tween::TweenService::current().active_tween_count(), tweens);
    EXPECT_TRUE(selection().caridelSound->is_playing());
    EXPECT_EQ(count_lines("Player2"), 0);

    ASSERT_TRUE(press("Previous"));
    run(1.1);
    ASSERT_TRUE(press("Previous"));
    run(1.1);
    EXPECT_EQ(shown_index(), 0);
    EXPECT_TRUE(near(camera_at(), viewpoint(0)));
    // Counting every line, whatever its text, catches any output from a press at the lower end.
    const std::size_t lines = engine::console::lines().size();
    ASSERT_TRUE(press("Previous"));
    EXPECT_EQ(shown_index(), 0);
    EXPECT_EQ(engine::console::lines().size(), lines);
    EXPECT_EQ(count_lines("Player1"), 1);
}

TEST_F(SelectionTest, EachStatusCheckSchedulesTheStartSoundAfterOneSecondAndTheIdleAfterFive) {
    open("SelectionScene");
    // The runs add up to 0.9, 1.1, 4.9 and 5.1 seconds, one check on each side of both deadlines.
    run(0.9);
    EXPECT_FALSE(selection().CarStartsound->is_playing());
    run(0.2);
    EXPECT_TRUE(selection().CarStartsound->is_playing());
    run(3.8);
    EXPECT_FALSE(selection().caridelSound->is_playing());
    run(0.2);
    EXPECT_TRUE(selection().caridelSound->is_playing());
    // Moving on stops the idle sound, which the new check brings back five seconds later.
    ASSERT_TRUE(press("Next"));
    EXPECT_FALSE(selection().caridelSound->is_playing());
    run(5.1);
    EXPECT_TRUE(selection().caridelSound->is_playing());
}

TEST_F(SelectionTest, BuyingNeedsTheWholePriceAndNeverLeavesANegativeBalance) {
    struct Case {
        // The balance is an integer and the price a float. Above 16777216 a float holds only even
        // integers, so 16777219 rounds to 16777220 and would seem enough; the comparison needs a
        // wider type.
        int32_t balance;
        float price;
        bool bought;
        int32_t left;
    };
    // The 499.5 rows pin the fraction: 500 buys and leaves 1, not 0, while 499 is refused, so the
    // price may not be cut to 499 before the comparison.
    const std::vector<Case> cases = {
        {2500, 2500, true, 0},
        {500, 499.5f, true, 1},
        {499, 499.5f, false, 499},
        {0, 1, false, 0},
        // As floats both read 16777220, and the buy would leave -1.
        {16777219, 16777220.0f, false, 16777219},
        {16777220, 16777220.0f, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.balance << " for " << c.price);
        store().set(GameConstant::Coin, c.balance);
        // The store outlives each pass of the loop, so a truck bought in one case must be made
        // unowned for the next.
        store().set(key(1), 0);
        open_unstarted("SelectionScene");
        engine::find_first<PlayerSelection>()->vehicleSpecs[1].PlayerPrice = c.price;
        e.step(kFrame);
        next();
        // Taken after next(), since moving forward writes a line of its own.
        const std::size_t lines = engine::console::lines().size();
        ASSERT_TRUE(press("Buy"));
        EXPECT_EQ(store().get(key(1)), c.bought ? 1 : 0);
        EXPECT_EQ(coins(), c.left);
        EXPECT_EQ(celebrating(), c.bought);
        if (c.bought) {
            EXPECT_EQ(selection().totalcoins->text(), std::to_string(c.left));
        } else {
            // A refused buy is silent and changes nothing on screen.
            EXPECT_EQ(engine::console::lines().size(), lines);
            EXPECT_TRUE(for_sale_face());
        }
    }
}

TEST_F(SelectionTest, BuyingAnOwnedTruckChangesNothing) {
    // 9000 covers the price of 2500, so an unchanged balance is due to ownership and not to lack
    // of coins.
    store().set(GameConstant::Coin, 9000);
    store().set(key(1), 1);
    open("SelectionScene");
    next();
    EXPECT_TRUE(owned_face());
    // The Buy button is hidden for an owned truck, so the handler is called directly.
    selection().BuyBtn();
    EXPECT_EQ(coins(), 9000);
    EXPECT_FALSE(celebrating());
}

TEST_F(SelectionTest, TheCelebrationRunsOnRealTimeAndGivesTheButtonsBack) {
    store().set(GameConstant::Coin, 3000);
    open("SelectionScene");
    next();
    ASSERT_TRUE(press("Buy"));
    EXPECT_TRUE(owned_face());
    EXPECT_FALSE(selection().MainCanvasBtns->active_self());
    EXPECT_TRUE(selection().Fade->active_self());
    EXPECT_FALSE(shown("Select"));
    // The steps ignore the time scale.
    e.set_time_scale(0.001);
    // At this scale 1.25 seconds of real time are 0.00125 of game time, so a step waiting on game
    // time would not have come due.
    run(1.25);
    EXPECT_FALSE(selection().Fade->active_self());
    EXPECT_FALSE(selection().MainCanvas->active_self());
    EXPECT_TRUE(selection().BuyAnim->active_self());
    run(2.5);
    EXPECT_TRUE(selection().MainCanvas->active_self());
    EXPECT_TRUE(selection().MainCanvasBtns->active_self());
    EXPECT_FALSE(selection().BuyAnim->active_self());
    EXPECT_TRUE(shown("Select"));
}

TEST_F(SelectionTest, ARewardedUnlockOwnsTheTruckShownAndCelebratesEvenWhenOwned) {
    store().set(GameConstant::Coin, 10);
    open("SelectionScene");
    selection().RewardedUnlock_Player();  // truck 0, owned already
    EXPECT_TRUE(celebrating());
    // Longer than the 3.75 seconds after which the purchase celebration is known to be over.
    run(4);
    EXPECT_FALSE(celebrating());

    next();
    ASSERT_TRUE(press("UnlockWithAd"));
    run(15);
    EXPECT_EQ(store().get(key(1)), 1);
    // Ten coins could not pay for the truck, and they are still there: the unlock is free.
    EXPECT_EQ(coins(), 10);
    EXPECT_TRUE(owned_face());
    EXPECT_EQ(AdsManager::Instance->_rewardText->text(), PlayerSelection::kUnlockMessage);
}

TEST_F(SelectionTest, TheCoinOfferPaysTwoHundred) {
    store().set(GameConstant::Coin, 5);
    open("SelectionScene");
    ASSERT_TRUE(press("GetCoins"));
    EXPECT_TRUE(selection().WatchADpanel->active_self());
    ASSERT_TRUE(press("WatchAd"));
    run(15);
    // Starting from 5 shows that the reward is added to the balance: 5 + 200 = 205.
    EXPECT_EQ(coins(), 205);
    EXPECT_EQ(selection().totalcoins->text(), "205");
    EXPECT_EQ(AdsManager::Instance->_rewardText->text(), PlayerSelection::kCoinsMessage);
    ASSERT_TRUE(press("CloseWatchAd"));
    EXPECT_FALSE(selection().WatchADpanel->active_self());
}

// The player leaves the screen while the advertisement plays: the truck shown at the request is theirs,
// and so are the coins.
TEST_F(SelectionTest, RewardsEarnedAfterTheScreenWasLeftAreStillStored) {
    store().set(GameConstant::Coin, 5);
    open("SelectionScene");
    next();
    // The request is made while truck 1 is shown, and Back follows before any frame runs, so the
    // reward arrives with the screen already left.
    selection().Show_RewardAd();
    selection().Back();
    run(15);
    EXPECT_EQ(store().get(key(1)), 1);
    EXPECT_EQ(AdsManager::Instance->_rewardText->text(), PlayerSelection::kUnlockMessage);
    run(5);

    open("SelectionScene");
    selection().ShowAD_200coins();
    selection().Back();
    run(15);
    EXPECT_EQ(coins(), 205);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SelectionTest, TheDailyCarPrizeShowsTruckOneOwned) {
    open("MainMenu");
    auto& rewards = *kits::daily_rewards::DailyRewards::instance();
    // With a single prize in the list the claim can only give the car.
    rewards.set_rewards({{"Car", 0, "reward_truck"}});
    // A fixed date keeps the claim independent of the clock of the machine running the test.
    rewards.set_date_source([] { return kits::daily_rewards::LocalDate{2024, 5, 1}; });
    ASSERT_TRUE(rewards.claim());
    open("SelectionScene");
    next();
    EXPECT_TRUE(owned_face());
    EXPECT_TRUE(shown("Select"));
}

TEST_F(SelectionTest, ChoosingStoresTheTruckLeavesThroughLoadingAndAsksForAnInterstitialASecondLater) {
    // Truck 1 stays locked, so reaching truck 2 also shows that browsing passes over trucks not
    // owned.
    store().set(key(2), 1);
    // Set to true beforehand so that the later check proves that choosing a truck clears it.
    GameConstant::isHelicopterSelected = true;
    open("SelectionScene");
    next();
    next();
    ASSERT_TRUE(press("Select"));
    EXPECT_EQ(store().get(GameConstant::SelectedTruckSelection), 2);
    EXPECT_FALSE(store().has(GameConstant::SelectedHelicopterSelection));
    EXPECT_FALSE(GameConstant::isHelicopterSelected);
    EXPECT_EQ(count_lines("2 Selected Counter"), 1);
    EXPECT_EQ(GameConstant::LoadedScene, "GamePlay");
    e.step(kFrame);
    EXPECT_EQ(e.active_scene_name(), "Loading");
    // The request has to survive the change of scene: none at 0.9 seconds, one at 1.1, both
    // counted in Loading.
    run(0.9);
    EXPECT_EQ(interstitials(), 0);
    run(0.2);
    EXPECT_EQ(interstitials(), 1);
}

TEST_F(SelectionTest, BackLeavesForTheMenuWithoutSoundOrAdvertisement) {
    open("SelectionScene");
    const int before = clicks();
    ASSERT_TRUE(press("Back"));
    EXPECT_EQ(GameConstant::LoadedScene, "MainMenu");
    e.step(kFrame);
    EXPECT_EQ(e.active_scene_name(), "Loading");
    // Twice the one-second delay used after Select, so a late advertisement request would show up
    // here.
    run(2);
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(interstitials(), 0);
}

TEST_F(SelectionTest, DelayedStepsDueAfterTheSceneIsLeftDoNothing) {
    store().set(GameConstant::Coin, 9000);
    open("SelectionScene");
    next();
    ASSERT_TRUE(press("Buy"));
    selection().Back();
    e.step(kFrame);
    // Outlasts both the celebration and the five-second idle sound that were pending when the
    // scene was left.
    run(6);
    EXPECT_EQ(e.active_scene_name(), "Loading");
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();

    // Nor do they reach the screen of a later visit.
    open("SelectionScene");
    // Truck 1 was bought in the first visit, so this one moves on to truck 2 to find a Buy button.
    next();
    next();
    ASSERT_TRUE(press("Buy"));
    open("SelectionScene");
    // Sampling every half second for 4 seconds covers the whole celebration and catches a state
    // that would appear only briefly.
    for (int i = 0; i < 8; ++i) {
        run(0.5);
        EXPECT_TRUE(selection().MainCanvasBtns->active_self());
        EXPECT_FALSE(selection().BuyAnim->active_self());
    }
}

TEST_F(SelectionTest, TheHelicopterScreenUsesItsOwnKeysAndStillStoresTheTruckChoice) {
    store().set(GameConstant::UnlockedHelicopterSelection + "1", 1);
    open_unstarted("SelectionScene");
    // Has to be set before the first step, which already writes the unlock key of index 0 under
    // the prefix this flag selects.
    engine::find_first<PlayerSelection>()->isHelicopter = true;
    e.step(kFrame);
    EXPECT_EQ(store().get(GameConstant::UnlockedHelicopterSelection + "0"), 1);
    EXPECT_FALSE(store().has(key(0)));
    next();
    EXPECT_TRUE(owned_face());
    selection().SelectedBtn();
    EXPECT_EQ(store().get(GameConstant::SelectedTruckSelection), 1);
    EXPECT_FALSE(store().has(GameConstant::SelectedHelicopterSelection));
}

TEST_F(SelectionTest, EachVisitOpensAtTruckZeroWithANewStrategy) {
    open("SelectionScene");
    next();
    ASSERT_EQ(shown_index(), 1);
    open("SelectionScene");
    EXPECT_EQ(shown_index(), 0);
    // The static instance must follow the component of the new scene and not keep pointing at the
    // one destroyed with the old.
    EXPECT_EQ(&PlayerSelection::instance.checked(), engine::find_first<PlayerSelection>());
}

TEST_F(SelectionTest, TheBaseOperationsOnlyWriteTheirLines) {
    P_Selection base;
    base.CheckStatus();
    base.BuyPlayer();
    base.NextPlayer();
    // The two texts differ only in the case of one letter and are counted as separate lines.
    EXPECT_EQ(count_lines("Parentcall"), 1);
    EXPECT_EQ(count_lines("ParentCall"), 1);
}

}  // namespace
