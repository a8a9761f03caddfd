// Banners never hide what a player needs: on every screen the game shows with a banner (the anchored one
// across the top in the menus, the selection and play; the medium rectangle in the bottom-left corner with
// the pause, completed and failed panels), no shown button or text lies under a banner, on windows of
// several shapes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/view/ui_view.h"
#include "engine/media/audio.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "game/missions/level_base.h"
#include "game/world/v_third_person_input.h"
#include "kits/ads/ads.h"
#include "support/front_end_fixture.h"
#include "support/gameplay_fixture.h"

namespace {

using engine::UiBox;
using engine::Vector2;

const std::vector<Vector2> kScreens = {{1920, 1080}, {1280, 720}, {2400, 1080}, {1440, 1080}};

std::string describe(Vector2 screen) {
    return std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
}

bool overlaps(const UiBox& a, const UiBox& b) {
    const UiBox i = UiBox::intersect(a, b);
    return i.width > 0.5f && i.height > 0.5f;
}

// A text a modal's shade lies over is not in front of the player: whatever takes a press at its centre is
// the text or what holds it, or nothing does.
bool in_front(const engine::ui::TextInfo& t) {
    const engine::SceneObject* hit = engine::ui::hit_test(t.rect.center());
    if (!hit || !t.text_component) return true;
    for (const engine::Transform* o = &t.text_component->transform(); o; o = o->parent())
        if (&o->object() == hit) return true;
    return false;
}

// The banners shown now, as the window draws them; then every shown button and text clear of them.
void expect_clear_of_banners(const std::string& where, int banners_expected) {
    SCOPED_TRACE(where + " on " + describe(engine::ui::screen_size()));
    const auto rects = app::view::banner_rects(kits::ads::AdService::current(), engine::ui::screen_size());
    ASSERT_EQ(static_cast<int>(rects.size()), banners_expected) << "banners shown";
    int seen = 0;
    for (const auto& b : engine::ui::visible_buttons()) {
        ++seen;
        for (const UiBox& r : rects) EXPECT_FALSE(overlaps(b.rect, r)) << "button " << b.name;
    }
    for (const auto& t : engine::ui::visible_texts()) {
        if (!in_front(t)) continue;
        for (const UiBox& r : rects) EXPECT_FALSE(overlaps(t.rect, r)) << "text \"" << t.text << "\"";
    }
    EXPECT_GT(seen, 0) << "nothing to press";
}

class MenuBanners : public testing_support::FrontEndTest, public ::testing::WithParamInterface<Vector2> {
  protected:
    void SetUp() override { engine::ui::set_screen_size(int(GetParam().x), int(GetParam().y)); }
    // Presses a shown button and lets the menu move on.
    void press_and_run(const std::string& name, double seconds) {
        ASSERT_TRUE(press(name)) << name;
        run(seconds);
    }
    // Closes a full-screen advertisement as a player would, once it lets him.
    void close_any_ad() {
        for (int i = 0; i < 600 && kits::ads::AdService::current().on_screen(); ++i) run(0.1);
        ASSERT_FALSE(kits::ads::AdService::current().on_screen());
    }
};

TEST_P(MenuBanners, TheMenuAndTheSelectionKeepClearOfTheTopBanner) {
    open("MainMenu");
    run(1);
    expect_clear_of_banners("main menu", 1);

    press_and_run("Settings", 0.5);
    expect_clear_of_banners("settings", 1);
    press_and_run("CloseSettings", 0.5);
    press_and_run("GetCoins", 0.5);
    expect_clear_of_banners("free coins offer", 1);
    press_and_run("CloseWatchAd", 0.5);
    press_and_run("Exit", 0.5);
    expect_clear_of_banners("quit question", 1);
    press_and_run("ExitNo", 0.5);
    press_and_run("DailyReward", 0.5);
    expect_clear_of_banners("daily reward", 1);
    press_and_run("Close", 0.5);

    press_and_run("Play", 2.5);
    expect_clear_of_banners("mode choice", 1);
    press_and_run("MissionMode", 2.5);
    close_any_ad();
    run(1.5);
    expect_clear_of_banners("level choice", 1);

    open("SelectionScene");
    run(2);
    expect_clear_of_banners("truck selection", 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuBanners, ::testing::ValuesIn(kScreens),
                         [](const auto& p) { return describe(p.param); });

class PlayBanners : public testing_support::GameplayTest, public ::testing::WithParamInterface<Vector2> {
  protected:
    void SetUp() override {
        engine::ui::set_screen_size(int(GetParam().x), int(GetParam().y));
        LevelBase::isCutsceneSkip = true;
        e.store().set(GameConstant::SelectedMode, 0);
        e.store().set(GameConstant::CurrentLevel, 0);
        // The menu leaves the anchored banner up when play starts.
        AdsManager::Instance->ShowAdaptiveBanner();
        ASSERT_TRUE(e.open_scene("GamePlay"));
        e.run_seconds(6, 1.0 / 60);
    }
    ~PlayBanners() override {
        LevelBase::isCutsceneSkip = false;
        engine::AudioListener::reset();
        GameConstant::LoadedScene = "MainMenu";
        vThirdPersonInput::canMove = true;
        engine::Time::set_scale(1);
    }
};

TEST_P(PlayBanners, TheHudAndTheEndPanelsKeepClearOfTheBanners) {
    ASSERT_TRUE(engine::ui::is_text_visible("Walk to the fire truck")) << "the first instruction shows";
    expect_clear_of_banners("on foot, with the instruction", 1);
    // Each rig's controls, on level 1's pavement by the bakery.
    PlayerBehaviourStatus& rigs = *PlayerBehaviourStatus::Instance;
    ASSERT_TRUE(e.find_object("Spawn_2_Pavement"));
    const engine::Ref<engine::Transform> here(e.find_object("Spawn_2_Pavement")->transform());
    rigs.ActiveTruck(here);
    e.run_seconds(1, 1.0 / 60);
    expect_clear_of_banners("in the truck", 1);
    rigs.ActiveHelicopter(here);
    e.run_seconds(1, 1.0 / 60);
    expect_clear_of_banners("in the helicopter", 1);
    rigs.ActiveThirdPerson(here);
    e.run_seconds(1, 1.0 / 60);

    GameplayController& controller = *GameplayController::instance;
    controller.LevelPaused(true, 0);
    e.run_seconds(1, 1.0 / 60);
    expect_clear_of_banners("paused", 1);
    controller.LevelPaused(false, 1);
    e.run_seconds(1, 1.0 / 60);
    expect_clear_of_banners("resumed", 1);

    controller._LevelCompleted();
    e.run_seconds(4, 1.0 / 60);
    for (int i = 0; i < 600 && kits::ads::AdService::current().on_screen(); ++i) e.run_seconds(0.1, 1.0 / 60);
    ASSERT_TRUE(controller.LevelCompletedPanel->active_self());
    expect_clear_of_banners("level completed", 1);
    controller.LevelCompletedPanel->set_active(false);

    controller.LevelFailed();
    for (int i = 0; i < 600 && kits::ads::AdService::current().on_screen(); ++i) e.run_seconds(0.1, 1.0 / 60);
    e.run_seconds(0.5, 1.0 / 60);
    expect_clear_of_banners("level failed", 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayBanners, ::testing::ValuesIn(kScreens),
                         [](const auto& p) { return describe(p.param); });

}  // namespace
