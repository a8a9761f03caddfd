// The in-level button operations of GameplayController, bound by name in the gameplay scene.
#include <limits>
#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/ui/format.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/settings_switches.h"
#include "game/core/sound_manager.h"
#include "game/frontend/loading_scene.h"
#include "kits/tween/tween.h"

namespace {

const std::string kRewardMessage = "You Succesfully double your reward";

void click() {
    if (SoundManager::instance) SoundManager::instance->Button_ClickSound();
}

}  // namespace

void GameplayController::Pause_Btn() {
    click();
    // 0.001, not 0: game-time waits and the countdown keep crawling while paused.
    LevelPaused(true, 0.001);
    AdsManager::Instance->ShowInterstitalAds();
}

void GameplayController::Resume_BTN() {
    click();
    LevelPaused(false, 1.0);
}

void GameplayController::Next_BTN() {
    // Past the last level (or from a stored level that does not exist) there is nothing to go on to, and a
    // stored level without a level object would open a scene with nothing to play: home instead.
    if (currentlevelNo >= std::numeric_limits<int>::max() || !has_level(modeNo, currentlevelNo + 1)) {
        Home_BTN();
        return;
    }
    click();
    engine::Time::set_scale(1);
    ++currentlevelNo;
    engine::store().set(GameConstant::CurrentLevel, currentlevelNo);
    GameConstant::isHelicopterSelected = false;
    engine::console::info(engine::to_decimal(currentlevelNo) + " current Level ");
    GameConstant::LoadedScene = "Gameplay";
    AdsManager::Instance->HideAdaptiveBanner();
    AdsManager::Instance->HideBanner();
    engine::load_scene("Loading");
}

void GameplayController::RewardedAd_NextLvl() {
    Next_BTN();
}

void GameplayController::Restart_BTN() {
    click();
    AdsManager::Instance->HideAdaptiveBanner();
    AdsManager::Instance->HideBanner();
    engine::Time::set_scale(1);
    change_scene("Gameplay");
}

void GameplayController::Home_BTN() {
    click();
    // Owned by the tween service, not this scene, so it fires a real second later in the loading scene.
    kits::tween::delayed_call(
        1.0, [] { AdsManager::Instance->ShowInterstitalAds(); }, /*real_time=*/true);
    GameConstant::isHelicopterSelected = false;
    engine::Time::set_scale(1);
    AdsManager::Instance->HideAdaptiveBanner();
    AdsManager::Instance->HideBanner();
    change_scene("MainMenu");
}

void GameplayController::Radio_BTN() {
    if (SoundManager::instance) SoundManager::instance->ChangeGameplaySound();
}

void GameplayController::Sound_slider(engine::Slider& slider) {
    if (SoundManager::instance) SoundManager::instance->soundaudio_vol = slider.value();
}

void GameplayController::Music_slider(engine::Slider& slider) {
    if (SoundManager::instance) SoundManager::instance->musicaudio_vol = slider.value();
}

void GameplayController::OnBtn(const std::string& name) {
    apply_audio_switch(name, true, {musicBtnOn, musicBtnOff, soundBtnOn, soundBtnOff});
}

void GameplayController::OffBtn(const std::string& name) {
    apply_audio_switch(name, false, {musicBtnOn, musicBtnOff, soundBtnOn, soundBtnOff});
}

void GameplayController::SetController(int scheme) {
    set_truck_control_scheme(scheme);
}

void GameplayController::showRewardedCoin() {
    // The coins are the player's even when the level was left while the advertisement played; only the
    // balance text goes with the scene.
    AdsManager::Instance->ShowRewardedAds(
        RewardAction::paying(
            engine::Ref<engine::Component>(this), [] { store_coins(200); }, [this] { show_balance(); }),
        kRewardMessage);
}

void GameplayController::showRewarded2XA() {
    AdsManager::Instance->ShowRewardedAds(RewardAction::paying(
                                              engine::Ref<engine::Component>(this), [] { store_coins(1000); },
                                              [this] {
                                                  show_balance();
                                                  lvlrewardedcoins->set_text("2000");
                                              }),
                                          kRewardMessage);
}

void GameplayController::Rewarded_1KCoins() {
    add_coins(200);
}

void GameplayController::RewardedAd_2X() {
    add_coins(1000);
    lvlrewardedcoins->set_text("2000");
}
