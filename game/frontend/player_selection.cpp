/*
 * Turns the selection screen's button presses into calls on a strategy object, which does the
 * browsing, buying and choosing. Starting the screen publishes the component, builds the strategy
 * and lets it set itself up; until the strategy exists the vehicle handlers throw. Coins and
 * ownership live in the key-value store, so the balance text is read back from there after the
 * coin rewards. Each rewarded advertisement splits its reward into a part that is only stored and
 * a part that needs the screen.
 */
#include "game/frontend/player_selection.h"

#include "engine/core/engine.h"
#include "engine/ui/format.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/sound_manager.h"
#include "game/frontend/car_selection.h"
#include "game/frontend/loading_scene.h"

ENGINE_METHOD_TABLE(PlayerSelection) {
    t.method("RightBtn", &PlayerSelection::RightBtn);
    t.method("LeftBtn", &PlayerSelection::LeftBtn);
    t.method("SelectedBtn", &PlayerSelection::SelectedBtn);
    t.method("BuyBtn", &PlayerSelection::BuyBtn);
    t.method("RewardedUnlock_Player", &PlayerSelection::RewardedUnlock_Player);
    t.method("Show_RewardAd", &PlayerSelection::Show_RewardAd);
    t.method("ShowAD_200coins", &PlayerSelection::ShowAD_200coins);
    t.method("PlusAd_Btn", &PlayerSelection::PlusAd_Btn);
    t.method("PlusAdPanel_Cross", &PlayerSelection::PlusAdPanel_Cross);
    t.method("Back", &PlayerSelection::Back);
    t.method("Button_ClickSound", &PlayerSelection::Button_ClickSound);
    t.method("Get200Coins", &PlayerSelection::Get200Coins);
}

void PlayerSelection::on_start() {
    // Set before FirstTimeEnable, because the strategy reads the scene's widgets through
    // `instance`; one that is already live is kept.
    if (!instance) instance = engine::Ref<PlayerSelection>(this);
    playerselection = std::make_unique<CarSelection>();
    if (SoundManager::instance) SoundManager::instance->SelectionSceneSound();
    totalcoins->set_text(engine::to_decimal(engine::store().get(GameConstant::Coin, 0)));
    playerselection->FirstTimeEnable();
    AdsManager::Instance->ShowAdaptiveBanner();
}

void PlayerSelection::RightBtn() {
    strategy().NextPlayer();
}

void PlayerSelection::LeftBtn() {
    strategy().PreviousPlayer();
}

void PlayerSelection::SelectedBtn() {
    strategy().SelectedPlayer();
}

void PlayerSelection::BuyBtn() {
    strategy().BuyPlayer();
}

void PlayerSelection::RewardedUnlock_Player() {
    strategy().UnlockRewardPlayer();
}

// Both rewards are stored even when the player left the screen while the advertisement played; the
// screen's own widgets (the celebration, the balance) follow only while it is there.
void PlayerSelection::Show_RewardAd() {
    // The vehicle shown when the player asks is the one the reward unlocks.
    const auto* shown = dynamic_cast<const PlayerSelection*>(&strategy());
    // Built now and captured by value, so the storing step neither needs the component nor follows
    // later browsing: with counter 3 and isHelicopter false it sets "U_CarSelection3" to 1. A
    // strategy that is not a PlayerSelection offers no counter, and index 0 is used.
    const std::string key = ownership_key(shown ? shown->counter : 0);
    AdsManager::Instance->ShowRewardedAds(
        RewardAction::paying(
            engine::Ref<engine::Component>(this), [key] { engine::store().set(key, 1); },
            [this] { RewardedUnlock_Player(); }),
        kUnlockMessage);
}

void PlayerSelection::ShowAD_200coins() {
    AdsManager::Instance->ShowRewardedAds(
        RewardAction::paying(
            engine::Ref<engine::Component>(this), [] { store_coins(kRewardedCoins); },
            [this] { show_balance(); }),
        kCoinsMessage);
}

void PlayerSelection::Get200Coins() {
    // Stored first, since show_balance reads the number back from the store.
    store_coins(kRewardedCoins);
    show_balance();
}

void PlayerSelection::store_coins(int coins) {
    engine::KeyValueStore& store = engine::store();
    // A missing balance counts as 0, and the sum stops at the top of the range: 150 becomes 350,
    // while 2147483600 becomes 2147483647 instead of wrapping.
    store.set(GameConstant::Coin, clamped_coin_sum(store.get(GameConstant::Coin, 0), coins));
}

void PlayerSelection::show_balance() {
    totalcoins->set_text(engine::to_decimal(engine::store().get(GameConstant::Coin, 0)));
}

void PlayerSelection::PlusAd_Btn() {
    WatchADpanel->set_active(true);
}

void PlayerSelection::PlusAdPanel_Cross() {
    WatchADpanel->set_active(false);
}

void PlayerSelection::Back() {
    change_scene("MainMenu");
}

void PlayerSelection::Button_ClickSound() {
    if (SoundManager::instance) SoundManager::instance->Button_ClickSound();
}

P_Selection& PlayerSelection::strategy() {
    // A press can come between the scene's load and its first frame, before start made the strategy.
    if (!playerselection) throw engine::MissingReference("PlayerSelection: the screen has not started yet");
    return *playerselection;
}

// The index follows the prefix in decimal with no separator, so changing either prefix would lose
// sight of ownership already stored.
std::string PlayerSelection::ownership_key(int32_t index) const {
    return (isHelicopter ? GameConstant::UnlockedHelicopterSelection : GameConstant::UnlockedCarSelection) +
           engine::to_decimal(index);
}
