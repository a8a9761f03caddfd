/*
 * Runs the splash as a timed chain that loads "Loading" about 12 s of game time after the start
 * (10 + 1 + 1), unless a consent button loads it sooner. The once-per-process flag skips only the
 * advertisement request, so a later visit in the same run waits just as long.
 */
#include "game/frontend/splash.h"

#include "engine/core/engine.h"
#include "engine/platform/app.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/game_facts.h"

ENGINE_METHOD_TABLE(Splash) {
    t.sequence("AdAppOpenDelay", &Splash::AdAppOpenDelay);
    t.sequence("LoadScene", &Splash::LoadScene);
    t.method("Accept", &Splash::Accept);
    t.method("Decline", &Splash::Decline);
    t.method("Privacypolicy", &Splash::Privacypolicy);
}

void Splash::on_start() {
    start_sequence("AdAppOpenDelay");
    engine::application().set_quality_level(2);
}

engine::Sequence Splash::AdAppOpenDelay() {
    co_await engine::wait_seconds(10);
    if (!appOpenShown) {
        // The flag goes up before the call, so a missing facade still counts as this run's one request.
        appOpenShown = true;
        AdsManager::Instance->ShowAppOpen();
    }
    co_await engine::wait_seconds(1);
    // Started by name, so the string must match the entry in the method table.
    start_sequence("LoadScene");
}

engine::Sequence Splash::LoadScene() {
    co_await engine::wait_seconds(1);
    engine::load_scene("Loading");
}

void Splash::Accept() {
    // Stored before the load, so the next scene already finds the key set.
    engine::store().set(GameConstant::FirsttimeCheckConsent, 1);
    engine::load_scene("Loading");
}

void Splash::Decline() {
    engine::store().set(GameConstant::FirsttimeCheckConsent, 1);
    engine::load_scene("Loading");
}

void Splash::Privacypolicy() {
    engine::application().open_url(game::kPrivacyPolicyUrl);
}
