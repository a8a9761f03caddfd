// The rewarded advertisement: the component side of the facade's reward protocol. Each request stores
// the caller's reward action and message, releases the advertisement held and loads a new one; when the
// facade's loading wait ends it shows the advertisement or tells the player "No Ads Available"; when the
// player earns the reward it shows the message, pays the action and forgets the advertisement.
//
// Owns at most one rewarded advertisement (shared with the kit). A fill that arrives while none is held
// serves the request that is waiting, whichever load it answers; a fill that finds one held is destroyed,
// never leaked. Must not: load without a request, show before the facade asks, show while its
// advertisement is already on screen, or run an action whose target is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/ads/ad_support.h"
#include "kits/ads/ads.h"

class RewardedAdsScript : public engine::Component {
    ENGINE_METHODS(RewardedAdsScript, engine::Component)
  public:
    std::string _adUnitId;                              // copied from the facade once it is initialised
    std::shared_ptr<kits::ads::RewardedAd> rewardedAd;  // empty until a load fills; forgotten once rewarded
    RewardAction RewardedAction;                        // the current request's reward
    std::optional<std::string> textHolder;  // the current request's message; null or empty: no popup
    bool _isAdsAvailable = false;           // a fill is held (or on screen) for the waiting request

    // Starts the start-up wait (StartUp).
    void on_start() override;
    // Waits until the facade reports the kit initialised and copies the unit id; nothing loads yet.
    engine::Sequence StartUp();

    // Stores the request's action and message (replacing the previous ones), counts the request and loads.
    void LoadAds(RewardAction action, std::optional<std::string> message);
    // The number of the latest request (1 for the first); a facade wait for an older one ends silently.
    uint64_t request() const { return request_; }
    // Destroys the held advertisement and loads a new one; _isAdsAvailable keeps the previous outcome
    // until this load answers.
    void LoadRewardedAd();
    // The facade's wait ended: shows the held advertisement when a load filled, else the popup "No Ads
    // Available" and the held advertisement, if any, is destroyed. Nothing while a full-screen
    // advertisement is on screen (the held one serving the request, or another format's).
    void ShowRewardedAds();
    // Reward earned: popup with the message (when not null or empty), the action, the loading panel
    // hidden, the advertisement forgotten without being destroyed.
    void GetReward();
    // Attaches the console lines; clicked also hides the loading panel, closed and failed to open clear
    // _isAdsAvailable.
    void RegisterEventHandlers(const std::shared_ptr<kits::ads::RewardedAd>& ad);

  private:
    void OnAdLoadAnswer(uint64_t ticket, std::shared_ptr<kits::ads::RewardedAd> ad,
                        std::optional<kits::ads::AdError> error);
    uint64_t load_ticket_ = 0;  // the latest load, so an older load's failure does not undo a newer fill
    uint64_t request_ = 0;      // the latest request
};
