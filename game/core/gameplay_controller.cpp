#include "game/core/gameplay_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/platform/assets.h"
#include "engine/platform/input.h"
#include "engine/ui/format.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/player_behaviour_status.h"
#include "game/core/sound_manager.h"

namespace {

constexpr int64_t kMaxCoins = std::numeric_limits<int32_t>::max();

// Stored indices may be anything up to the store's maximum, so the +1 of an unlock or a level number is
// done wide and held at the largest storable value.
int32_t next_index(int32_t value) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{value} + 1, kMaxCoins));
}

void raise_unlock(const std::string& key, int level) {
    engine::KeyValueStore& store = engine::store();
    const int32_t unlocked = store.get(key, 0);
    if (level >= unlocked) store.set(key, next_index(unlocked));
}

}  // namespace

int32_t clamped_coin_sum(int64_t balance, int64_t coins) {
    // Both come from 32-bit values, so the 64-bit sum itself cannot overflow.
    return static_cast<int32_t>(std::clamp<int64_t>(balance + coins, 0, kMaxCoins));
}

ENGINE_METHOD_TABLE(GameplayController) {
    t.method("_LevelCompleted", &GameplayController::_LevelCompleted);
    t.method("LevelFailed", &GameplayController::LevelFailed);
    t.method("UpdateWinTexts", &GameplayController::UpdateWinTexts);
    t.method("faddingPanelActive", &GameplayController::faddingPanelActive);
    t.method("SetMode", &GameplayController::SetMode);
    t.sequence("LevelCompletionHandler", &GameplayController::LevelCompletionHandler);
    t.method("Pause_Btn", &GameplayController::Pause_Btn);
    t.method("Resume_BTN", &GameplayController::Resume_BTN);
    t.method("Next_BTN", &GameplayController::Next_BTN);
    t.method("RewardedAd_NextLvl", &GameplayController::RewardedAd_NextLvl);
    t.method("Restart_BTN", &GameplayController::Restart_BTN);
    t.method("Home_BTN", &GameplayController::Home_BTN);
    t.method("Radio_BTN", &GameplayController::Radio_BTN);
    t.method("Sound_slider", &GameplayController::Sound_slider);
    t.method("Music_slider", &GameplayController::Music_slider);
    t.method("OnBtn", &GameplayController::OnBtn);
    t.method("OffBtn", &GameplayController::OffBtn);
    t.method("SetController", &GameplayController::SetController);
    t.method("showRewardedCoin", &GameplayController::showRewardedCoin);
    t.method("showRewarded2XA", &GameplayController::showRewarded2XA);
    t.method("Rewarded_1KCoins", &GameplayController::Rewarded_1KCoins);
    t.method("RewardedAd_2X", &GameplayController::RewardedAd_2X);
}

void GameplayController::on_start() {
    instance = engine::Ref<GameplayController>(this);
    LoadingScreen->set_active(true);
    leveltimer = 600;
    engine::KeyValueStore& store = engine::store();
    if (isTesting) {
        // Deliberately persistent: a test build keeps playing the chosen level after this one.
        store.set(GameConstant::SelectedTruckSelection, Testing_CurrentVehicle);
        store.set(GameConstant::SelectedMode, Testing_CurrentMode);
        store.set(GameConstant::CurrentLevel, Testing_CurrentLevel);
    }
    LevelNumber->set_text(engine::to_decimal(int64_t{store.get(GameConstant::CurrentLevel, 0)} + 1));
    modeNo = store.get(GameConstant::SelectedMode, 0);
    SetMode(modeNo);
    if (SoundManager::instance) SoundManager::instance->ByDefaultGameplaySound();
    // The assets arrive in later frames; the controller may be gone by then, so hold it by Ref.
    engine::assets().load_assets_by_label(
        _objectReference, [self = engine::Ref<GameplayController>(this)](engine::SceneObject&) {
            if (self) self->invoke("faddingPanelActive", 2.0);
        });
    AdsManager::Instance->ShowAdaptiveBanner();
}

void GameplayController::on_frame() {
    if (engine::input().key_down(engine::Key::Q)) start_sequence(LevelCompletionHandler());

    const float t = leveltimer;
    if (t > 0) {
        leveltimer = static_cast<float>(t - engine::Time::delta());
        const double left = leveltimer;
        engine::format_to(timer_text_, "{00:00}:{1:00}",
                          {std::floor(left / 60.0), std::min(std::fmod(left, 60.0), 59.0)});
        instance->LevelTimerText->set_text(timer_text_);
    } else if (t < 0 && !timeup) {
        // A failure that throws (no facade) leaves timeup false, so the next frame tries again.
        instance->LevelFailed();
        timeup = true;
    }
}

void GameplayController::_LevelCompleted() {
    start_sequence(LevelCompletionHandler());
}

void GameplayController::LevelFailed() {
    AdsManager::Instance->ShowInterstitalAds();
    LevelFailedPanel->set_active(true);
    AdsManager::Instance->HideAdaptiveBanner();
    AdsManager::Instance->ShowBanner();
}

void GameplayController::LevelPaused(bool isflag, double timecale) {
    engine::Time::set_scale(timecale);
    LevelPausePanel->set_active(isflag);
    if (isflag) {
        AdsManager::Instance->HideAdaptiveBanner();
        AdsManager::Instance->ShowBanner();
    } else {
        AdsManager::Instance->ShowAdaptiveBanner();
        AdsManager::Instance->HideBanner();
    }
}

void GameplayController::UpdateWinTexts(int coins) {
    add_coins(coins);
}

void GameplayController::add_coins(int64_t coins) {
    store_coins(coins);
    show_balance();
}

void GameplayController::store_coins(int64_t coins) {
    engine::KeyValueStore& store = engine::store();
    store.set(GameConstant::Coin, clamped_coin_sum(store.get(GameConstant::Coin, 0), coins));
}

void GameplayController::show_balance() {
    totalcoinsTxT->set_text(engine::to_decimal(engine::store().get(GameConstant::Coin, 0)));
}

engine::Sequence GameplayController::ScreenFadHandling(bool isfadded) {
    _anim_ScreenFadding->set_bool("isfadding", isfadded);
    co_await engine::wait_seconds(1);
}

void GameplayController::faddingPanelActive() {
    _ScreenFadding_Panel->set_active(true);
    LoadingScreen->set_active(false);
}

void GameplayController::SetMode(int index) {
    currentlevelNo = engine::store().get(GameConstant::CurrentLevel, 0);
    if (index == 1) {
        engine::console::info("Building Mode");
        DirectionalLight->shadows = engine::ShadowMode::None;
    } else if (index == 0) {
        engine::console::info("Mission Mode");
    } else {
        return;
    }
    if (!has_level(index, currentlevelNo)) {
        // Nothing to play, but the player must still reach the pause button and, once the countdown runs
        // out, the failed panel's ways out: the loading screen would cover them for good.
        LoadingScreen->set_active(false);
        const engine::Array<engine::Ref<engine::SceneObject>>& levels = index == 1 ? BuildingLevels : Levels;
        throw engine::MissingReference("SetMode: no level object at index " +
                                       engine::to_decimal(currentlevelNo) + " of " +
                                       (index == 1 ? "BuildingLevels" : "Levels") + " (" +
                                       engine::to_decimal(levels.size()) + " elements)");
    }
    (index == 1 ? BuildingLevels : Levels)[currentlevelNo]->set_active(true);
}

bool GameplayController::has_level(int mode, int level) const {
    const int count = mode == 1 ? BuildingLevels.size() : mode == 0 ? Levels.size() : 0;
    return level >= 0 && level < count;
}

engine::Sequence GameplayController::LevelCompletionHandler() {
    PlayerBehaviourStatus::Instance->ResetAll();
    WinPanel->set_active(true);
    if (SoundManager::instance) SoundManager::instance->CompletedSound_Play();
    co_await engine::wait_seconds(3);
    if (SoundManager::instance) SoundManager::instance->Main_MenuMusic();
    LevelCompletedPanel->set_active(true);
    WinPanel->set_active(false);
    if (currentlevelNo == 9) LevelComNextBtn->set_active(false);
    UpdateWinTexts(1000);
    // Raised only when this level is at or above the highest open one, so replays unlock nothing and a
    // second completion of the same level finds the stored value already past it.
    if (modeNo == 1) {
        raise_unlock(GameConstant::UnlockedbuildingLevels, currentlevelNo);
    } else if (modeNo == 0) {
        raise_unlock(GameConstant::UnlockedLevels, currentlevelNo);
    }
    if (!isInterstitalAdShow) {
        AdsManager::Instance->ShowInterstitalAds();
        isInterstitalAdShow = true;
    }
    AdsManager::Instance->HideAdaptiveBanner();
    AdsManager::Instance->ShowBanner();
}
