#include "scenes/splash_scene.h"

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/platform/app.h"
#include "engine/ui/ui.h"
#include "game/analytics/fire_base_listener.h"
#include "game/frontend/device_checker.h"
#include "game/frontend/splash.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/analytics_piece.h"
#include "scenes/audio_service_piece.h"
#include "scenes/build_helpers.h"

namespace scenes {

void build_splash_scene() {
    using engine::Color;

    // The facade wakes before anything here starts, so the app-open request 10 s in finds it.
    build_ads_manager();
    build_audio_service();
    // Analytics next, so the consent panel's hooks below find this facade instead of making one.
    build_analytics_start_up();
    FireBaseListener& listener = build_analytics_listener();
    const engine::Ref<engine::Component> hooks(listener);

    // Started before the device check, so the pipeline lands on the quality level the splash sets.
    auto& splash = engine::create_object("Splash").add_component<Splash>();

    auto& checker = engine::create_object("DeviceChecker").add_component<DeviceChecker>();
    checker.DesireMemory = kDesireMemoryMb;
    checker.assets.push_back(std::make_shared<engine::RenderPipelineAsset>(std::string(kLowMemoryPipeline)));
    checker.assets.push_back(std::make_shared<engine::RenderPipelineAsset>(std::string(kHighMemoryPipeline)));

    engine::Canvas& canvas = engine::ui::create_canvas("SplashCanvas");
    engine::SceneObject& root = canvas.object();

    engine::UiRect& background = engine::ui::create_element("Background", root);
    background.fill_parent();
    background.object()
        .add_component<engine::Image>("splash_background")
        .set_color(Color::from_rgba8(150, 30, 20));

    text("Title", root, "Fire Rescue", {0, 330}, {1400, 160}, 110);

    engine::UiRect& panel = element("ConsentPanel", root, {0, -120}, {1100, 520});
    panel.object().add_component<engine::Panel>().set_background(Color::from_rgba8(20, 20, 28, 230));
    engine::SceneObject& consent = panel.object();
    bind_panel_hooks(consent, listener, "UserConsent_Panel_Opened", "UserConsent_Panel_Closed");

    text("ConsentTitle", consent, "Your Privacy", {0, 190}, {1000, 80}, 56);
    text("ConsentText", consent,
         "We use your data to show you personalised ads and to improve the game. Do you agree?", {0, 70},
         {1000, 140}, 34);
    const engine::Ref<engine::Component> target(splash);
    // The click is reported before the choice moves the game on.
    engine::Button& accept = button("Accept", consent, "Accept", {-230, -80}, {360, 110}, kCenter,
                                    Color::from_rgba8(40, 160, 70), 40);
    accept.bind(hooks, "UserConsentYes_BtnClick");
    accept.bind(target, "Accept");
    engine::Button& decline = button("Decline", consent, "Decline", {230, -80}, {360, 110}, kCenter,
                                     Color::from_rgba8(120, 120, 130), 40);
    decline.bind(hooks, "UserConsentNo_BtnClick");
    decline.bind(target, "Decline");
    button("Privacypolicy", consent, "Privacy Policy", {0, -200}, {460, 80}, kCenter,
           Color::from_rgba8(60, 90, 170), 40)
        .bind(target, "Privacypolicy");
}

}  // namespace scenes
