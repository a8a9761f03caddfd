/*
 * Keeps an interstitial in stock: start-up loads the first, and closing a shown one loads the
 * next. Answers come back to OnAdLoadAnswer with a ticket, and a fill is kept only if its ticket
 * is the latest. A show needs both isAdLoaded and a held pointer. A failed load ends the cycle
 * until LoadAd is called again.
 */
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
    // Has to be in place before LoadAd, which passes it to the kit.
    _adUnitId = AdsManager::Instance->Admob_Interstital;
    co_await engine::end_of_frame();
    LoadAd();
}

void InterstitalScript::LoadAd() {
    ads_support::destroy_held(interstitialAd);
    engine::console::info("load interstitial ads");
    // The ticket goes out with the load so that OnAdLoadAnswer can tell its answer from that of an
    // older load.
    ads_support::send_load(*this, load_ticket_, "interstitial load", &InterstitalScript::OnAdLoadAnswer,
                           [this](kits::ads::AdRequest request, auto answer) {
                               InterstitialAd::load(_adUnitId, std::move(request), std::move(answer));
                           });
}

void InterstitalScript::OnAdLoadAnswer(uint64_t ticket, std::shared_ptr<InterstitialAd> ad,
                                       std::optional<AdError> error) {
    const bool latest = ticket == load_ticket_;
    switch (ads_support::accept_load(latest, ad, error, "interstitial ad failed to load an ad with error : ",
                                     "Interstitial ad loaded with response : ", interstitialAd)) {
        case ads_support::LoadAnswer::Failed:
            // With loads 1 and 2 sent, load_ticket_ stands at 2, so a late failure of 1 does not
            // clear the flag that 2 may already have set.
            if (latest) isAdLoaded = false;
            return;
        case ads_support::LoadAnswer::Stale:
            return;
        case ads_support::LoadAnswer::Loaded:
            isAdLoaded = true;
            RegisterEventHandlers(ad);
            return;
    }
}

void InterstitalScript::RegisterEventHandlers(const std::shared_ptr<InterstitialAd>& ad) {
    if (!ad) return;
    const engine::Ref<InterstitalScript> self(this);
    ads_support::EventHooks hooks;
    hooks.closed = [self] {
        ads_support::on_live(self, "interstitial closed", [](InterstitalScript& c) {
            // Cleared before the reload because the closed interstitial is used up and LoadAd
            // leaves the flag alone. It stays false until the new load fills, so requests in
            // between show nothing.
            c.isAdLoaded = false;
            c.LoadAd();
        });
    };
    // Failed to open keeps the advertisement and the flag: the next request tries it again.
    ads_support::register_handlers(*ad, kLines, self, std::move(hooks));
}

// The flag alone is not enough: LoadAd releases the held interstitial without clearing it, so the
// pointer is tested too. A request that cannot be served is dropped, not queued.
void InterstitalScript::ShowInterAds() {
    // One on screen already (a delayed request arriving during a show) serves this request too.
    if (isAdLoaded && interstitialAd && !ads_support::screen_taken()) interstitialAd->show();
}

void InterstitalScript::ShowAd() {
    ShowInterAds();
}
