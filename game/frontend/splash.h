// The first scene's component: graphics quality, the consent choice, the privacy link and the timed
// app-open request before the game moves on to the loading scene by itself.
//
// Owns nothing: the buttons are bound to it by name in the scene, and the advertising facade it asks for
// the app-open advertisement is reached through AdsManager::Instance without a test (it must exist in or
// before this scene; when it does not, the request ends the timed sequence with one error line and the
// player leaves only through Accept or Decline). Must not: store anything but the consent key, or leave
// for any scene but "Loading" (the splash stores no target, so the loading scene's first visit decides).
#pragma once

#include "engine/core/object.h"
#include "engine/core/sequence.h"

class Splash : public engine::Component {
    ENGINE_METHODS(Splash, engine::Component)
  public:
    // True once the splash has asked for the app-open advertisement in this process; never reset.
    static inline bool appOpenShown = false;

    // Starts AdAppOpenDelay, then sets the graphics quality level to 2.
    void on_start() override;

    // Game time: 10 s, the once-per-process app-open request, 1 s, then starts LoadScene.
    engine::Sequence AdAppOpenDelay();
    // Game time: 1 s, then loads "Loading".
    engine::Sequence LoadScene();

    // Consent buttons (identical): store "FirsttimeCheckConsent" := 1 and load "Loading" at once.
    void Accept();
    void Decline();
    // Opens the studio's privacy page with the system's link opener.
    void Privacypolicy();
};
