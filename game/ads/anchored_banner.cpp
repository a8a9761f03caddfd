/*
 * Waits for the facade's initialisation flag, then builds, loads and hides one banner view, which
 * ShowBanner and HideBanner switch afterwards. CreateBannerView reads _adUnitId, so the id has to
 * be copied before it runs. Both switches do nothing while _bannerView is empty, so a call that
 * comes before start-up ends is dropped, not remembered.
 */
#include "game/ads/anchored_banner.h"

#include "engine/core/console.h"
#include "game/ads/ad_support.h"
#include "game/ads/ads_manager.h"

using kits::ads::AdPosition;
using kits::ads::AdSize;

ENGINE_METHOD_TABLE(AnchoredBanner) {
    t.method("CreateBannerView", &AnchoredBanner::CreateBannerView);
    t.method("ShowBanner", &AnchoredBanner::ShowBanner);
    t.method("HideBanner", &AnchoredBanner::HideBanner);
}

void AnchoredBanner::on_start() {
    start_sequence(StartUp());
}

engine::Sequence AnchoredBanner::StartUp() {
    co_await engine::wait_until([] { return AdsManager::Instance->IsAdsIntitialized; });
    _adUnitId = AdsManager::Instance->Admob_AdaptiveBanner;
    CreateBannerView();
    // CreateBannerView has just filled the pointer, so it needs no null test here.
    _bannerView->hide();
}

void AnchoredBanner::CreateBannerView() {
    // The kit shares the view, so it is told to destroy it before the pointer is dropped.
    if (_bannerView) {
        _bannerView->destroy();
        _bannerView.reset();
    }
    _bannerView = kits::ads::BannerView::create(
        _adUnitId, AdSize::current_orientation_anchored_adaptive(AdSize::kFullWidth), AdPosition::Top);
    // Subscribed before load, so that an early failure is reported too.
    _bannerView->load_failed.subscribe(
        [self = engine::Ref<AnchoredBanner>(this)](const kits::ads::AdError& e) {
            ads_support::on_live(self, "banner load failed",
                                 [&](AnchoredBanner& b) { b.OnBannerAdLoadFailed(e); });
        });
    _bannerView->load(ads_support::build_request());
}

void AnchoredBanner::ShowBanner() {
    if (_bannerView) _bannerView->show();
}

void AnchoredBanner::HideBanner() {
    if (_bannerView) _bannerView->hide();
}

void AnchoredBanner::OnBannerAdLoadFailed(const kits::ads::AdError& error) {
    engine::console::error("Banner view failed to load an ad with error : " + error.to_string());
}
