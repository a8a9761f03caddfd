// The vehicle selection "SelectionScene": browse the trucks standing in the garage, buy one with coins or
// unlock it by a rewarded advertisement, earn 200 coins, go back to the menu, or choose an owned one and so
// start the level chosen in the menu.
//
// PlayerSelection is the scene component; its handlers are bound by name to the scene's buttons and every
// one that acts on the vehicles goes through the strategy object `playerselection`, a CarSelection made
// afresh on each visit (so the screen always opens at vehicle 0). The choice is stored under
// "S_TruckSelection"; ownership keys are "U_CarSelection" + index, or "U_HelicopterSelection" + index when
// `isHelicopter` is set.
//
// Owns the strategy object; the scene references are P_Selection's. The audio service is skipped when
// absent; the advertising facade is used without a test. Must not: play the click sound from any handler
// but Button_ClickSound, write "S_HelicopterSelection", or leave by any way but the loading scene.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/handle.h"
#include "game/frontend/p_selection.h"

class PlayerSelection : public P_Selection {
    ENGINE_METHODS(PlayerSelection, P_Selection)
  public:
    // Messages of the two rewarded offers, shown by the facade's popup once the reward is earned.
    static constexpr const char* kUnlockMessage = "Succesfully Unlock New truck";
    static constexpr const char* kCoinsMessage = "Successfully Get 200 Coins";
    // Coins paid by the rewarded coin offer.
    static constexpr int kRewardedCoins = 200;

    // The live selection component of the current scene; absent outside the selection screen.
    static inline engine::Ref<PlayerSelection> instance;

    // Scene data: the screen works on the helicopter ownership keys.
    bool isHelicopter = false;
    // The strategy object, made at start. Held by pointer so the screen logic can be swapped for another
    // P_Selection; nothing but this component owns it.
    std::unique_ptr<P_Selection> playerselection;
    // On the strategy object: the 0-based index of the vehicle shown. Unused on the scene component.
    int32_t counter = 0;

    // Takes `instance` when none is live, makes the strategy object, selection music, the balance, the
    // strategy's FirstTimeEnable, the anchored banner.
    void on_start() override;

    // --- Bound handlers ------------------------------------------------------------------------------------
    void RightBtn();               // strategy NextPlayer
    void LeftBtn();                // strategy PreviousPlayer
    void SelectedBtn();            // strategy SelectedPlayer
    void BuyBtn();                 // strategy BuyPlayer
    void RewardedUnlock_Player();  // strategy UnlockRewardPlayer; the reward of Show_RewardAd
    // Rewarded advertisement paying RewardedUnlock_Player, message kUnlockMessage; the vehicle shown at the
    // request is stored as owned even when the screen is gone by the time the reward is earned.
    void Show_RewardAd();
    // Rewarded advertisement paying Get200Coins, message kCoinsMessage; the coins are stored whatever
    // became of the screen.
    void ShowAD_200coins();
    void PlusAd_Btn();         // watch-ad panel on
    void PlusAdPanel_Cross();  // watch-ad panel off
    // "MainMenu" through the loading scene; no sound, no advertisement.
    void Back();
    void Button_ClickSound();

    // The ownership key of vehicle `index` on this screen: "U_CarSelection<index>" or
    // "U_HelicopterSelection<index>".
    std::string ownership_key(int32_t index) const;

  private:
    // The strategy object; throws MissingReference before start has made it.
    P_Selection& strategy();
    // "totalcoins" += 200 (kept in 0..2147483647), and the balance shown.
    void Get200Coins();
    // The two halves of Get200Coins: the stored balance (needs no screen), and its text.
    static void store_coins(int coins);
    void show_balance();
};
