/*
 * Serves one reward request at a time: LoadAds stores the action and message and sends a load,
 * OnAdLoadAnswer keeps the first fill, ShowRewardedAds puts it on screen, and the kit's reward
 * callback ends in GetReward. The pointer and _isAdsAvailable together say whether there is
 * something to show. They can differ, because a close or a failed opening clears the flag but
 * keeps the pointer. The stored action and message belong to the latest request, whichever load
 * fills.
 */
#include "game/ads/rewarded_ads_script.h"

#include <utility>

#include "engine/core/console.h"
#include "game/ads/ads_manager.h"

using kits::ads::AdError;
using kits::ads::RewardedAd;

namespace {
constexpr ads_support::EventLines kLines{
    "Rewarded ad paid {0} {1}.",
    "Rewarded ad recorded an impression.",
    "Rewarded ad was clicked.",
    "Rewarded ad full screen content opened.",
    "Rewarded ad full screen content closed.",
    "Rewarded ad failed to open full screen content with error : ",
};
}  // namespace

ENGINE_METHOD_TABLE(RewardedAdsScript) {
    t.method("LoadRewardedAd", &RewardedAdsScript::LoadRewardedAd);
    t.method("ShowRewardedAds", &RewardedAdsScript::ShowRewardedAds);
    t.method("GetReward", &RewardedAdsScript::GetReward);
}

void RewardedAdsScript::on_start() {
    start_sequence(StartUp());
}

engine::Sequence RewardedAdsScript::StartUp() {
    co_await engine::wait_until([] { return AdsManager::Instance->IsAdsIntitialized; });
    _adUnitId = AdsManager::Instance->Admob_RewardedAds;
}

// The action and message are replaced before the load is sent, so that a fill finds the new
// request in place. Raising request_ lets a facade wait that began under number 1 see, once the
// count is 2, that it has been overtaken.
void RewardedAdsScript::LoadAds(RewardAction action, std::optional<std::string> message) {
    RewardedAction = std::move(action);
    textHolder = std::move(message);
    ++request_;
    LoadRewardedAd();
}

void RewardedAdsScript::LoadRewardedAd() {
    ads_support::destroy_held(rewardedAd);
    engine::console::info("Loading the rewarded ad.");
    ads_support::send_load(*this, load_ticket_, "rewarded load", &RewardedAdsScript::OnAdLoadAnswer,
                           [this](kits::ads::AdRequest request, auto answer) {
                               RewardedAd::load(_adUnitId, std::move(request), std::move(answer));
                           });
}

void RewardedAdsScript::OnAdLoadAnswer(uint64_t ticket, std::shared_ptr<RewardedAd> ad,
                                       std::optional<AdError> error) {
    // Two requests may overlap: the first fill serves the waiting request, a later one is released.
    const bool free_slot = !rewardedAd;
    switch (ads_support::accept_load(free_slot, ad, error, "Rewarded ad failed to load an ad with error : ",
                                     "Rewarded ad loaded with response : ", rewardedAd)) {
        case ads_support::LoadAnswer::Failed:
            // Both tests protect a usable fill. If load 2 has filled and load 1 then fails, the
            // ticket differs; if load 1 has filled and load 2 then fails, the slot is taken. In
            // either case the flag stays true.
            if (ticket == load_ticket_ && free_slot) _isAdsAvailable = false;
            return;
        case ads_support::LoadAnswer::Stale:
            return;
        case ads_support::LoadAnswer::Loaded:
            _isAdsAvailable = true;
            RegisterEventHandlers(ad);
            return;
    }
}

void RewardedAdsScript::RegisterEventHandlers(const std::shared_ptr<RewardedAd>& ad) {
    if (!ad) return;
    const engine::Ref<RewardedAdsScript> self(this);
    ads_support::EventHooks hooks;
    hooks.clicked = [] { AdsManager::Instance->ShowLoadingAdsPanel->set_active(false); };
    // Closing is not earning: this only marks the advertisement as used, while the payment comes
    // from the callback given to show.
    hooks.closed = [self] {
        ads_support::on_live(self, "rewarded closed",
                             [](RewardedAdsScript& c) { c._isAdsAvailable = false; });
    };
    hooks.failed_to_open = [self] {
        ads_support::on_live(self, "rewarded failed to open",
                             [](RewardedAdsScript& c) { c._isAdsAvailable = false; });
    };
    ads_support::register_handlers(*ad, kLines, self, std::move(hooks));
}

void RewardedAdsScript::ShowRewardedAds() {
    // This one already serving the request, or another format's: dropped quietly, no reward, nothing
    // destroyed (the next request loads anew).
    if (ads_support::screen_taken()) return;
    // Both are tested because the flag keeps the last outcome while a new load is pending. After a
    // filled request 1, request 2 starts with the flag still true but nothing held, and must end
    // in the popup.
    if (_isAdsAvailable && rewardedAd) {
        rewardedAd->show([self = engine::Ref<RewardedAdsScript>(this)](const kits::ads::Reward&) {
            ads_support::on_live(self, "reward earned", [](RewardedAdsScript& c) { c.GetReward(); });
        });
        return;
    }
    start_sequence(AdsManager::Instance->rewardedCanvasPopup("No Ads Available"));
    // Something can be held although the flag is false, for instance after a failed opening; it is
    // destroyed so that it does not occupy the slot when a later fill arrives.
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
}

void RewardedAdsScript::GetReward() {
    // The message tells the player what was paid: never when the caller is gone and nothing will be.
    const bool pays = RewardedAction.callable() || !RewardedAction.has_callback();
    // True for a callback that can still run and for an action without any callback; false only
    // when there is a callback that can no longer be called. A missing or empty message skips the
    // popup, not the payment.
    if (pays && textHolder && !textHolder->empty())
        start_sequence(AdsManager::Instance->rewardedCanvasPopup(*textHolder));
    // A callback runs only while the caller's component lives, a payment always; a failure ends only it.
    RewardedAction.run();
    // Done after the action and whatever pays says, so the panel does not stay up when there was
    // nothing to pay.
    AdsManager::Instance->ShowLoadingAdsPanel->set_active(false);
    // Forgotten, not destroyed: the kit still closes it.
    rewardedAd.reset();
}
