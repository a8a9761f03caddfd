// The main menu "MainMenu": the coin balance, the way from the main panel through the mode and level choice
// to the vehicle selection, the two rewarded offers (the next level, 200 coins), settings, the exit
// confirmation, links, the daily rewards and their prize hook.
//
// Every public operation is bound by name to a button, slider or toggle of the scene; the menu's own code
// calls only CheckCoins, AddCoins and CheckUnlockLevels inside other steps. Progress and coins are the
// persistent keys, read when needed; the menu keeps nothing across visits, and `instance` passes to each
// new menu's controller when it starts.
//
// Owns nothing: its scene references are MainMenuModel's. The audio service is skipped when absent; the
// advertising facade is used without a test (it exists from the splash on), so without it a handler ends
// at that call with one error line. Must not: call the analytics hooks (the scene attaches them), store
// the settings, or leave the menu by any way but the loading scene.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/ui/ui.h"
#include "game/frontend/main_menu_model.h"

class MainMenuController : public MainMenuModel {
    ENGINE_METHODS(MainMenuController, MainMenuModel)
  public:
    // The live controller of the current menu scene; absent outside the menu.
    static inline engine::Ref<MainMenuController> instance;

    // Messages of the two rewarded offers, shown by the facade's popup once the reward is earned.
    static constexpr const char* kUnlockLevelMessage = "Successfully Unlock New Level";
    static constexpr const char* kCoinsMessage = "You Succesfully get your reward";
    // Coins paid by the rewarded coin offer.
    static constexpr int kRewardedCoins = 200;

    // Takes `instance` when none is live, starts the menu music, adds the test coins when the switch is
    // on, shows the balance and the anchored banner. The panels stay as authored.
    void on_start() override;

    // --- The way to the vehicle selection ------------------------------------------------------------------
    // Fake load on, medium rectangle on and anchored banner off, main panel off, click, then
    // InterstitialAdsDelay.
    void Play_Btn();
    // Stores "SelectedMode" := index; 0 loads the Mission Mode counter, 1 the Building Mode one, any other
    // index keeps the counter; sets the level buttons; click; mode panel off, fake load on; then
    // "InterstitialsAdsDelay" started by name.
    void ChosseMode(int index);
    // Click, "CurrentLevel" := levelno, "Current Level<levelno>", click again, then "SelectionScene"
    // through the loading scene.
    void ChosseLevel(int levelno);

    // --- Rewarded offers -----------------------------------------------------------------------------------
    // Each pays into the store even when the menu is gone by the time the reward is earned.
    void Showrewarded_NextLevel();
    void showRewarded2XA();
    // The unlock's reward: the chosen mode's counter + 1 (held at the largest storable value), reloaded,
    // and the level buttons set. A "SelectedMode" other than 0 or 1 only sets the buttons.
    void Rewarded_UnlockLevel();

    // --- Coins ---------------------------------------------------------------------------------------------
    // "totalcoins" += coins (kept in 0..2147483647), then the balance is shown.
    void AddCoins(int coins);
    // The console line "<balance>Current Coins", then the balance is shown.
    void CheckCoins();

    // --- Panels --------------------------------------------------------------------------------------------
    void PlusAd_Btn();         // main panel off, watch-ad panel on
    void PlusAdPanel_Cross();  // watch-ad panel off, main panel on
    void Settings_Btn();       // settings on, main panel off, click
    void Exit_Btn();           // main panel off, exit panel on
    void Exit_No();            // main panel on, exit panel off
    void Exit_Yes();           // quits the application

    // --- Settings (no click sound; nothing is stored) ------------------------------------------------------
    // The slider's value becomes the effects, respectively music, volume of the audio service.
    void SoundSlider(engine::Slider& slider);
    void MusicSlider(engine::Slider& slider);
    // "MUSIC" or "Sound" (exact): volume 1 or 0 and the matching face shown; Sound also resumes or pauses
    // the process-wide audio listener. Any other name does nothing.
    void OnBtn(const std::string& name);
    void OffBtn(const std::string& name);
    // 0 steering wheel, 1 touch buttons, 2 tilt; any other index changes nothing. Click in every case.
    void SetController(int index);

    // --- Links and the rest --------------------------------------------------------------------------------
    // Opens the address through the engine's safe link opening (a refused address: one error line).
    void OpenLink(const std::string& name);
    void PrivacyPolicy_Btn();  // click only; OpenLink opens the page
    void MoreGames_Btn();      // click only
    // Switches on the daily-rewards window, then click.
    void DailyReward_Btn();
    void Button_ClickSound();

    // The daily-rewards kit's claim hook, `day` 1-based: reward panel on, the day's picture and text
    // ("100 Coins!" or "Car!"), then "Coins" pays into the balance (one error-level console line with the
    // new balance; the live menu's coin text is refreshed), "Driver" owns character 1, "Car" owns truck 1.
    static void OnClaimPrize(int day);

  private:
    // Sets the level buttons and markers from `unlockedlevels`.
    void CheckUnlockLevels();
    // Reloads `unlockedlevels` from the chosen mode's stored counter (modes 0 and 1), then
    // CheckUnlockLevels.
    void show_unlocked_levels();
    // The coin offer's reward: AddCoins with kRewardedCoins.
    void ExtraCoins();
    // Game time: 2 s, fake load off, medium rectangle off, anchored banner on, mode panel on.
    engine::Sequence InterstitialAdsDelay();
    // Game time: 2 s, interstitial, 1 s, fake load off, level panel on.
    engine::Sequence InterstitialsAdsDelay();
};
