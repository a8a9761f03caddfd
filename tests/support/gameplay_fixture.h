// The real gameplay scene set up as the game reaches it: "GamePlay" registered, and the advertising facade
// and the audio service already up and settled for 2 s, as the splash leaves them. Each test gets its own
// engine; the fixture opens no scene, so a test still chooses the mode, the level and when to open.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "kits/ads/ads.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"
#include "scenes/gameplay_scene.h"
#include "support/process_state.h"

namespace testing_support {

// A full-screen advertisement covers the game until it ends, as on a phone, so a player watches it out
// before pressing anything: steps `e` by `step` until none is on screen, at most `patience` real seconds.
inline void wait_out_advertisement(engine::Engine& e, double step, double patience = 20) {
    for (double waited = 0; waited < patience && kits::ads::AdService::current().on_screen(); waited += step)
        e.step(step);
}

class GameplayTest : public FreshProcessTest {
  protected:
    // With `stand_ins`, also the "Gameplay" alias and a "Loading" scene holding only "LoadingMarker", so a
    // scene change the game asks for has somewhere to go.
    explicit GameplayTest(bool stand_ins = true) {
        e.register_scene("GamePlay", scenes::build_gameplay_scene);
        if (stand_ins) {
            e.alias_scene("Gameplay", "GamePlay");
            e.register_scene("Loading", [] { engine::create_object("LoadingMarker"); });
        }
        scenes::build_ads_manager();
        scenes::build_audio_service();
        e.run_seconds(2.0, 0.05);
    }

    engine::Engine e;
};

}  // namespace testing_support
