// The advertising facade: the one entry point through which the game asks for advertisements.
//
// The first facade that wakes takes `Instance` and survives every scene change; it starts the advertising
// kit (again on later requests until the kit has reported completion), runs the consent loop on every
// start, gates interstitial and rewarded requests on the connectivity checker, and owns the two pieces
// of advertising interface the game draws itself: the reward popup (a message for 4 s of real time) and
// the loading panel held for 8 s of real time while a rewarded advertisement is awaited. Loading and
// showing are the six format components' work; the facade reaches them through its scene fields.
//
// Reward protocol: a caller hands ShowRewardedAds a callback tied to its own component and an optional
// message; the callback runs at most once per shown advertisement, only when the player earns the
// reward, and never once its component is gone (the facade outlives scenes, callers do not).
//
// Ownership: scene fields are filled by the scene builder and only read here; the facade owns the
// consent form it loaded last. Must not: raise a failure to a caller (kit failures become console error
// lines, a missing scene field ends that request with one error line), retry anything by itself, queue
// requests, or pass the consent result to the advertising kit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/ui.h"
#include "game/ads/ad_support.h"
#include "game/ads/anchored_banner.h"
#include "game/ads/app_open.h"
#include "game/ads/banner_script.h"
#include "game/ads/interstital_script.h"
#include "game/ads/rewarded_ads_script.h"
#include "game/ads/rewarded_interstitial_ads_script.h"
#include "kits/ads/ads.h"
#include "kits/connectivity/connectivity.h"
#include "kits/consent/consent.h"

class AdsManager : public engine::Component {
    ENGINE_METHODS(AdsManager, engine::Component)
  public:
    // The single live facade; written only by the wake-up step. Reads absent once destroyed.
    static inline engine::Ref<AdsManager> Instance;

    bool IsAdsIntitialized = false;  // the kit reported its initialisation complete; never cleared

    // Scene data: ad unit identifiers, copied by the format components once the kit is initialised.
    std::string Admob_AppOpen;
    std::string Admob_Banner;
    std::string Admob_AdaptiveBanner;
    std::string Admob_Interstital;
    std::string Admob_RewardedAds;
    std::string Admob_RewardedInterstital;

    // Scene data: the six format components.
    engine::Ref<BannerScript> _bannerScript;
    engine::Ref<AnchoredBanner> _adaptive_Banner;
    engine::Ref<InterstitalScript> _interstitalScript;
    engine::Ref<RewardedAdsScript> _RewardedScript;
    engine::Ref<RewardedInterstitialAdsScript> _RewardedInterstitialScript;
    engine::Ref<AppOpen> _AppOpenScript;

    // Scene data: the reward popup (hidden while idle), its message line and the loading panel.
    engine::Ref<engine::SceneObject> RewardCanvas;
    engine::Ref<engine::SceneObject> ShowLoadingAdsPanel;
    engine::Ref<engine::Text> _rewardText;
    // Scene data: its connected flag gates interstitial and rewarded requests.
    engine::Ref<kits::connectivity::ConnectivityChecker> conManager;

    // Scene data (configuration): hashed ids of the consent kit's test devices, passed as they are in
    // every consent update (two are authored: 32 and 40 hexadecimal digits).
    engine::Array<std::string> ConsentTestDeviceHashedIds;

    // The consent form loaded last; empty until the first successful load.
    std::shared_ptr<kits::consent::ConsentForm> _consentForm;

    // Takes `Instance` and survives scene loads, or, when a live facade exists, destroys this component
    // only; in both cases sets the target frame rate to 60 and runs the initialisation step.
    void on_wake() override;

    // --- Called by the game; none returns a value and none fails towards its caller --------------------
    // Show or hide the anchored banner's view; nothing until it exists.
    void ShowAdaptiveBanner();
    void HideAdaptiveBanner();
    // Show or hide the medium rectangle's view; nothing until it exists.
    void ShowBanner();
    void HideBanner();
    // Offline: nothing. Connected: the interstitial is shown when one is loaded, or, before the kit is
    // initialised, the initialisation step runs again.
    void ShowInterstitalAds();
    // The reward protocol. `callback` runs only when the reward is earned and only while `target` (the
    // caller's component; an empty Ref for a callback that touches no scene object) lives; `message`
    // (null or empty: no popup) is shown for 4 s once it is earned. Offline the popup says "Please Check
    // Internet Connection !"; before the kit is initialised the request only restarts initialisation.
    void ShowRewardedAds(engine::Ref<engine::Component> target, std::function<void()> callback,
                         std::optional<std::string> message = std::nullopt);
    // The same with the callback and its target already bundled.
    void ShowRewardedAds(RewardAction callback, std::optional<std::string> message = std::nullopt);
    // Shows the app-open advertisement when the kit reports it showable, else one error line.
    void ShowAppOpen();

    // --- Not called by the game; available to scene bindings -------------------------------------------
    // Destroys the held app-open advertisement and loads a new one.
    void LoadAppOpen();
    // Replaces the medium rectangle's view by a hidden one of `size` at `position`, and loads it.
    void ShowBannerAds(kits::ads::AdSize size, kits::ads::AdPosition position);
    // The rewarded request's gate, then the rewarded interstitial loaded and shown at once behind the
    // loading panel (10 s time-out of its own); `callback` as for ShowRewardedAds.
    void ShowRewaredInterstitaldAds(engine::Ref<engine::Component> target, std::function<void()> callback,
                                    std::optional<std::string> message = std::nullopt);
    void ShowRewaredInterstitaldAds(RewardAction callback, std::optional<std::string> message = std::nullopt);
    // Loads and shows a rewarded interstitial with the last such request's callback and message.
    void LoadRewardedInterstitial();
    // Asks the consent kit to forget the stored consent.
    void ResetConsentForm();
    // Shows the last loaded consent form with the consent loop's dismissal handling; nothing without one.
    void LoadConsentForm();

    // --- Steps of the facade ----------------------------------------------------------------------------
    // Asks the kit to initialise (unless it already reported so), then the consent step.
    void Initizalization();
    // Starts one pass of the consent loop: the consent information update with the debug settings.
    void GDPR();
    void OnConsentInfoUpdated(std::optional<kits::consent::ConsentError> error);
    void LoadForm();
    void OnLoadConsentForm(std::shared_ptr<kits::consent::ConsentForm> form,
                           std::optional<kits::consent::ConsentError> error);
    void OnShowForm(std::optional<kits::consent::ConsentError> error);

    // The reward popup: `message` shown for 4 s of real time, then hidden and the time scale set to 1.
    // Run on whichever component starts it (this facade or a rewarded component); it always uses this
    // facade's popup and ends with one error line if the facade is gone by then.
    engine::Sequence rewardedCanvasPopup(std::string message);
    // The loading panel for 8 s of real time, then the rewarded component's show attempt; a wait whose
    // request a newer one replaced ends without either, the newer wait does both.
    engine::Sequence LoadRewardAds();

  private:
    // The facade a kit answer meant for `self` is delivered to: `self` while it lives, else the live
    // `Instance` (a second copy's answers arrive after its component is gone), else none.
    static AdsManager* answer_target(const engine::Ref<AdsManager>& self);
    // Steps 1 to 3 of the reward protocol; true when the request may go on.
    bool PassRewardGate();
};
