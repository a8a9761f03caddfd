/*
 * Loads one app-open advertisement at start-up and shows it on request. LoadAppOpenAd sends the
 * load with a ticket, OnAdLoadAnswer stores the fill if that ticket is still the latest, and
 * ShowAppOpenAd uses what is stored. Neither a show nor a failed load starts another load, so a
 * further advertisement needs a new call to LoadAppOpenAd or OnLoadAds.
 */
#include "game/ads/app_open.h"

#include <utility>

#include "engine/core/console.h"
#include "game/ads/ad_support.h"
#include "game/ads/ads_manager.h"

using kits::ads::AdError;
using kits::ads::AppOpenAd;

namespace {
// Matched by position, so the order must stay that of the event fields in ads_support::EventLines.
constexpr ads_support::EventLines kLines{
    "App open ad paid {0} {1}.",
    "App open ad recorded an impression.",
    "App open ad was clicked.",
    "App open ad full screen content opened.",
    "App open ad full screen content closed.",
    "App open ad failed to open full screen content with error : ",
};
}  // namespace

ENGINE_METHOD_TABLE(AppOpen) {
    t.method("LoadAppOpenAd", &AppOpen::LoadAppOpenAd);
    t.method("OnLoadAds", &AppOpen::OnLoadAds);
    t.method("ShowAppOpenAd", &AppOpen::ShowAppOpenAd);
}

void AppOpen::on_start() {
    start_sequence(StartUp());
}

engine::Sequence AppOpen::StartUp() {
    co_await engine::wait_until([] { return AdsManager::Instance->IsAdsIntitialized; });
    // Copied before the load, which passes _adUnitId to the kit.
    _adUnitId = AdsManager::Instance->Admob_AppOpen;
    LoadAppOpenAd();
}

void AppOpen::LoadAppOpenAd() {
    ads_support::destroy_held(appOpenAd);
    engine::console::info("Loading the app open ad.");
    ads_support::send_load(*this, load_ticket_, "app open load", &AppOpen::OnAdLoadAnswer,
                           [this](kits::ads::AdRequest request, auto answer) {
                               AppOpenAd::load(_adUnitId, kits::ads::Orientation::Landscape,
                                               std::move(request), std::move(answer));
                           });
}

void AppOpen::OnLoadAds() {
    LoadAppOpenAd();
}

void AppOpen::OnAdLoadAnswer(uint64_t ticket, std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
    // With loads 1 and 2 both sent, load_ticket_ stands at 2: the answer to 1 compares false and
    // cannot take the slot. Only a fill that was stored gets the event handlers.
    if (ads_support::accept_load(
            ticket == load_ticket_, ad, error, "app open ad failed to load an ad with error : ",
            "App open ad loaded with response : ", appOpenAd) == ads_support::LoadAnswer::Loaded)
        RegisterEventHandlers(ad);
}

void AppOpen::RegisterEventHandlers(const std::shared_ptr<AppOpenAd>& ad) {
    if (ad) ads_support::register_handlers(*ad, kLines, engine::Ref<AppOpen>(this));
}

void AppOpen::ShowAppOpenAd() {
    // This one or another format's on screen: dropped quietly, whatever is held kept for a later request.
    if (ads_support::screen_taken()) return;
    // The pointer stays set after a show, so holding an advertisement is not enough; can_show
    // decides whether it can be used.
    if (appOpenAd && appOpenAd->can_show()) {
        engine::console::info("Showing app open ad.");
        appOpenAd->show();
    } else {
        engine::console::error("App open ad is not ready yet.");
    }
}
