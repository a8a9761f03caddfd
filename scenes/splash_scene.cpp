#include "scenes/splash_scene.h"

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/platform/app.h"
#include "engine/ui/ui.h"
#include "game/frontend/device_checker.h"
#include "game/frontend/splash.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"
#include "scenes/build_helpers.h"

namespace scenes {

void build_splash_scene() {
    using engine::Color;

    // The facade wakes before anything here starts, so the app-open request 10 s in finds it.
    build_ads_manager();
    build_audio_service();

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

    text("ConsentTitle", consent, "Your Privacy", {0, 190}, {1000, 80}, 56);
    text("ConsentText", consent,
         "We use your data to show you personalised ads and to improve the game. Do you agree?", {0, 70},
         {1000, 140}, 34);
    const engine::Ref<engine::Component> target(splash);
    button("Accept", consent, "Accept", {-230, -80}, {360, 110}, kCenter, Color::from_rgba8(40, 160, 70), 40)
        .bind(target, "Accept");
    button("Decline", consent, "Decline", {230, -80}, {360, 110}, kCenter, Color::from_rgba8(120, 120, 130),
           40)
        .bind(target, "Decline");
    button("Privacypolicy", consent, "Privacy Policy", {0, -200}, {460, 80}, kCenter,
           Color::from_rgba8(60, 90, 170), 40)
        .bind(target, "Privacypolicy");
}

}  // namespace scenes
