// The app-open advertisement: loads one (for landscape) once the advertising kit reports its
// initialisation and shows it when the facade asks, while the kit reports it showable.
//
// Owns at most one app-open advertisement (shared with the kit); the held one is destroyed through the
// kit before the next load. Must not: reload after a show, load on a show request, or let a superseded
// load overwrite a newer one (such an answer is destroyed).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "kits/ads/ads.h"

class AppOpen : public engine::Component {
    ENGINE_METHODS(AppOpen, engine::Component)
  public:
    std::string _adUnitId;                            // copied from the facade once it is initialised
    std::shared_ptr<kits::ads::AppOpenAd> appOpenAd;  // empty until a load fills

    // Starts the start-up wait (StartUp).
    void on_start() override;
    // Waits until the facade reports the kit initialised, copies the unit id and loads.
    engine::Sequence StartUp();

    // Destroys the held advertisement and loads a new one for landscape with the one-extra request.
    void LoadAppOpenAd();
    // The same as LoadAppOpenAd.
    void OnLoadAds();
    // Nothing while a full-screen advertisement (this one included) is on screen. Otherwise shows the held
    // advertisement when the kit reports it showable; else the error "App open ad is not ready yet.".
    void ShowAppOpenAd();
    // Attaches the console lines to `ad`.
    void RegisterEventHandlers(const std::shared_ptr<kits::ads::AppOpenAd>& ad);

  private:
    void OnAdLoadAnswer(uint64_t ticket, std::shared_ptr<kits::ads::AppOpenAd> ad,
                        std::optional<kits::ads::AdError> error);
    uint64_t load_ticket_ = 0;  // the latest load; older answers are released unread
};
