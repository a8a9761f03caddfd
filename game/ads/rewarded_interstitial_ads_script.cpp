/*
 * Runs a reward request from load to payment without a separate show call. showAds stores the
 * request, LoadRewardedAd raises the loading panel, starts a time-out and sends the load, and the
 * latest fill is shown as soon as it is accepted. GetReward pays and hides the panel. The panel is
 * also the signal between these paths: the time-out acts only if it finds the panel still visible,
 * so hiding it settles the request.
 */
#include "game/ads/rewarded_interstitial_ads_script.h"

#include <utility>

#include "engine/core/console.h"
#include "game/ads/ads_manager.h"

using kits::ads::AdError;
using kits::ads::RewardedInterstitialAd;

namespace {
constexpr ads_support::EventLines kLines{
    "Rewarded interstitial ad paid {0} {1}.",
    "Rewarded interstitial ad recorded an impression.",
    "Rewarded interstitial ad was clicked.",
    "Rewarded interstitial ad full screen content opened.",
    "Rewarded interstitial ad full screen content closed.",
    "Rewarded interstitial ad failed to open full screen content with error : ",
};
}  // namespace

ENGINE_METHOD_TABLE(RewardedInterstitialAdsScript) {
    t.method("LoadRewardedAd", &RewardedInterstitialAdsScript::LoadRewardedAd);
    t.method("GetReward", &RewardedInterstitialAdsScript::GetReward);
    t.sequence("ResetLoadingPanel", &RewardedInterstitialAdsScript::ResetLoadingPanel);
}

void RewardedInterstitialAdsScript::on_start() {
    start_sequence(StartUp());
}

engine::Sequence RewardedInterstitialAdsScript::StartUp() {
    co_await engine::wait_until([] { return AdsManager::Instance->IsAdsIntitialized; });
    _adUnitId = AdsManager::Instance->Admob_RewardedInterstital;
}

void RewardedInterstitialAdsScript::showAds(RewardAction action, std::optional<std::string> message) {
    RewardedAction = std::move(action);
    textHolder = std::move(message);
    // Cleared here and not in LoadRewardedAd, so that a direct reload keeps the outcome of the
    // last request.
    isrewardedCompleted = false;
    LoadRewardedAd();
}

void RewardedInterstitialAdsScript::LoadRewardedAd() {
    ads_support::destroy_held(rewardedInterstitialAd);
    engine::console::info("Loading the rewarded ad.");
    AdsManager::Instance->ShowLoadingAdsPanel->set_active(true);
    // Started before the load is sent, so that a load that never answers still has its panel
    // removed.
    start_sequence(ResetLoadingPanel());
    ads_support::send_load(*this, load_ticket_, "rewarded interstitial load",
                           &RewardedInterstitialAdsScript::OnAdLoadAnswer,
                           [this](kits::ads::AdRequest request, auto answer) {
                               RewardedInterstitialAd::load(_adUnitId, std::move(request), std::move(answer));
                           });
}

void RewardedInterstitialAdsScript::OnAdLoadAnswer(uint64_t ticket,
                                                   std::shared_ptr<RewardedInterstitialAd> ad,
                                                   std::optional<AdError> error) {
    const bool latest = ticket == load_ticket_;
    switch (ads_support::accept_load(latest, ad, error, "Rewarded ad failed to load an ad with error : ",
                                     "Rewarded ad loaded with response : ", rewardedInterstitialAd)) {
        case ads_support::LoadAnswer::Failed:
            // Only the latest load may take the panel down: if load 1 fails while load 2 is
            // pending, the panel still belongs to 2. With it hidden, the time-out reports nothing.
            if (latest) AdsManager::Instance->ShowLoadingAdsPanel->set_active(false);
            return;
        case ads_support::LoadAnswer::Stale:  // never shown over the newer load
            return;
        case ads_support::LoadAnswer::Loaded:
            // Attached before the show, so that the opening and any failure to open are logged.
            RegisterEventHandlers(ad);
            ShowRewardedAds();
            return;
    }
}

void RewardedInterstitialAdsScript::ShowRewardedAds() {
    if (!rewardedInterstitialAd) return;
    if (ads_support::screen_taken()) {
        // As if nothing had filled, quietly: no reward, the fill released, the panel gone (so the time-out
        // finds nothing to report).
        ads_support::destroy_held(rewardedInterstitialAd);
        AdsManager::Instance->ShowLoadingAdsPanel->set_active(false);
        return;
    }
    // The callback runs GetReward when the reward is earned; closing early pays nothing and leaves
    // the pointer set for the time-out or the next load to release.
    rewardedInterstitialAd->show([self = engine::Ref<RewardedInterstitialAdsScript>(this)](
                                     const kits::ads::Reward&) {
        ads_support::on_live(self, "reward earned", [](RewardedInterstitialAdsScript& c) { c.GetReward(); });
    });
}

void RewardedInterstitialAdsScript::RegisterEventHandlers(const std::shared_ptr<RewardedInterstitialAd>& ad) {
    // No hooks are passed, so closing or failing to open is only logged and leaves the panel as it
    // is.
    if (ad) ads_support::register_handlers(*ad, kLines, engine::Ref<RewardedInterstitialAdsScript>(this));
}

void RewardedInterstitialAdsScript::GetReward() {
    RewardedAction.run();
    // Forgotten, not destroyed: the kit still closes it.
    rewardedInterstitialAd.reset();
    isrewardedCompleted = true;
    // Also settles the pending time-out, which returns at once when it finds the panel hidden.
    AdsManager::Instance->ShowLoadingAdsPanel->set_active(false);
}

// Earned at 8 s: GetReward has hidden the panel, so the wake-up at 10 s does nothing. Still
// loading at 10 s: the panel is up, nothing is held and the flag is false, so the popup appears.
// Still being watched at 10 s: only the time scale and the panel change.
engine::Sequence RewardedInterstitialAdsScript::ResetLoadingPanel() {
    // Real time, so a changed time scale neither stretches nor shortens the wait.
    co_await engine::wait_real_seconds(10);
    engine::SceneObject& panel = *AdsManager::Instance->ShowLoadingAdsPanel;
    // Only a wait still covered by the panel times out; the rewarded format's 8 s wait shares the panel.
    if (!panel.active_self()) co_return;
    engine::Engine::current().set_time_scale(1);
    // Hidden before the on-screen test, so that the panel goes even while the advertisement is
    // being watched.
    panel.set_active(false);
    // The player is still watching it: nothing has failed yet.
    if (rewardedInterstitialAd && rewardedInterstitialAd->is_on_screen()) co_return;
    // A pointer still set here means a fill that has not been rewarded, since GetReward empties
    // it. It is released so that the next request starts with an empty slot.
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->destroy();
        rewardedInterstitialAd.reset();
    }
    if (!isrewardedCompleted) start_sequence(AdsManager::Instance->rewardedCanvasPopup("Ads Not Available"));
}
