#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/view/ui_view.h"
#include "app/window/window_fixture.h"
#include "engine/core/engine.h"
#include "engine/media/animation.h"
#include "engine/media/render.h"
#include "engine/ui/image_fade.h"
#include "game/core/game_constant.h"
#include "game/core/player_behaviour_status.h"
#include "kits/ads/ads.h"
#include "scenes/build_helpers.h"
#include "scenes/fire_prop_piece.h"
#include "scenes/registry.h"

namespace {

using engine::Color;
using engine::UiBox;
using engine::Vector2;

class WindowSceneTest : public testing_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        scenes::register_all(engine_);
    }

    engine::UiRect& rect_named(const std::string& name) {
        engine::SceneObject* o = engine_.find_object(name);
        EXPECT_TRUE(o) << name;
        return engine::ui::rect_of(*o);
    }
    // A point on a block's face clear of its centred label: near its bottom-left corner, inside the rounding.
    static Vector2 face_point(const UiBox& b) { return {b.x + b.width * 0.1f, b.y + b.height * 0.16f}; }

    // Every button a player can press shows its own face colour where its label is not.
    void expect_button_faces() {
        int checked = 0;
        for (const auto& b : engine::ui::visible_buttons()) {
            if (!b.reachable) continue;
            const engine::Image* image = b.button->object().get_component<engine::Image>();
            if (!image || image->color().a < 0.99f) continue;
            const Vector2 at = face_point(b.rect);
            EXPECT_TRUE(near(pixel(at.x, at.y), image->color(), 0.04f))
                << b.name << " at " << at.x << "," << at.y;
            ++checked;
        }
        EXPECT_GT(checked, 0) << "no button on screen";
    }
    // Share of the pixels in a box that are close to `c`.
    float share_of(const UiBox& box, Color c, float tolerance = 0.06f) const {
        int hits = 0, total = 0;
        for (float y = box.y + 1; y < box.y + box.height - 1; y += 3)
            for (float x = box.x + 1; x < box.x + box.width - 1; x += 3, ++total)
                if (near(pixel(x, y), c, tolerance)) ++hits;
        return total ? static_cast<float>(hits) / static_cast<float>(total) : 0;
    }
    void open_splash() {
        ASSERT_TRUE(engine_.open_scene("Splash"));
        frames(3);
    }
    void accept_consent() {
        click(rect_named("Accept").screen_rect().center());
        frames(2);
        ASSERT_EQ(engine_.active_scene_name(), "Loading");
    }
};

TEST_F(WindowSceneTest, SplashShowsItsBackgroundTitleAndConsentPanel) {
    open_splash();
    keep_screenshot("splash");
    EXPECT_GT(distinct_colours(), 8u);
    const Color background = Color::from_rgba8(150, 30, 20);
    EXPECT_TRUE(near(pixel(8, 8), background));
    EXPECT_TRUE(near(pixel(kWidth - 8, kHeight - 8), background));

    const UiBox panel = rect_named("ConsentPanel").screen_rect();
    EXPECT_TRUE(
        near(pixel(panel.x + 24, panel.y + 24), blend(Color::from_rgba8(20, 20, 28, 230), background)));
    // The title and the panel's texts are drawn in white.
    EXPECT_GT(share_of(rect_named("Title").screen_rect(), Color::white(), 0.1f), 0.05f);
    EXPECT_GT(share_of(rect_named("ConsentTitle").screen_rect(), Color::white(), 0.1f), 0.05f);
    expect_button_faces();
}

TEST_F(WindowSceneTest, AClickAtAButtonsPlacePressesIt) {
    open_splash();
    engine::Button& accept = *engine_.find_object("Accept")->get_component<engine::Button>();
    int presses = 0;
    accept.add_listener([&] { ++presses; });
    const UiBox face = accept.get_component<engine::UiRect>()->screen_rect();
    const Color colour = accept.get_component<engine::Image>()->color();

    mouse(SDL_MOUSEBUTTONDOWN, face.center());
    frame();
    // Held down, the button shows pressed: darker than its face.
    const Color held = pixel(face.x + face.width * 0.12f, face.center().y);
    EXPECT_LT(held.g, colour.g - 0.1f);
    EXPECT_EQ(presses, 0);
    mouse(SDL_MOUSEBUTTONUP, face.center());
    frame();
    EXPECT_EQ(presses, 1);
    frame();
    EXPECT_EQ(engine_.active_scene_name(), "Loading");

    // A click beside it presses nothing.
    open_splash();
    int others = 0;
    for (const char* name : {"Accept", "Decline", "Privacypolicy"})
        engine_.find_object(name)->get_component<engine::Button>()->add_listener([&] { ++others; });
    click({10, 10});
    EXPECT_EQ(others, 0);
    EXPECT_EQ(engine_.active_scene_name(), "Splash");
}

TEST_F(WindowSceneTest, LoadingSceneShowsTheBarFillingUp) {
    open_splash();
    accept_consent();
    frames(45);
    keep_screenshot("loading");
    const Color background = Color::from_rgba8(24, 28, 40);
    EXPECT_TRUE(near(pixel(8, 8), background));
    EXPECT_GT(share_of(rect_named("Title").screen_rect(), Color::white(), 0.1f), 0.05f);

    const auto& filler = *engine_.find_object("Loadingfiller")->get_component<engine::Image>();
    const float fill = filler.fill_amount();
    ASSERT_GT(fill, 0.1f);
    ASSERT_LT(fill, 0.9f);
    const UiBox bar = rect_named("Loadingfiller").screen_rect();
    // Filled on the left in the bar's orange, the rest still the frame's grey.
    EXPECT_TRUE(near(pixel(bar.x + bar.width * fill * 0.5f, bar.center().y), filler.color(), 0.04f));
    EXPECT_TRUE(near(pixel(bar.x + bar.width * (fill + 1) * 0.5f, bar.center().y),
                     Color::from_rgba8(60, 60, 70), 0.04f));
}

TEST_F(WindowSceneTest, MainMenuShowsItsBackgroundAndTitle) {
    open_splash();
    accept_consent();
    frames(150);
    ASSERT_EQ(engine_.active_scene_name(), "MainMenu");
    frames(10);
    keep_screenshot("main_menu");
    EXPECT_GT(distinct_colours(), 8u);
    EXPECT_GT(share_of(rect_named("Title").screen_rect(), Color::white(), 0.1f), 0.02f);
    // Banners show as strips where the service puts them, over the menu.
    if (const auto* ads = engine_.find_service<kits::ads::AdService>()) {
        const auto banners = ads->visible_banners();
        const auto strips = app::view::banner_rects(*ads, engine::ui::screen_size());
        for (std::size_t i = 0; i < strips.size(); ++i)
            if (banners[i].loaded) {
                EXPECT_TRUE(near(pixel(strips[i].x + strips[i].width - 6, strips[i].y + 4),
                                 Color{0.96f, 0.96f, 0.9f, 1}));
            }
    }
    expect_button_faces();
}

TEST_F(WindowSceneTest, ALevelShowsTheWorldThroughItsCameraUnderTheHud) {
    scenes::build_splash_services();
    // A stored mode without levels, so no level script and no cut-scene takes the view.
    engine_.store().set(GameConstant::SelectedMode, 2);
    ASSERT_TRUE(engine_.open_scene("GamePlay"));
    frames(150, 0.05);  // the environment arrives and the loading screen goes
    if (!engine::Camera::main_camera()) {
        // Put the firefighter down in front of a fire.
        engine::SceneObject& spawn = scenes::empty_object("TestSpawn", {0, 0, -6});
        scenes::build_fire({0, 0, 2}, 1.5f);
        engine::find_first<PlayerBehaviourStatus>()->ActiveThirdPerson(
            engine::Ref<engine::Transform>(spawn.transform()));
        frames(40, 0.05);
    }
    const engine::Camera* camera = engine::Camera::main_camera();
    ASSERT_TRUE(camera);
    keep_screenshot("level");
    EXPECT_GT(distinct_colours(), 20u);
    // The world fills the middle: not the camera's empty background.
    EXPECT_LT(share_of({kWidth * 0.3f, kHeight * 0.1f, kWidth * 0.4f, kHeight * 0.4f}, camera->background),
              0.5f);
    // Above the horizon the sky (the camera's background) shows; below it the ground and what stands on it.
    EXPECT_GT(
        share_of({kWidth * 0.36f, kHeight * 0.7f, kWidth * 0.22f, kHeight * 0.1f}, camera->background, 0.05f),
        0.3f);
    EXPECT_LT(share_of({0, 0, float(kWidth), kHeight * 0.3f}, camera->background, 0.05f), 0.05f);
    // Fire particles glow above the flame, somewhere in the view.
    EXPECT_GT(share_of({0, 0, float(kWidth), float(kHeight)}, Color::from_rgba8(255, 150, 40), 0.25f),
              0.0005f);
    expect_button_faces();
}

TEST_F(WindowSceneTest, AFadeFlagFadesTheScreen) {
    engine_.register_scene("Fade", [] {
        engine::SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
        engine::UiRect& back = engine::ui::create_element("Back", canvas);
        back.object().add_component<engine::Image>().set_color(Color::white());
        engine::UiRect& fade = engine::ui::create_element("Fade", canvas);
        fade.object().add_component<engine::Image>("fade").set_color(Color::clear());
        fade.object().add_component<engine::Animator>();
        fade.object().add_component<engine::ImageFade>().parameter = "isfadding";
    });
    ASSERT_TRUE(engine_.open_scene("Fade"));
    frames(2);
    EXPECT_TRUE(near(pixel(kWidth / 2, kHeight / 2), Color::white()));
    engine_.find_object("Fade")->get_component<engine::Animator>()->set_bool("isfadding", true);
    frames(15);  // a quarter of a second: half way
    const Color mid = pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(mid.r, 0.3f);
    EXPECT_LT(mid.r, 0.7f);
    frames(30);
    EXPECT_TRUE(near(pixel(kWidth / 2, kHeight / 2), Color::black()));
}

TEST_F(WindowSceneTest, AResizeKeepsTheLayout) {
    open_splash();
    window->set_size(800, 600);
    // The X server applies the size in its own time, which a loaded machine stretches well past a fifth
    // of a second: wait for it by the clock, with a generous limit, reading the window's events only, so
    // the splash's own timers do not move on however long it takes.
    const Uint64 give_up = SDL_GetTicks64() + 10000;
    while ((window->width() != 800 || window->height() != 600) && SDL_GetTicks64() < give_up) {
        SDL_Delay(10);
        window->pump_events();
    }
    frame();
    ASSERT_EQ(window->width(), 800);
    ASSERT_EQ(window->height(), 600);
    frames(2);
    keep_screenshot("splash_800x600");
    EXPECT_EQ(engine::ui::screen_size(), (Vector2{800, 600}));
    // The consent panel stays centred and whole, its buttons where the clicks go.
    const UiBox panel = rect_named("ConsentPanel").screen_rect();
    EXPECT_NEAR(panel.center().x, 400, 1);
    EXPECT_GE(panel.x, 0);
    EXPECT_LE(panel.x + panel.width, 800);
    expect_button_faces();
    accept_consent();
}

class AdOverlayTest : public testing_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        engine_.register_scene("Menu", [] {
            engine::SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
            scenes::button("Play", canvas, "Play", {0, 0}, {500, 160});
        });
        ASSERT_TRUE(engine_.open_scene("Menu"));
        play = engine_.find_object("Play")->get_component<engine::Button>();
        play->add_listener([this] { ++presses; });
        centre = play->get_component<engine::UiRect>()->screen_rect().center();

        auto& ads = kits::ads::AdService::current();
        ads.set_hold_shows(true);
        kits::ads::Answer answer;
        answer.delay = 0;
        answer.show_duration = 1;
        ads.set_answer(kits::ads::Format::Interstitial, answer);
    }
    void show_ad() {
        kits::ads::InterstitialAd::load("test-unit", {}, [this](auto loaded, auto) { ad = loaded; });
        frames(3);
        ASSERT_TRUE(ad);
        ad->show();
        frames(3);
        ASSERT_TRUE(kits::ads::AdService::current().on_screen());
    }

    engine::Button* play = nullptr;
    Vector2 centre;
    int presses = 0;
    std::shared_ptr<kits::ads::InterstitialAd> ad;
};

TEST_F(AdOverlayTest, AFullScreenAdBlocksPressesUntilClosedAfterItsCountdown) {
    click(centre);
    ASSERT_EQ(presses, 1);

    show_ad();
    keep_screenshot("ad_overlay");
    // The overlay covers the button: its light card where the button was, the dark shade at the edges.
    EXPECT_TRUE(near(pixel(centre.x, centre.y + 200), Color{0.93f, 0.93f, 0.95f, 1}));
    EXPECT_LT(pixel(4, 4).r, 0.1f);
    click(centre);
    EXPECT_EQ(presses, 1) << "the press went through the advertisement";

    // No close button during the countdown; a press where it will be does nothing.
    const auto& ads = kits::ads::AdService::current();
    const Vector2 close =
        app::view::ad_overlay_layout(*ads.on_screen(), 1, engine_.real_time(), engine::ui::screen_size())
            .close_button.center();
    EXPECT_FALSE(near(pixel(close.x, close.y), Color{0.85f, 0.2f, 0.15f, 1}, 0.05f));
    click(close);
    ASSERT_TRUE(kits::ads::AdService::current().on_screen());

    frames(65);  // the countdown is over
    keep_screenshot("ad_overlay_watched");
    EXPECT_TRUE(near(pixel(close.x - 25, close.y), Color{0.85f, 0.2f, 0.15f, 1}, 0.05f));
    click(centre);
    EXPECT_EQ(presses, 1);
    click(close);
    EXPECT_FALSE(kits::ads::AdService::current().on_screen());
    EXPECT_EQ(
        kits::ads::AdService::current().count(kits::ads::RecordKind::Show, kits::ads::Format::Interstitial),
        1u);

    frames(2);
    click(centre);
    EXPECT_EQ(presses, 2);
}

TEST_F(AdOverlayTest, KeysAreWithheldWhileAnAdIsUp) {
    show_ad();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
    frame();
    EXPECT_FALSE(engine::input().key_held(engine::Key::Space));
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    frame();
    kits::ads::AdService::current().finish_on_screen(kits::ads::ShowOutcome::ClosedEarly);
    frames(2);
    e.type = SDL_KEYDOWN;
    SDL_PushEvent(&e);
    frame();
    EXPECT_TRUE(engine::input().key_held(engine::Key::Space));
}

}  // namespace
