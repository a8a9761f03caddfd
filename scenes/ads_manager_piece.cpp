#include "scenes/ads_manager_piece.h"

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "kits/connectivity/connectivity.h"

namespace scenes {

namespace {

// A centred text filling `parent` (inset by a small margin).
engine::Text& add_text(engine::SceneObject& parent, const std::string& name, const std::string& text,
                       float font_size) {
    engine::UiRect& rect = engine::ui::create_element(name, parent);
    rect.fill_parent(24);
    engine::Text& t = rect.object().add_component<engine::Text>(text);
    t.set_font_size(font_size);
    return t;
}

}  // namespace

engine::SceneObject& build_ads_manager(const AdsManagerOptions& options) {
    engine::SceneObject& root = engine::create_object("AdsManager");
    // Off while it is put together, so the facade wakes only with every field filled.
    root.set_active(false);

    AdsManager& facade = root.add_component<AdsManager>();
    facade.Admob_AppOpen = options.app_open;
    facade.Admob_Banner = options.banner;
    facade.Admob_AdaptiveBanner = options.adaptive_banner;
    facade.Admob_Interstital = options.interstitial;
    facade.Admob_RewardedAds = options.rewarded;
    facade.Admob_RewardedInterstital = options.rewarded_interstitial;
    for (const std::string& id : options.consent_test_devices)
        facade.ConsentTestDeviceHashedIds.push_back(id);

    facade._bannerScript = root.add_component<BannerScript>();
    facade._adaptive_Banner = root.add_component<AnchoredBanner>();
    facade._interstitalScript = root.add_component<InterstitalScript>();
    facade._RewardedScript = root.add_component<RewardedAdsScript>();
    facade._RewardedInterstitialScript = root.add_component<RewardedInterstitialAdsScript>();
    facade._AppOpenScript = root.add_component<AppOpen>();
    facade.conManager = root.add_component<kits::connectivity::ConnectivityChecker>();

    // The canvas hangs under the facade's object so that it survives scene loads with it.
    engine::Canvas& canvas = engine::ui::create_canvas("AdsCanvas", kAdsCanvasSortOrder);
    canvas.object().transform().set_parent(&root.transform(), false);

    // The reward popup: a dark box in the middle of the screen with one message line.
    engine::UiRect& popup = engine::ui::create_element("RewardCanvas", canvas.object());
    popup.set_centered({0, 0}, {900, 300});
    popup.object().add_component<engine::Panel>().set_background(engine::Color::from_rgba8(20, 24, 32, 230));
    facade._rewardText = add_text(popup.object(), "RewardText", "", 48);
    popup.object().set_active(false);
    facade.RewardCanvas = popup.object().ref();

    // The loading panel: covers the whole screen while a rewarded advertisement is awaited.
    engine::UiRect& loading = engine::ui::create_element("ShowLoadingAdsPanel", canvas.object());
    loading.fill_parent();
    loading.object().add_component<engine::Panel>().set_background(engine::Color::from_rgba8(0, 0, 0, 200));
    add_text(loading.object(), "LoadingText", "Loading Ad...", 56);
    loading.object().set_active(false);
    facade.ShowLoadingAdsPanel = loading.object().ref();

    root.set_active(true);
    return root;
}

}  // namespace scenes
