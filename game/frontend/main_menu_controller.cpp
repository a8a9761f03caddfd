/*
 * Runs the main menu: handlers bound by name to the scene's widgets switch panels, write choices
 * and coins to the key-value store and leave through the loading scene. The store holds the
 * lasting values; unlockedlevels is a working copy, loaded from the chosen mode's counter before
 * CheckUnlockLevels turns it into button states. Two timed sequences keep a dummy loading panel up
 * between panels while advertisements are requested. Rewarded offers are split into a store part,
 * which needs no menu, and a display part, which does.
 */
#include "game/frontend/main_menu_controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/platform/app.h"
#include "engine/ui/format.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/settings_switches.h"
#include "game/core/sound_manager.h"
#include "game/frontend/loading_scene.h"
#include "kits/daily_rewards/daily_rewards.h"

namespace {

void click() {
    if (SoundManager::instance) SoundManager::instance->Button_ClickSound();
}

int32_t stored_balance() {
    return engine::store().get(GameConstant::Coin, 0);
}

// The stored part of the rewarded unlock: the chosen mode's counter + 1, held at the largest storable
// value. A mode other than 0 or 1 has no counter.
void store_unlocked_level() {
    const int32_t mode = engine::store().get(GameConstant::SelectedMode, 0);
    if (mode != 0 && mode != 1) return;
    const std::string& key = mode == 0 ? GameConstant::UnlockedLevels : GameConstant::UnlockedbuildingLevels;
    // The sum is made in 64 bits because 2147483647 + 1 would overflow int32_t; the minimum then
    // brings 2147483648 back to 2147483647.
    engine::store().set(key, static_cast<int32_t>(std::min<int64_t>(int64_t{engine::store().get(key, 0)} + 1,
                                                                    std::numeric_limits<int32_t>::max())));
}

// A free function, so a reward can be paid when no controller is left; showing the new balance is
// up to the caller.
void store_coins(int coins) {
    engine::store().set(GameConstant::Coin, clamped_coin_sum(stored_balance(), coins));
}

// Wrapping the kit's instance in a Ref lets checked() end the caller with an exception when no
// daily-rewards object is live, instead of handing out a null reference.
kits::daily_rewards::DailyRewards& daily_rewards() {
    return engine::Ref<kits::daily_rewards::DailyRewards>(kits::daily_rewards::DailyRewards::instance())
        .checked();
}

}  // namespace

ENGINE_METHOD_TABLE(MainMenuController) {
    t.method("Play_Btn", &MainMenuController::Play_Btn);
    t.method("ChosseMode", &MainMenuController::ChosseMode);
    t.method("ChosseLevel", &MainMenuController::ChosseLevel);
    t.method("Showrewarded_NextLevel", &MainMenuController::Showrewarded_NextLevel);
    t.method("showRewarded2XA", &MainMenuController::showRewarded2XA);
    t.method("Rewarded_UnlockLevel", &MainMenuController::Rewarded_UnlockLevel);
    t.method("AddCoins", &MainMenuController::AddCoins);
    t.method("CheckCoins", &MainMenuController::CheckCoins);
    t.method("PlusAd_Btn", &MainMenuController::PlusAd_Btn);
    t.method("PlusAdPanel_Cross", &MainMenuController::PlusAdPanel_Cross);
    t.method("Settings_Btn", &MainMenuController::Settings_Btn);
    t.method("SoundSlider", &MainMenuController::SoundSlider);
    t.method("MusicSlider", &MainMenuController::MusicSlider);
    t.method("OnBtn", &MainMenuController::OnBtn);
    t.method("OffBtn", &MainMenuController::OffBtn);
    t.method("SetController", &MainMenuController::SetController);
    t.method("Exit_Btn", &MainMenuController::Exit_Btn);
    t.method("Exit_No", &MainMenuController::Exit_No);
    t.method("Exit_Yes", &MainMenuController::Exit_Yes);
    t.method("OpenLink", &MainMenuController::OpenLink);
    t.method("PrivacyPolicy_Btn", &MainMenuController::PrivacyPolicy_Btn);
    t.method("MoreGames_Btn", &MainMenuController::MoreGames_Btn);
    t.method("DailyReward_Btn", &MainMenuController::DailyReward_Btn);
    t.method("Button_ClickSound", &MainMenuController::Button_ClickSound);
    t.method("ExtraCoins", &MainMenuController::ExtraCoins);
    t.sequence("InterstitialAdsDelay", &MainMenuController::InterstitialAdsDelay);
    // ChosseMode starts this sequence by its string, so both spellings must stay equal;
    // InterstitialAdsDelay, one letter shorter, is a different sequence.
    t.sequence("InterstitialsAdsDelay", &MainMenuController::InterstitialsAdsDelay);
}

void MainMenuController::on_start() {
    if (!instance) instance = engine::Ref<MainMenuController>(this);
    // Every visit brings its own music back, whatever the last scene left playing.
    if (SoundManager::instance) SoundManager::instance->Main_MenuMusic();
    // The test coins are stored again on each start of the menu, not once. CheckCoins comes after
    // them so that its console line has the raised balance.
    if (ISTestCoins) AddCoins(testcoins_added);
    CheckCoins();
    AdsManager::Instance->ShowAdaptiveBanner();
}

// --- The way to the vehicle selection
// ------------------------------------------------------------------------

void MainMenuController::Play_Btn() {
    dummyLoadingPanel->set_active(true);
    // One banner replaces the other for the length of the dummy load; InterstitialAdsDelay swaps
    // them back.
    AdsManager::Instance->ShowBanner();
    AdsManager::Instance->HideAdaptiveBanner();
    MainMenuPanel->set_active(false);
    click();
    start_sequence(InterstitialAdsDelay());
}

engine::Sequence MainMenuController::InterstitialAdsDelay() {
    // No interstitial is requested in this sequence: the wait gives the banner put up by Play_Btn
    // its two seconds on screen.
    co_await engine::wait_seconds(2);
    dummyLoadingPanel->set_active(false);
    AdsManager::Instance->HideBanner();
    AdsManager::Instance->ShowAdaptiveBanner();
    ModeSelectionPanel->set_active(true);
}

void MainMenuController::ChosseMode(int index) {
    engine::store().set(GameConstant::SelectedMode, index);
    if (index == 1) {
        unlockedlevels = engine::store().get(GameConstant::UnlockedbuildingLevels, 0);
    } else if (index == 0) {
        unlockedlevels = engine::store().get(GameConstant::UnlockedLevels, 0);
    }
    // The buttons are set now, three seconds before the sequence turns the level panel on, so the
    // panel appears in its final state.
    CheckUnlockLevels();
    click();
    ModeSelectionPanel->set_active(false);
    dummyLoadingPanel->set_active(true);
    start_sequence("InterstitialsAdsDelay");
}

engine::Sequence MainMenuController::InterstitialsAdsDelay() {
    co_await engine::wait_seconds(2);
    // Requested while the dummy panel is still up. Nothing here depends on whether an
    // advertisement appears: the level panel follows after one more second of game time.
    AdsManager::Instance->ShowInterstitalAds();
    co_await engine::wait_seconds(1);
    dummyLoadingPanel->set_active(false);
    LevelSelectionPanel->set_active(true);
}

// unlockedlevels is the index of the highest open level, so 0 opens just the first. With 5 levels
// and a counter of 2, levels 0 to 2 can be pressed, the current marker sits on level 2 and the
// skip button on level 3. A counter of 4 opens all five, keeps the marker on level 4 and hides the
// skip button; 5 or more hides both.
void MainMenuController::CheckUnlockLevels() {
    const int n = Levels.size();
    const int32_t u = unlockedlevels;
    // A negative counter leaves buttons and markers as they were.
    if (u < 0) return;
    // This test also keeps Levels[u] below within range. With no levels at all, a counter of 0
    // ends here too and unlockedlevels becomes -1.
    if (u >= n) {
        // Every level is open: the counter reads as the last level while the stored key keeps its value.
        unlockedlevels = n - 1;
        for (auto& level : Levels) level->set_interactable(true);
        Btn_CurrentLevelActive->object().set_active(false);
        Btn_RewardedSkipLevel->object().set_active(false);
        return;
    }
    // The levels above the counter are locked again and the markers brought back: a second mode choice in
    // the same visit must not keep the first mode's open levels.
    for (int i = 0; i < n; ++i) Levels[i]->set_interactable(i <= u);
    Btn_CurrentLevelActive->object().set_active(true);
    Btn_CurrentLevelActive->set_screen_position(engine::ui::rect_of(Levels[u]->object()).screen_position());
    if (u < n - 1) {
        Btn_RewardedSkipLevel->object().set_active(true);
        Btn_RewardedSkipLevel->set_screen_position(
            engine::ui::rect_of(Levels[u + 1]->object()).screen_position());
    } else {
        Btn_RewardedSkipLevel->object().set_active(false);
    }
}

void MainMenuController::ChosseLevel(int levelno) {
    click();
    // The choice reaches the next scene through the store, since change_scene passes on nothing
    // but a scene name.
    engine::store().set(GameConstant::CurrentLevel, levelno);
    engine::console::info("Current Level" + engine::to_decimal(levelno));
    click();
    change_scene("SelectionScene");
}

// --- Rewarded offers ---------------------------------------------------------------------------------------

// The rewards are stored even when the player left the menu while the advertisement played; the menu's
// own widgets are updated only while it is there.
void MainMenuController::Showrewarded_NextLevel() {
    // The storing function captures nothing and can run after the menu is gone; the callable that
    // captures `this` relies on the Ref in front of it to be skipped then.
    AdsManager::Instance->ShowRewardedAds(
        RewardAction::paying(engine::Ref<engine::Component>(this), store_unlocked_level,
                             [this] { show_unlocked_levels(); }),
        kUnlockLevelMessage);
}

void MainMenuController::showRewarded2XA() {
    // The payout uses store_coins, not AddCoins, because AddCoins also writes to a text of the
    // menu.
    AdsManager::Instance->ShowRewardedAds(
        RewardAction::paying(
            engine::Ref<engine::Component>(this), [] { store_coins(kRewardedCoins); },
            [this] { totalcoinstext->set_text(engine::to_decimal(stored_balance())); }),
        kCoinsMessage);
}

void MainMenuController::Rewarded_UnlockLevel() {
    // The store must be raised first, because show_unlocked_levels reads the counter back from it.
    store_unlocked_level();
    show_unlocked_levels();
}

void MainMenuController::show_unlocked_levels() {
    const int32_t mode = engine::store().get(GameConstant::SelectedMode, 0);
    // Read from the store rather than counted up in the field, which CheckUnlockLevels may have
    // lowered: with 5 levels and a stored 7, the field holds 4.
    if (mode == 0 || mode == 1)
        unlockedlevels = engine::store().get(
            mode == 0 ? GameConstant::UnlockedLevels : GameConstant::UnlockedbuildingLevels, 0);
    CheckUnlockLevels();
}

void MainMenuController::ExtraCoins() {
    AddCoins(kRewardedCoins);
}

// --- Coins -------------------------------------------------------------------------------------------------

void MainMenuController::AddCoins(int coins) {
    store_coins(coins);
    // Read back after storing so that the text shows the limited value: 2147483600 plus 200 is
    // shown as 2147483647.
    totalcoinstext->set_text(engine::to_decimal(stored_balance()));
}

void MainMenuController::CheckCoins() {
    engine::console::info(engine::to_decimal(stored_balance()) + "Current Coins");
    totalcoinstext->set_text(engine::to_decimal(stored_balance()));
}

// --- Panels ------------------------------------------------------------------------------------------------

void MainMenuController::PlusAd_Btn() {
    MainMenuPanel->set_active(false);
    WatchAdPanel->set_active(true);
}

void MainMenuController::PlusAdPanel_Cross() {
    WatchAdPanel->set_active(false);
    MainMenuPanel->set_active(true);
}

void MainMenuController::Settings_Btn() {
    SettingPanel->set_active(true);
    MainMenuPanel->set_active(false);
    click();
}

void MainMenuController::Exit_Btn() {
    MainMenuPanel->set_active(false);
    ExitPanel->set_active(true);
}

void MainMenuController::Exit_No() {
    MainMenuPanel->set_active(true);
    ExitPanel->set_active(false);
}

void MainMenuController::Exit_Yes() {
    engine::application().quit();
}

// --- Settings ----------------------------------------------------------------------------------------------

void MainMenuController::SoundSlider(engine::Slider& slider) {
    if (SoundManager::instance) SoundManager::instance->soundaudio_vol = slider.value();
}

void MainMenuController::MusicSlider(engine::Slider& slider) {
    if (SoundManager::instance) SoundManager::instance->musicaudio_vol = slider.value();
}

void MainMenuController::OnBtn(const std::string& name) {
    // The four faces are passed by position, so their order must stay as it is here and in OffBtn.
    apply_audio_switch(name, true, {musicBtnOn, musicBtnOff, soundBtnOn, soundBtnOff});
}

void MainMenuController::OffBtn(const std::string& name) {
    apply_audio_switch(name, false, {musicBtnOn, musicBtnOff, soundBtnOn, soundBtnOff});
}

void MainMenuController::SetController(int index) {
    set_truck_control_scheme(index);
    click();
}

// --- Links and the rest ------------------------------------------------------------------------------------

void MainMenuController::OpenLink(const std::string& name) {
    engine::application().open_url(name);
}

void MainMenuController::PrivacyPolicy_Btn() {
    click();
}

void MainMenuController::MoreGames_Btn() {
    click();
}

void MainMenuController::DailyReward_Btn() {
    // Comes before the click: with no daily-rewards object live, the exception ends the handler
    // here and no click is heard.
    daily_rewards().open_window();
    click();
}

void MainMenuController::Button_ClickSound() {
    click();
}

// Static, so it works from the kit's window and the store alone; only the menu's coin text needs a
// live controller.
void MainMenuController::OnClaimPrize(int day) {
    using kits::daily_rewards::Reward;
    kits::daily_rewards::DailyRewards& rewards = daily_rewards();
    const kits::daily_rewards::Window& window = rewards.window();
    window.reward_panel->set_active(true);
    // Day 1 reads element 0. Widening before the subtraction keeps even the smallest int from
    // overflowing.
    const Reward& r = rewards.rewards()[int64_t{day} - 1];
    window.reward_image->set_sprite(r.sprite);
    window.reward_text->set_text(r.amount >= 1 ? engine::format("{0} {1}!", {r.amount, r.unit})
                                               : engine::format("{0}!", {r.unit}));
    engine::KeyValueStore& store = engine::store();
    // The unit's text chooses what is granted and must match exactly, case included; any other
    // unit shows the panel but stores nothing.
    if (r.unit == "Coins") {
        store.set(GameConstant::Coin, clamped_coin_sum(stored_balance(), r.amount));
        engine::console::error(engine::to_decimal(stored_balance()));
        if (instance) instance->totalcoinstext->set_text(engine::to_decimal(stored_balance()));
    } else if (r.unit == "Driver") {
        // The amount plays no part for a driver or a car: the flag is set to 1, so claiming the
        // same prize twice leaves the same state.
        store.set(GameConstant::UnlockedCharacterSelection + "1", 1);
    } else if (r.unit == "Car") {
        store.set(GameConstant::UnlockedCarSelection + "1", 1);
    }
}
