// The interstitial: loads one interstitial once the advertising kit reports its initialisation, shows it
// when the facade asks, and loads the next one as soon as a shown one closes.
//
// Owns at most one interstitial (shared with the kit); the one held is destroyed through the kit before
// the next load. Must not: retry a failed load, load on a show request, or let a load that a newer one
// replaced overwrite it (such an answer is destroyed).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "kits/ads/ads.h"

class InterstitalScript : public engine::Component {
    ENGINE_METHODS(InterstitalScript, engine::Component)
  public:
    std::string _adUnitId;  // copied from the facade once it is initialised
    std::shared_ptr<kits::ads::InterstitialAd> interstitialAd;  // empty until a load fills
    bool isAdLoaded = false;                                    // an interstitial is loaded and may be shown

    // Starts the start-up wait (StartUp).
    void on_start() override;
    // Waits until the facade reports the kit initialised, copies the unit id, waits for the end of the
    // frame and loads.
    engine::Sequence StartUp();

    // Destroys the held interstitial and loads a new one with the one-extra request.
    void LoadAd();
    // Shows the held interstitial when isAdLoaded and no full-screen advertisement is on screen; otherwise
    // nothing.
    void ShowInterAds();
    // The same as ShowInterAds.
    void ShowAd();
    // Attaches the console lines, the reload on close and the failed-to-open line to `ad`.
    void RegisterEventHandlers(const std::shared_ptr<kits::ads::InterstitialAd>& ad);

  private:
    void OnAdLoadAnswer(uint64_t ticket, std::shared_ptr<kits::ads::InterstitialAd> ad,
                        std::optional<kits::ads::AdError> error);
    uint64_t load_ticket_ = 0;  // the latest load; older answers are released unread
};
