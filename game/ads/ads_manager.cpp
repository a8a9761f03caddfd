/*
 * Routes the game's advertising requests to the format components and runs start-up and consent.
 * Rewarded requests pass a shared gate for connection and initialisation, then go to their
 * component; the plain rewarded one also starts a timed wait behind the loading panel. Consent is
 * a chain of kit answers: update, form load, form shown, then load again after each dismissal
 * without error. Those answers, and the one for initialisation, may arrive after the component
 * that asked is gone, so they look up a live facade first.
 */
#include "game/ads/ads_manager.h"

#include <utility>

#include "engine/core/console.h"
#include "engine/core/engine.h"

using kits::consent::ConsentError;
using kits::consent::ConsentForm;
using kits::consent::ConsentService;

// Scene bindings find methods by these strings, so changing one breaks the bindings that use it.
// The methods that take arguments, such as ShowRewardedAds and ShowBannerAds, are absent and can't
// be reached by name here. LoadRewardAds is registered as a sequence because it waits.
ENGINE_METHOD_TABLE(AdsManager) {
    t.method("ShowAdaptiveBanner", &AdsManager::ShowAdaptiveBanner);
    t.method("HideAdaptiveBanner", &AdsManager::HideAdaptiveBanner);
    t.method("ShowBanner", &AdsManager::ShowBanner);
    t.method("HideBanner", &AdsManager::HideBanner);
    t.method("ShowInterstitalAds", &AdsManager::ShowInterstitalAds);
    t.method("ShowAppOpen", &AdsManager::ShowAppOpen);
    t.method("LoadAppOpen", &AdsManager::LoadAppOpen);
    t.method("LoadRewardedInterstitial", &AdsManager::LoadRewardedInterstitial);
    t.method("ResetConsentForm", &AdsManager::ResetConsentForm);
    t.method("LoadConsentForm", &AdsManager::LoadConsentForm);
    t.method("Initizalization", &AdsManager::Initizalization);
    t.method("GDPR", &AdsManager::GDPR);
    t.method("LoadForm", &AdsManager::LoadForm);
    t.sequence("LoadRewardAds", &AdsManager::LoadRewardAds);
}

void AdsManager::on_wake() {
    if (Instance) {
        // A later scene brought its own copy: only this component goes, its object and the rest stay.
        engine::destroy(*this);
    } else {
        Instance = this;
        engine::keep_across_loads(object());
    }
    engine::Engine::current().set_target_frame_rate(60);
    // A second copy gets here too. Its own flag starts false, so it asks the kit to initialise
    // again and starts another consent pass, and the answers go to the surviving facade.
    Initizalization();
}

AdsManager* AdsManager::answer_target(const engine::Ref<AdsManager>& self) {
    // Both lookups can come back null, so callers must test the result before using it.
    if (AdsManager* live = self.get()) return live;
    return Instance.get();
}

// --- Banners ------------------------------------------------------------------------------------------

void AdsManager::ShowAdaptiveBanner() {
    if (auto& view = _adaptive_Banner->_bannerView) view->show();
}

void AdsManager::HideAdaptiveBanner() {
    if (auto& view = _adaptive_Banner->_bannerView) view->hide();
}

void AdsManager::ShowBanner() {
    if (auto& view = _bannerScript->_bannerView) view->show();
}

void AdsManager::HideBanner() {
    if (auto& view = _bannerScript->_bannerView) view->hide();
}

void AdsManager::ShowBannerAds(kits::ads::AdSize size, kits::ads::AdPosition position) {
    _bannerScript->CreateBannerView(size, position);
}

// --- Full-screen requests -----------------------------------------------------------------------------

void AdsManager::ShowInterstitalAds() {
    // Offline the request leaves no trace at all.
    if (!conManager->is_connected()) return;
    engine::console::info("Check Connectivity True");
    if (IsAdsIntitialized) {
        engine::console::info("showing ads interstitial ");
        _interstitalScript->ShowInterAds();
    } else {
        engine::console::info("initialized ads interstitial");
        // The request ends here and no advertisement follows from it. A request made after the kit
        // has reported completion takes the branch above.
        Initizalization();
    }
}

bool AdsManager::PassRewardGate() {
    // Connectivity is tested first, so an offline request shows the popup and does not touch the
    // kit, whether or not it is initialised.
    if (!conManager->is_connected()) {
        start_sequence(rewardedCanvasPopup("Please Check Internet Connection !"));
        return false;
    }
    engine::console::info("Check Connectivity True");
    if (!IsAdsIntitialized) {
        // Not queued: the player has to ask again once the kit is up.
        Initizalization();
        return false;
    }
    return true;
}

void AdsManager::ShowRewardedAds(engine::Ref<engine::Component> target, std::function<void()> callback,
                                 std::optional<std::string> message) {
    ShowRewardedAds(RewardAction(target, std::move(callback)), std::move(message));
}

void AdsManager::ShowRewardedAds(RewardAction callback, std::optional<std::string> message) {
    if (!PassRewardGate()) return;
    // The request must be handed over before the sequence starts, because the sequence reads
    // request() in its first line. The other way round, it would note the number from before this
    // request.
    _RewardedScript->LoadAds(std::move(callback), std::move(message));
    start_sequence(LoadRewardAds());
}

void AdsManager::ShowRewaredInterstitaldAds(engine::Ref<engine::Component> target,
                                            std::function<void()> callback,
                                            std::optional<std::string> message) {
    ShowRewaredInterstitaldAds(RewardAction(target, std::move(callback)), std::move(message));
}

void AdsManager::ShowRewaredInterstitaldAds(RewardAction callback, std::optional<std::string> message) {
    if (!PassRewardGate()) return;
    _RewardedInterstitialScript->showAds(std::move(callback), std::move(message));
}

void AdsManager::LoadRewardedInterstitial() {
    _RewardedInterstitialScript->LoadRewardedAd();
}

void AdsManager::ShowAppOpen() {
    _AppOpenScript->ShowAppOpenAd();
}

void AdsManager::LoadAppOpen() {
    _AppOpenScript->LoadAppOpenAd();
}

// --- Sequences ----------------------------------------------------------------------------------------

engine::Sequence AdsManager::rewardedCanvasPopup(std::string message) {
    // This may run on a rewarded component's object; the facade is reached through a checked handle.
    const engine::Ref<AdsManager> self(this);
    self->_rewardText->set_text(message);
    self->RewardCanvas->set_active(true);
    // Real time keeps the popup from staying up while the game's time scale is 0.
    co_await engine::wait_real_seconds(4);
    self->RewardCanvas->set_active(false);
    // Also ends a pause that began while the popup showed.
    engine::Engine::current().set_time_scale(1);
}

engine::Sequence AdsManager::LoadRewardAds() {
    // The number identifies the request this wait belongs to. Say request 5 starts at 0 s and
    // request 6 at 3 s: at 8 s the first wait reads 6, differs from its 5 and ends with the panel
    // still up; at 11 s the second wait finds its own 6, hides the panel and tries to show.
    const uint64_t request = _RewardedScript->request();
    engine::console::info("Load Rewarded Ads");
    ShowLoadingAdsPanel->set_active(true);
    // Fixed on purpose: neither cut short by an early fill nor stretched for a late one.
    co_await engine::wait_real_seconds(8);
    // A newer request is still waiting: its own wait ends the panel and shows what was filled for it.
    if (_RewardedScript->request() != request) co_return;
    ShowLoadingAdsPanel->set_active(false);
    _RewardedScript->ShowRewardedAds();
}

// --- Initialisation and consent -----------------------------------------------------------------------

void AdsManager::Initizalization() {
    // The flag turns true only when the kit answers, so calls made before that each ask the kit
    // again.
    if (!IsAdsIntitialized) {
        kits::ads::AdService::current().initialize(
            [self = engine::Ref<AdsManager>(this)](const kits::ads::InitializationStatus&) {
                AdsManager* facade = answer_target(self);
                if (!facade) return;
                // Whatever the adapters say: the kit is up.
                engine::console::info("Mobile Ads Initilized");
                // The flag is set on the facade that was found, which need not be the one that
                // asked: a second copy's answer marks the survivor as initialised.
                facade->IsAdsIntitialized = true;
            });
    }
    // Outside the test, so every call starts a consent pass, even when the kit is already up, and
    // the pass doesn't wait for the kit's initialisation to finish.
    GDPR();
}

void AdsManager::GDPR() {
    kits::consent::RequestParameters parameters;
    parameters.debug_settings.geography = kits::consent::DebugGeography::Disabled;
    parameters.debug_settings.test_device_hashed_ids = ConsentTestDeviceHashedIds.items();
    parameters.tag_for_under_age_of_consent = false;
    // The answer captures a checked handle instead of a bare pointer, since this component may be
    // destroyed before the kit replies.
    ConsentService::current().update(
        parameters, [self = engine::Ref<AdsManager>(this)](std::optional<ConsentError> error) {
            if (AdsManager* facade = answer_target(self))
                engine::Engine::guarded("consent update", facade,
                                        [&] { facade->OnConsentInfoUpdated(std::move(error)); });
        });
}

void AdsManager::OnConsentInfoUpdated(std::optional<ConsentError> error) {
    if (error) {
        engine::console::error(error->to_string());
        // An error ends the pass here; the next one starts when GDPR() is called again, directly
        // or through Initizalization().
        return;
    }
    // When no form is available the pass ends without a console line, and a form loaded earlier
    // stays in _consentForm.
    if (ConsentService::current().is_form_available()) LoadForm();
}

void AdsManager::LoadForm() {
    ConsentService::current().load_form([self = engine::Ref<AdsManager>(this)](
                                            std::shared_ptr<ConsentForm> form,
                                            std::optional<ConsentError> error) {
        if (AdsManager* facade = answer_target(self))
            engine::Engine::guarded("consent form load", facade,
                                    [&] { facade->OnLoadConsentForm(std::move(form), std::move(error)); });
    });
}

void AdsManager::OnLoadConsentForm(std::shared_ptr<ConsentForm> form, std::optional<ConsentError> error) {
    if (error) {
        engine::console::error(error->to_string());
        return;
    }
    if (!form) return;  // the kit gives a form or an error; neither ends the pass quietly
    // Stored before the status is tested, so LoadConsentForm can show the form later even when
    // consent isn't required now. The previous form is released here unless something else still
    // holds it.
    _consentForm = form;
    const kits::consent::ConsentStatus status = ConsentService::current().status();
    engine::console::info(std::string(kits::consent::status_name(status)) +
                          " ConsentInformation.ConsentStatus");
    // This test is what ends the loop. After a dismissal a new form is loaded and the status read
    // again; once it is no longer Required, that form is kept but not shown.
    if (status == kits::consent::ConsentStatus::Required)
        form->show([self = engine::Ref<AdsManager>(this)](std::optional<ConsentError> shown) {
            if (AdsManager* facade = answer_target(self))
                engine::Engine::guarded("consent form dismissal", facade,
                                        [&] { facade->OnShowForm(std::move(shown)); });
        });
}

void AdsManager::OnShowForm(std::optional<ConsentError> error) {
    if (error) {
        engine::console::error(error->to_string());
        return;
    }
    // Loaded and shown again for as long as consent stays required.
    LoadForm();
}

void AdsManager::ResetConsentForm() {
    // Clears the kit's stored consent and nothing else: the form in _consentForm stays, and no new
    // pass is started from here.
    ConsentService::current().reset();
}

void AdsManager::LoadConsentForm() {
    if (!_consentForm) return;
    // Shows the form whatever the consent status is. A dismissal without error goes through
    // OnShowForm and requests a fresh form, which replaces the one just used and serves the next
    // call.
    _consentForm->show([self = engine::Ref<AdsManager>(this)](std::optional<ConsentError> error) {
        if (AdsManager* facade = answer_target(self))
            engine::Engine::guarded("consent form dismissal", facade,
                                    [&] { facade->OnShowForm(std::move(error)); });
    });
}
