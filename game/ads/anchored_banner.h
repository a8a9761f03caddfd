// The anchored adaptive banner: one banner view at the top of the screen, full screen width, created
// hidden once the advertising kit reports its initialisation; the facade shows and hides it.
//
// Owns its banner view (shared with the kit). Must not: load the view again after a failed load, show
// the view itself, or act before the facade's initialisation flag is set.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "kits/ads/ads.h"

class AnchoredBanner : public engine::Component {
    ENGINE_METHODS(AnchoredBanner, engine::Component)
  public:
    std::string _adUnitId;                               // copied from the facade once it is initialised
    std::shared_ptr<kits::ads::BannerView> _bannerView;  // empty until created

    // Starts the start-up wait (StartUp).
    void on_start() override;
    // Waits until the facade reports the kit initialised, copies the unit id, creates the view hidden.
    engine::Sequence StartUp();

    // Replaces the view by a new one of the anchored adaptive size for the current orientation at full
    // width, at the top, with the load-failed handler, and loads it. Visible until hidden.
    void CreateBannerView();
    // Show or hide the view; nothing without one.
    void ShowBanner();
    void HideBanner();
    // The view's load-failed event: one console error line with the kit's error text.
    void OnBannerAdLoadFailed(const kits::ads::AdError& error);
};
