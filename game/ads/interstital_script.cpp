#include "game/ads/interstital_script.h"

#include <utility>

#include "engine/core/console.h"
#include "game/ads/ad_support.h"
#include "game/ads/ads_manager.h"

using kits::ads::AdError;
using kits::ads::InterstitialAd;

namespace {
constexpr ads_support::EventLines kLines{
    "Interstitial ad paid {0} {1}.",
    "Interstitial ad recorded an impression.",
    "Interstitial ad was clicked.",
    "Interstitial ad full screen content opened.",
    "Interstitial ad full screen content closed.",
    "Interstitial ad failed to open full screen content with error : ",
};
}  // namespace

ENGINE_METHOD_TABLE(InterstitalScript) {
    t.method("LoadAd", &InterstitalScript::LoadAd);
    t.method("ShowInterAds", &InterstitalScript::ShowInterAds);
    t.method("ShowAd", &InterstitalScript::ShowAd);
}

void InterstitalScript::on_start() {
    start_sequence(StartUp());
}

engine::Sequence InterstitalScript::StartUp() {
    co_await engine::wait_until([] { return AdsManager::Instance->IsAdsIntitialized; });
    _adUnitId = AdsManager::Instance->Admob_Interstital;
    co_await engine::end_of_frame();
    LoadAd();
}

void InterstitalScript::LoadAd() {
    if (interstitialAd) {
        interstitialAd->destroy();
        interstitialAd.reset();
    }
    engine::console::info("load interstitial ads");
    const uint64_t ticket = ++load_ticket_;
    InterstitialAd::load(_adUnitId, ads_support::build_request(),
                         [self = engine::Ref<InterstitalScript>(this), ticket](
                             std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                             // Nobody is left to hold it: release it rather than leave it to the kit.
                             if (!self && ad) ad->destroy();
                             ads_support::on_live(self, "interstitial load", [&](InterstitalScript& c) {
                                 c.OnAdLoadAnswer(ticket, std::move(ad), std::move(error));
                             });
                         });
}

void InterstitalScript::OnAdLoadAnswer(uint64_t ticket, std::shared_ptr<InterstitialAd> ad,
                                       std::optional<AdError> error) {
    if (error || !ad) {
        engine::console::error("interstitial ad failed to load an ad with error : " +
                               (error ? error->to_string() : std::string()));
        if (ticket == load_ticket_) isAdLoaded = false;
        return;
    }
    if (ticket != load_ticket_) {
        ad->destroy();  // a newer load is under way; this one must not replace it
        return;
    }
    engine::console::info("Interstitial ad loaded with response : " + ad->response_info().to_string());
    interstitialAd = ad;
    isAdLoaded = true;
    RegisterEventHandlers(ad);
}

void InterstitalScript::RegisterEventHandlers(const std::shared_ptr<InterstitialAd>& ad) {
    if (!ad) return;
    const engine::Ref<InterstitalScript> self(this);
    ads_support::EventHooks hooks;
    hooks.closed = [self] {
        ads_support::on_live(self, "interstitial closed", [](InterstitalScript& c) {
            c.isAdLoaded = false;
            c.LoadAd();
        });
    };
    // Failed to open keeps the advertisement and the flag: the next request tries it again.
    ads_support::register_handlers(*ad, kLines, self, std::move(hooks));
}

void InterstitalScript::ShowInterAds() {
    if (isAdLoaded && interstitialAd) interstitialAd->show();
}

void InterstitalScript::ShowAd() {
    ShowInterAds();
}
