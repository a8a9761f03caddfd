// The medium-rectangle banner: one banner view, 300 x 250 at the bottom left, created hidden once the
// advertising kit reports its initialisation; the facade shows and hides it and may replace it by a
// view of another size and position.
//
// Owns its banner view (shared with the kit). Must not: load the view again after a failed load, show a
// newly created view, or act before the facade's initialisation flag is set.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "kits/ads/ads.h"

class BannerScript : public engine::Component {
    ENGINE_METHODS(BannerScript, engine::Component)
  public:
    std::string _adUnitId;                               // copied from the facade once it is initialised
    std::shared_ptr<kits::ads::BannerView> _bannerView;  // empty until created

    // Starts the start-up wait (StartUp).
    void on_start() override;
    // Waits until the facade reports the kit initialised, copies the unit id, creates the medium
    // rectangle at the bottom left, hidden.
    engine::Sequence StartUp();

    // Destroys any current view, creates one of `size` at `position`, loads it and hides it.
    void CreateBannerView(kits::ads::AdSize size, kits::ads::AdPosition position);
    // Destroys the current view through the kit and forgets it; nothing without one.
    void DestroyAd();
    // Show or hide the view; nothing without one.
    void JustShowBanner();
    void HideBanner();
};
