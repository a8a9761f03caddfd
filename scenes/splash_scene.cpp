#include "scenes/splash_scene.h"

#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/color.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/frontend/device_checker.h"
#include "game/frontend/splash.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Vector2;

// A button with a tinted image and a centred label, bound by name to `method` of `target`.
engine::Button& add_button(engine::SceneObject& parent, std::string name, std::string label, Vector2 center,
                           Vector2 size, Color tint, engine::Component& target, std::string method) {
    engine::UiRect& rect = engine::ui::create_element(std::move(name), parent);
    rect.set_centered(center, size);
    rect.object().add_component<engine::Image>("button").set_color(tint);
    auto& button = rect.object().add_component<engine::Button>();
    button.bind(engine::Ref<engine::Component>(target), std::move(method));

    engine::UiRect& label_rect = engine::ui::create_element("Label", rect.object());
    label_rect.fill_parent();
    label_rect.set_hit_target(false);
    label_rect.object().add_component<engine::Text>(std::move(label)).set_font_size(40);
    return button;
}

engine::Text& add_text(engine::SceneObject& parent, std::string name, std::string text, Vector2 center,
                       Vector2 size, float font_size) {
    engine::UiRect& rect = engine::ui::create_element(std::move(name), parent);
    rect.set_centered(center, size);
    auto& t = rect.object().add_component<engine::Text>(std::move(text));
    t.set_font_size(font_size);
    return t;
}

}  // namespace

void build_splash_scene() {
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

    add_text(root, "Title", "Fire Rescue", {0, 330}, {1400, 160}, 110);

    engine::UiRect& panel = engine::ui::create_element("ConsentPanel", root);
    panel.set_centered({0, -120}, {1100, 520});
    panel.object().add_component<engine::Panel>().set_background(Color::from_rgba8(20, 20, 28, 230));
    engine::SceneObject& consent = panel.object();

    add_text(consent, "ConsentTitle", "Your Privacy", {0, 190}, {1000, 80}, 56);
    add_text(consent, "ConsentText",
             "We use your data to show you personalised ads and to improve the game. Do you agree?", {0, 70},
             {1000, 140}, 34);
    add_button(consent, "Accept", "Accept", {-230, -80}, {360, 110}, Color::from_rgba8(40, 160, 70), splash,
               "Accept");
    add_button(consent, "Decline", "Decline", {230, -80}, {360, 110}, Color::from_rgba8(120, 120, 130),
               splash, "Decline");
    add_button(consent, "Privacypolicy", "Privacy Policy", {0, -200}, {460, 80},
               Color::from_rgba8(60, 90, 170), splash, "Privacypolicy");
}

}  // namespace scenes
