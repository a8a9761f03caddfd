#include "game/frontend/splash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/platform/app.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/game_facts.h"
#include "scenes/ads_manager_piece.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace {

using testing_support::kFrame;

// A splash scene as the game authors it, reduced to what the splash itself needs: optionally the
// advertising facade, the Splash component and its three buttons bound by name. "Loading" is a marker.
class SplashTest : public testing_support::EngineTest {
  protected:
    SplashTest() {
        engine_.register_scene("Splash", [this] {
            if (with_facade_) scenes::build_ads_manager();
            auto& splash = engine::create_object("Splash").add_component<Splash>();
            engine::SceneObject& canvas = engine::ui::create_canvas("SplashCanvas").object();
            float x = 300;
            for (const char* name : {"Accept", "Decline", "Privacypolicy"}) {
                engine::UiRect& r = engine::ui::create_element(name, canvas);
                r.set_frame({x, 200}, {300, 100});
                r.object().add_component<engine::Button>().bind(engine::Ref<engine::Component>(splash), name);
                x += 400;
            }
        });
        engine_.register_scene("Loading", [] { engine::create_object("LoadingMarker"); });
    }
    // Runs frames until `seconds` of game time have passed since the splash opened.
    void run_until(double seconds) {
        while (engine_.game_time() < seconds - 1e-9) engine_.step(kFrame);
    }
    // Presses a splash button the way a player does: at its centre on screen.
    void press(const std::string& name) {
        for (const auto& b : engine::ui::visible_buttons())
            if (b.name == name) {
                ASSERT_TRUE(engine::ui::press_button_at(b.rect.center())) << name;
                return;
            }
        FAIL() << "no visible button " << name;
    }
    // App-open requests that reached the facade: shown, or refused as not ready.
    static int app_open_requests() {
        int n = 0;
        for (const auto& l : engine::console::lines())
            if (l.text == "Showing app open ad." || l.text == "App open ad is not ready yet.") ++n;
        return n;
    }

    bool with_facade_ = true;
};

TEST_F(SplashTest, StartSetsQualityLevelTwo) {
    ASSERT_TRUE(engine_.open_scene("Splash"));
    engine_.step(kFrame);
    EXPECT_EQ(engine::application().quality_level(), 2);
}

TEST_F(SplashTest, WaitingAsksForAppOpenOnceAtTenSecondsAndLeavesAtTwelve) {
    GameConstant::LoadedScene = "SelectionScene";
    ASSERT_TRUE(engine_.open_scene("Splash"));
    run_until(9.95);
    EXPECT_FALSE(Splash::appOpenShown);
    EXPECT_EQ(app_open_requests(), 0);

    run_until(10.05);
    EXPECT_TRUE(Splash::appOpenShown);
    EXPECT_EQ(app_open_requests(), 1);

    run_until(11.95);
    EXPECT_EQ(engine_.active_scene_name(), "Splash");
    run_until(12.1);
    EXPECT_EQ(engine_.active_scene_name(), "Loading");
    EXPECT_EQ(app_open_requests(), 1);
    // Waiting out the splash is no consent answer, and the splash stores no target.
    EXPECT_FALSE(engine_.store().has(GameConstant::FirsttimeCheckConsent));
    EXPECT_EQ(GameConstant::LoadedScene, "SelectionScene");
}

TEST_F(SplashTest, ConsentButtonStoresKeyAndLeavesAtOnceWithoutAppOpen) {
    struct Case {
        const char* button;
        double press_at;  // game seconds after the splash opened
    };
    const std::vector<Case> cases = {{"Accept", 0.5}, {"Decline", 0.5}, {"Accept", 9.9}, {"Decline", 9.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.press_at));
        engine::console::clear();
        Splash::appOpenShown = false;
        engine_.store().set(GameConstant::FirsttimeCheckConsent, 0);
        GameConstant::LoadedScene = "GamePlay";
        ASSERT_TRUE(engine_.open_scene("Splash"));
        const double opened = engine_.game_time();
        run_until(opened + c.press_at);
        press(c.button);
        EXPECT_EQ(engine_.store().get(GameConstant::FirsttimeCheckConsent), 1);
        engine_.step(kFrame);
        EXPECT_EQ(engine_.active_scene_name(), "Loading");
        EXPECT_EQ(GameConstant::LoadedScene, "GamePlay");
        // The splash's sequences ended with its scene: no request for the rest of the process.
        run_until(engine_.game_time() + 15);
        EXPECT_FALSE(Splash::appOpenShown);
        EXPECT_EQ(app_open_requests(), 0);
        EXPECT_EQ(engine_.active_scene_name(), "Loading");
    }
}

TEST_F(SplashTest, LaterSplashInTheSameProcessSkipsTheRequestButStillLeaves) {
    Splash::appOpenShown = true;
    ASSERT_TRUE(engine_.open_scene("Splash"));
    run_until(12.1);
    EXPECT_EQ(app_open_requests(), 0);
    EXPECT_EQ(engine_.active_scene_name(), "Loading");
}

TEST_F(SplashTest, WithoutFacadeTheRequestEndsInOneErrorAndOnlyButtonsLeave) {
    with_facade_ = false;
    ASSERT_TRUE(engine_.open_scene("Splash"));
    run_until(20);
    EXPECT_TRUE(Splash::appOpenShown);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(engine_.active_scene_name(), "Splash");

    press("Decline");
    engine_.step(kFrame);
    EXPECT_EQ(engine_.active_scene_name(), "Loading");
    EXPECT_EQ(engine_.store().get(GameConstant::FirsttimeCheckConsent), 1);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(SplashTest, PrivacyButtonOpensThePrivacyPageAndStays) {
    ASSERT_TRUE(engine_.open_scene("Splash"));
    engine_.step(kFrame);
    press("Privacypolicy");
    engine_.step(kFrame);
    EXPECT_EQ(engine::application().opened_urls(),
              std::vector<std::string>{std::string(game::kPrivacyPolicyUrl)});
    EXPECT_EQ(engine_.active_scene_name(), "Splash");
    EXPECT_FALSE(engine_.store().has(GameConstant::FirsttimeCheckConsent));
}

}  // namespace
