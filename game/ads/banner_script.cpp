/*
 * Creates, loads and hides one banner view once the facade's flag is set, then lets callers show,
 * hide or destroy it. The unit id is copied first because CreateBannerView reads it. An empty
 * _bannerView means there is no view, and the show, hide and destroy calls then do nothing.
 */
#include "game/ads/banner_script.h"

#include "engine/core/console.h"
#include "game/ads/ad_support.h"
#include "game/ads/ads_manager.h"

using kits::ads::AdPosition;
using kits::ads::AdSize;

ENGINE_METHOD_TABLE(BannerScript) {
    t.method("DestroyAd", &BannerScript::DestroyAd);
    t.method("JustShowBanner", &BannerScript::JustShowBanner);
    t.method("HideBanner", &BannerScript::HideBanner);
}

void BannerScript::on_start() {
    start_sequence(StartUp());
}

engine::Sequence BannerScript::StartUp() {
    co_await engine::wait_until([] { return AdsManager::Instance->IsAdsIntitialized; });
    _adUnitId = AdsManager::Instance->Admob_Banner;
    CreateBannerView(AdSize::medium_rectangle(), AdPosition::BottomLeft);
    _bannerView->hide();
}

void BannerScript::CreateBannerView(AdSize size, AdPosition position) {
    engine::console::info("Creating banner view");
    // DestroyAd also empties the pointer, so the old view is gone before the new one takes its
    // place.
    if (_bannerView) DestroyAd();
    _bannerView = kits::ads::BannerView::create(_adUnitId, size, position);
    _bannerView->load(ads_support::build_request());
    // Hidden here as well as in StartUp, so a replacement view also stays hidden until
    // JustShowBanner.
    _bannerView->hide();
}

void BannerScript::DestroyAd() {
    if (!_bannerView) return;
    engine::console::info("Destroying banner ad.");
    _bannerView->destroy();
    _bannerView.reset();
}

void BannerScript::JustShowBanner() {
    if (_bannerView) _bannerView->show();
}

void BannerScript::HideBanner() {
    if (_bannerView) _bannerView->hide();
}
