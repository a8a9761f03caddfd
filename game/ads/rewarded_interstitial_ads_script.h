// The rewarded interstitial: loaded and shown in one go behind the facade's loading panel, with a 10 s
// real-time time-out that gives the player "Ads Not Available" when nothing was earned by then.
//
// Owns at most one rewarded interstitial (shared with the kit). Must not: show the request's message
// (it is stored only), destroy an advertisement that is on screen when the time-out comes, run an
// action whose target is gone, or let a superseded load overwrite or show over a newer one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/ads/ad_support.h"
#include "kits/ads/ads.h"

class RewardedInterstitialAdsScript : public engine::Component {
    ENGINE_METHODS(RewardedInterstitialAdsScript, engine::Component)
  public:
    std::string _adUnitId;  // copied from the facade once it is initialised
    std::shared_ptr<kits::ads::RewardedInterstitialAd> rewardedInterstitialAd;  // empty until a load fills
    RewardAction RewardedAction;            // the current request's reward
    bool isrewardedCompleted = false;       // the current request's reward was earned
    std::optional<std::string> textHolder;  // the current request's message; never displayed

    // Starts the start-up wait (StartUp).
    void on_start() override;
    // Waits until the facade reports the kit initialised and copies the unit id; nothing loads yet.
    engine::Sequence StartUp();

    // Stores the request's action and message, clears isrewardedCompleted and loads.
    void showAds(RewardAction action, std::optional<std::string> message);
    // Destroys the held advertisement, shows the loading panel, starts the time-out and loads; the
    // advertisement is shown as soon as it loads. Keeps the last request's action, message and flag.
    void LoadRewardedAd();
    // Reward earned: the action, the advertisement forgotten without being destroyed, the flag set, the
    // loading panel hidden.
    void GetReward();
    // 10 s of real time; then, only while the loading panel is still shown: time scale 1, panel hidden,
    // and, unless the advertisement is on screen, it is destroyed and "Ads Not Available" is shown when
    // nothing was earned.
    engine::Sequence ResetLoadingPanel();
    // Attaches the console lines to `ad`.
    void RegisterEventHandlers(const std::shared_ptr<kits::ads::RewardedInterstitialAd>& ad);

  private:
    // Shows the held advertisement with the reward-earned callback; while a full-screen advertisement is on
    // screen it releases it instead and hides the loading panel, as a load without a fill would.
    void ShowRewardedAds();
    void OnAdLoadAnswer(uint64_t ticket, std::shared_ptr<kits::ads::RewardedInterstitialAd> ad,
                        std::optional<kits::ads::AdError> error);
    uint64_t load_ticket_ = 0;  // the latest load; older answers are released unread
};
