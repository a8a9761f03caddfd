/*
 * Checks the list of drawing commands made from the UI, the layout of ads over it, and which of
 * the two receives a press. The view tests build elements on a canvas, step the engine and look
 * for commands by their place, kind and colour. The pointer tests add an ad service that answers
 * at once and a button in the middle of the screen that counts its presses. Screen, canvas and ads
 * share one coordinate system with y pointing up, so their boxes can be compared directly.
 */
#include "app/view/ui_view.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/view/pointer_router.h"
#include "kits/ads/ads.h"
#include "scenes/build_helpers.h"
#include "support/engine_fixture.h"

namespace {

using app::view::UiCommand;
using engine::Color;
using engine::UiBox;
using engine::Vector2;

TEST(SpriteGlyphTest, DirectionWordsOfSpriteNames) {
    // A turn wins over a side, so rotate_left gets the round arrow and not the left one. Forward
    // shares the up glyph and brake the down glyph, and words are found in names with underscores
    // as well as in joined capitals. A name without a direction gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"arrow_left", "\u25C0"},
        {"arrow_right", "\u25B6"},
        {"Btn_Heli_Up", "\u25B2"},
        {"Btn_Heli_Down", "\u25BC"},
        {"BtnHeliForward", "\u25B2"},
        {"pedal_brake", "\u25BC"},
        {"rotate_left", "\u21BA"},
        {"rotate_right", "\u21BB"},
        {"loading_background", ""},
        {"button", ""},
        {"", ""},
    };
    for (const auto& [sprite, glyph] : cases) EXPECT_EQ(app::view::sprite_glyph(sprite), glyph) << sprite;
}

class UiViewTest : public testing_support::EngineTest {
  protected:
    UiViewTest() {
        // This is the same size that build() passes on, so the rects in the commands can be
        // compared with screen_rect().
        engine::ui::set_screen_size(1920, 1080);
        canvas = &engine::ui::create_canvas("Canvas").object();
    }
    std::vector<UiCommand> build() {
        std::vector<UiCommand> out;
        app::view::build_ui_view(out, {1920, 1080}, engine_.real_time());
        return out;
    }
    engine::SceneObject* canvas;
};

TEST_F(UiViewTest, ButtonsShowPressedAndDisabled) {
    engine::Button& b =
        scenes::button("Go", *canvas, "Go", {0, 0}, {400, 100}, scenes::kCenter, Color::red());
    engine_.step(0.02);
    auto face_of = [&](const std::vector<UiCommand>& cmds) {
        // The face is the last block before the label; the darker edge comes before it.
        const UiCommand* face = nullptr;
        for (const auto& c : cmds)
            if (c.kind == UiCommand::Kind::Rect) face = &c;
        // The command is returned as a copy, which lets callers pass a temporary list such as
        // build(). The list must hold at least one Rect, or there is nothing to return.
        return *face;
    };
    const auto normal = build();
    EXPECT_EQ(normal.back().kind, UiCommand::Kind::Text);
    EXPECT_EQ(normal.back().text, "Go");
    const UiCommand up = face_of(normal);
    EXPECT_EQ(up.color, Color::red());
    EXPECT_GT(up.radius, 0);

    ASSERT_TRUE(engine::ui::pointer_down(up.rect.center()));
    const UiCommand held = face_of(build());
    // Pure red has r = 1, so a value under 0.8 shows that a held button is drawn darker; its face
    // is also drawn smaller.
    EXPECT_LT(held.color.r, 0.8f);
    EXPECT_LT(held.rect.width, up.rect.width);
    // The press is released before the button is disabled, so that the next picture shows the
    // disabled look and not the held one.
    engine::ui::pointer_up(up.rect.center());

    b.set_interactable(false);
    const auto off = build();
    EXPECT_LT(face_of(off).color.a, 1);
    EXPECT_LT(off.back().color.a, 1) << "the label dims with its button";
}

TEST_F(UiViewTest, SticksWheelsAndCoinPicturesAreRound) {
    const std::pair<const char*, bool> cases[] = {
        {"joystick", true},  {"steering_wheel", true}, {"reward_coins", true},
        {"coin_box", false}, {"button", false},        {"", false},
    };
    for (const auto& [sprite, round] : cases) {
        engine::UiRect& r = scenes::element(std::string("Picture_") + sprite, *canvas, {0, 0}, {200, 200});
        r.object().add_component<engine::Image>(sprite);
        engine_.step(0.02);
        bool found = false;
        // The picture is recognised by its exact rect. A corner radius of at least half the width
        // makes a circle: 100 for a picture 200 wide, less 0.01 for rounding.
        for (const auto& c : build())
            if (c.kind == UiCommand::Kind::Rect && c.rect == r.screen_rect()) {
                found = true;
                EXPECT_EQ(c.radius >= r.screen_rect().width * 0.5f - 0.01f, round) << sprite;
            }
        // If no command matched, the check on the radius would never run, so a match is required
        // as well.
        EXPECT_TRUE(found) << sprite;
        // The next picture takes the same place, and one left behind would match its rect too, so
        // this one is destroyed and the engine stepped first.
        engine::destroy(r.object());
        engine_.step(0.02);
    }
}

TEST_F(UiViewTest, SlidersTogglesAndFillsShowTheirValues) {
    engine::UiRect& s = scenes::element("Volume", *canvas, {0, 0}, {1000, 40});
    s.object().add_component<engine::Image>("slider");
    s.object().add_component<engine::Slider>().set_value(0.25f);
    engine::UiRect& t = scenes::element("Music", *canvas, {0, 300}, {100, 100});
    t.object().add_component<engine::Image>("toggle");
    auto& toggle = t.object().add_component<engine::Toggle>();
    engine::UiRect& f = scenes::element("Bar", *canvas, {0, -300}, {1000, 40});
    auto& bar = f.object().add_component<engine::Image>("bar");
    bar.set_fill(engine::ImageFill::Horizontal);
    bar.set_fill_amount(0.4f);
    engine::UiRect& r = scenes::element("Clock", *canvas, {400, -300}, {100, 100});
    auto& clock = r.object().add_component<engine::Image>("clock");
    clock.set_fill(engine::ImageFill::Radial);
    clock.set_fill_amount(0.7f);
    engine_.step(0.02);

    const UiBox slider = s.screen_rect();
    auto cmds = build();
    // The knob sits a quarter of the way along.
    bool knob = false;
    // The knob is told from the track by being taller than it. At 0.25 its centre belongs a
    // quarter of the track's width from the left end.
    for (const auto& c : cmds)
        if (c.kind == UiCommand::Kind::Rect &&
            std::abs(c.rect.center().x - (slider.x + slider.width * 0.25f)) < 1 &&
            c.rect.height > slider.height)
            knob = true;
    EXPECT_TRUE(knob);
    auto count_in = [&](const std::vector<UiCommand>& list, const UiBox& box) {
        int n = 0;
        for (const auto& c : list)
            if (c.kind == UiCommand::Kind::Rect && box.contains(c.rect.center())) ++n;
        return n;
    };
    // The blocks are counted with the toggle off first, so the test does not depend on how many
    // make up its background, only on one being added when it is on.
    const int off_blocks = count_in(cmds, t.screen_rect());
    toggle.set_is_on(true);
    EXPECT_EQ(count_in(build(), t.screen_rect()), off_blocks + 1) << "a mark shows the toggle on";

    for (const auto& c : build()) {
        if (c.kind != UiCommand::Kind::Rect) continue;
        // The horizontal bar is recognised by its corner and not by its whole rect, because the
        // fill shortens its width to 0.4 of the element.
        if (std::abs(c.rect.x - f.screen_rect().x) < 0.5f && std::abs(c.rect.y - f.screen_rect().y) < 0.5f) {
            EXPECT_NEAR(c.rect.width, f.screen_rect().width * 0.4f, 0.5f);
        }
        // A radial fill keeps the full rect and carries its share in a separate field, so here the
        // whole rect can be compared.
        if (c.rect == r.screen_rect()) {
            EXPECT_FLOAT_EQ(c.radial, 0.7f);
        }
    }
}

TEST(AdOverlayLayoutTest, CountdownThenCloseButton) {
    kits::ads::OnScreenAd ad{};
    ad.format = kits::ads::Format::Rewarded;
    ad.pays_reward = true;
    ad.opened_at = 10;
    // An infinite end stands for an ad that does not end by itself; its countdown runs to the
    // moment when it may be closed.
    ad.ends_at = std::numeric_limits<double>::infinity();
    // The ad opened at 10 and may be closed after 3 s. At 12.2 there are 0.8 s left, rounded up to
    // 1; at exactly 13 the button replaces the countdown.
    struct Case {
        double now;
        bool close;
        std::string countdown;
    } cases[] = {{10, false, "Reward in 3"}, {12.2, false, "Reward in 1"}, {13, true, ""}, {40, true, ""}};
    for (const Case& c : cases) {
        const auto l = app::view::ad_overlay_layout(ad, 3, c.now, {1280, 720});
        EXPECT_EQ(l.close_shown, c.close) << c.now;
        EXPECT_EQ(l.countdown, c.countdown) << c.now;
        EXPECT_EQ(l.title, "Advertisement");
        EXPECT_TRUE(l.screen.contains(l.close_button.center()));
        // The close button lies on the screen but outside the card, so a press on it cannot also
        // be one on the card.
        EXPECT_FALSE(l.card.contains(l.close_button.center()));
    }
    // An ad that ends by itself counts down to its own end.
    ad.format = kits::ads::Format::Interstitial;
    ad.pays_reward = false;
    ad.ends_at = 15;
    // 15 - 10.5 leaves 4.5 s, which is rounded up to 5.
    EXPECT_EQ(app::view::ad_overlay_layout(ad, 3, 10.5, {1280, 720}).countdown, "Ends in 5");
}

class PointerRouterTest : public UiViewTest {
  protected:
    PointerRouterTest() {
        // The button sits in the middle of the canvas, so a tap at `centre` presses it unless
        // something covers it. The count tells whether the press really arrived, apart from the
        // target that the router reports.
        scenes::button("Go", *canvas, "Go", {0, 0}, {400, 100}).add_listener([this] { ++presses; });
        auto& ads = kits::ads::AdService::current();
        ads.set_hold_shows(true);
        kits::ads::Answer a;
        a.delay = 0;
        // The ad test relies on this one second: it passes the same value to the layout and waits
        // 1.1 s before closing.
        a.show_duration = 1;
        ads.set_answer(kits::ads::Format::Interstitial, a);
        engine_.step(0.02);
    }
    app::view::PointerRouter::Target tap(Vector2 at) {
        // Press and release fall on the same point at the same time, and the result is the target
        // reported for the release.
        router.down(at, engine_.real_time());
        return router.up(at, engine_.real_time());
    }
    app::view::PointerRouter router;
    int presses = 0;
    const Vector2 centre{960, 540};
};

TEST_F(PointerRouterTest, TheCanvasGetsPressesUnlessAnAdCoversIt) {
    using T = app::view::PointerRouter::Target;
    EXPECT_EQ(tap(centre), T::Canvas);
    EXPECT_EQ(presses, 1);

    std::shared_ptr<kits::ads::InterstitialAd> ad;
    kits::ads::InterstitialAd::load("unit", {}, [&](auto loaded, auto) { ad = loaded; });
    // Even with a delay of 0 the answer comes through a callback, so frames are run before the
    // pointer is checked.
    engine_.run_frames(2);
    ASSERT_TRUE(ad);
    int clicks = 0;
    ad->clicked.subscribe([&] { ++clicks; });
    ad->show();
    engine_.run_frames(2);
    ASSERT_TRUE(app::view::PointerRouter::blocked_by_ad());

    EXPECT_EQ(tap(centre), T::AdOverlay);
    // The count is still 1, so the tap on the ad did not reach the button beneath it.
    EXPECT_EQ(presses, 1);
    // The click is read after one more frame has run, not straight after the tap.
    engine_.run_frames(1);
    EXPECT_EQ(clicks, 1) << "a tap on the ad is a click on it";
    const auto layout = app::view::ad_overlay_layout(*kits::ads::AdService::current().on_screen(), 1,
                                                     engine_.real_time(), {1920, 1080});
    // Until the countdown ends, the place of the close button counts as part of the ad.
    EXPECT_EQ(tap(layout.close_button.center()), T::AdOverlay) << "no closing during the countdown";
    engine_.run_seconds(1.1);
    EXPECT_EQ(tap(layout.close_button.center()), T::AdClose);
    EXPECT_FALSE(kits::ads::AdService::current().on_screen());
    // With the ad closed the same point belongs to the canvas again, and the button's count goes
    // to 2.
    EXPECT_EQ(tap(centre), T::Canvas);
    EXPECT_EQ(presses, 2);
}

TEST_F(PointerRouterTest, ABannerTakesThePressesOnItsStrip) {
    using T = app::view::PointerRouter::Target;
    // load() is not called here: the banner takes the presses on its strip as soon as it has been
    // created and the frames have run.
    auto banner =
        kits::ads::BannerView::create("unit", kits::ads::AdSize::banner(), kits::ads::AdPosition::Center);
    engine_.run_frames(2);
    const auto strips = app::view::banner_rects(kits::ads::AdService::current(), {1920, 1080});
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_NEAR(strips[0].center().x, 960, 0.5f);
    EXPECT_NEAR(strips[0].center().y, 540, 0.5f);
    // 320 dp at 1080 / 412 pixels each is about 839 pixels, centred on 960, so the strip covers
    // the tap at `centre`.
    EXPECT_NEAR(strips[0].width, 320 * 1080 / 412.0f, 0.5f);
    EXPECT_EQ(tap(centre), T::Banner);
    EXPECT_EQ(presses, 0);
    banner->destroy();
    // No frame is run after destroy(), so the strip has to give up its presses at once.
    EXPECT_EQ(tap(centre), T::Canvas);
    EXPECT_EQ(presses, 1);
}

TEST_F(PointerRouterTest, BannersCoverTheSamePartOfTheCanvasOnEveryWindowShape) {
    auto top =
        kits::ads::BannerView::create("top",
                                      kits::ads::AdSize::anchored_adaptive(kits::ads::AdSize::kFullWidth,
                                                                           kits::ads::Orientation::Landscape),
                                      kits::ads::AdPosition::Top);
    auto rect = kits::ads::BannerView::create("mrec", kits::ads::AdSize::medium_rectangle(),
                                              kits::ads::AdPosition::BottomLeft);
    engine_.run_frames(2);
    // A canvas unit is 1080/412 dp-pixels on the reference screen: 61 dp high, 300 x 250 dp.
    const float unit = 1080.0f / 412.0f;
    for (const engine::Vector2 screen : {engine::Vector2{1920, 1080}, engine::Vector2{1280, 720},
                                         engine::Vector2{2400, 1080}, engine::Vector2{1440, 1080}}) {
        // The canvas is fitted by the smaller of the two ratios: 2400x1080 gives min(1.25, 1) = 1,
        // and 1440x1080 gives min(0.75, 1) = 0.75. Dividing a size in pixels by this scale gives
        // canvas units, which must come out the same on every window.
        const float scale = std::min(screen.x / 1920, screen.y / 1080);
        const auto strips = app::view::banner_rects(kits::ads::AdService::current(), screen);
        ASSERT_EQ(strips.size(), 2u);
        // Strips are expected in the order in which the banners were created, the top one first.
        const engine::UiBox& t = strips[0];
        // The full-width banner spans the window itself and not the scaled canvas, so its width is
        // compared without the scale. Its height does scale: 61 dp is about 160 units, or 120
        // pixels at 0.75.
        EXPECT_EQ(t.width, screen.x) << screen.x << "x" << screen.y;
        EXPECT_NEAR(t.height / scale, 61 * unit, 1) << screen.x << "x" << screen.y;
        // With y pointing up, the banner's top edge is y + height and must meet the top of the
        // window.
        EXPECT_NEAR(t.y + t.height, screen.y, 0.01f);
        const engine::UiBox& m = strips[1];
        EXPECT_NEAR(m.width / scale, 300 * unit, 1) << screen.x << "x" << screen.y;
        EXPECT_NEAR(m.height / scale, 250 * unit, 1) << screen.x << "x" << screen.y;
        EXPECT_EQ(m.x, 0);
        EXPECT_EQ(m.y, 0);
    }
    top->destroy();
    rect->destroy();
}

// Each loaded banner shows its "Ad" tag and the word beside it, small enough to fit inside the banner on
// every window (the renderer shrinks a label to half its size at most; the word is about nine heights wide).
TEST_F(PointerRouterTest, TheAdvertisementWordFitsInsideEveryBanner) {
    namespace ads = kits::ads;
    // The fixture sets an answer for interstitials only, so banners get their own, also without
    // delay.
    kits::ads::Answer quick;
    quick.delay = 0;
    ads::AdService::current().set_answer(ads::Format::Banner, quick);
    std::vector<std::shared_ptr<ads::BannerView>> views = {
        ads::BannerView::create("strip", ads::AdSize::banner(), ads::AdPosition::Bottom),
        ads::BannerView::create("mrec", ads::AdSize::medium_rectangle(), ads::AdPosition::BottomLeft),
        ads::BannerView::create(
            "top", ads::AdSize::anchored_adaptive(ads::AdSize::kFullWidth, ads::Orientation::Landscape),
            ads::AdPosition::Top)};
    for (auto& v : views) v->load({});
    engine_.run_frames(3);
    for (const Vector2 screen : {Vector2{1920, 1080}, Vector2{1280, 720}, Vector2{640, 360}}) {
        std::vector<UiCommand> out;
        // build() always draws at 1920x1080, so the view is called directly here with each window
        // size.
        app::view::build_ui_view(out, screen, engine_.real_time());
        const auto strips = app::view::banner_rects(ads::AdService::current(), screen);
        int words = 0;
        for (const auto& c : out) {
            if (c.kind != UiCommand::Kind::Text || c.text != "Advertisement") continue;
            ++words;
            // The word needs about nine times its font size in width: at 10 pixels the rect must
            // be at least 90 wide.
            EXPECT_LE(c.font_px * 9, c.rect.width + 0.01f) << screen.x;
            bool inside = false;
            // The label has to lie wholly within a single strip; being partly in one and partly in
            // another does not count.
            for (const UiBox& r : strips)
                inside |= c.rect.x >= r.x && c.rect.y >= r.y &&
                          c.rect.x + c.rect.width <= r.x + r.width + 0.01f &&
                          c.rect.y + c.rect.height <= r.y + r.height + 0.01f;
            EXPECT_TRUE(inside) << screen.x;
        }
        // One word for each of the three banners. Without this count, a label that was never drawn
        // would escape the checks in the loop.
        EXPECT_EQ(words, 3) << screen.x;
    }
    // The service is reached through current() and not owned by this test, so the banners are
    // taken out of it at the end.
    for (auto& v : views) v->destroy();
}

}  // namespace
