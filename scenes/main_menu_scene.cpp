/*
 * Builds the main menu: a small 3D showroom, one canvas of panels that are switched on and off,
 * and a second canvas for the daily rewards. The MainMenuController is created before the panels,
 * because their builders store references in it and bind buttons to its methods. Those methods are
 * named by strings the compiler can't check, so a rename must be made on both sides, odd spellings
 * included. The main panel has to be built first, since the mode and settings builders read the
 * reference it leaves in the controller.
 */
#include "scenes/main_menu_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "game/core/game_facts.h"
#include "game/frontend/cross_promotion_manager.h"
#include "game/frontend/main_menu_controller.h"
#include "game/world/dummy_truck_spawner.h"
#include "scenes/analytics_piece.h"
#include "scenes/build_helpers.h"
#include "scenes/truck_model_piece.h"

namespace scenes {

namespace {

using engine::Button;
using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr Vector2 kLeft{0, 0.5f};
// Anchors are fractions of the parent: x 1 is the right edge and y 0.5 is half the height. Offsets
// from here need a negative x to move inward, as the promotion strip's {-250, 140} does.
constexpr Vector2 kRight{1, 0.5f};
const Color kPanelShade = Color::from_rgba8(18, 22, 34, 235);
const Color kGo = Color::from_rgba8(40, 160, 70);
const Color kLink = Color::from_rgba8(60, 90, 170);
const Color kMarker = Color::from_rgba8(255, 210, 40);

// The studio's games the strip promotes, each opening the page of other games.
const char* const kPromotedGames[] = {"Harbour Rescue Boat", "Mountain Ranger", "City Ambulance",
                                      "Snow Plough Driver"};

std::string privacy_address() {
    return std::string(game::kPrivacyPolicyUrl);
}
std::string more_games_address() {
    return std::string(game::kMoreGamesUrl);
}

// A panel covering the canvas, switched off; a background blocks the screen below when given.
SceneObject& screen_panel(const std::string& name, SceneObject& canvas, bool background, bool shown) {
    engine::UiRect& r = engine::ui::create_element(name, canvas);
    r.fill_parent();
    // The main panel asks for no background, which leaves the showroom and its truck visible
    // behind the buttons.
    if (background) r.object().add_component<engine::Panel>().set_background(kPanelShade);
    r.object().set_active(shown);
    return r.object();
}

// A Back button: hides `from` and shows `to` (both panels with a UiRect).
void back_button(const std::string& name, SceneObject& from, SceneObject& to) {
    Button& back =
        button(name, from, "Back", {170, -(kBelowTopBanner + 50)}, {260, 100}, kTopLeft, kButtonQuiet);
    // Both calls go straight to the panels' rectangles, so stepping back runs no method of the
    // controller. Both panels must exist by now, because the references are taken here and not
    // when the button is pressed.
    back.bind(Ref<engine::Component>(engine::ui::rect_of(from)), "hide");
    back.bind(Ref<engine::Component>(engine::ui::rect_of(to)), "show");
}

void build_world() {
    SceneObject& camera = empty_object("MenuCamera", {0, 3.4f, -11.5f});
    camera.set_tag("MainCamera");
    camera.add_component<engine::Camera>().background = Color::from_rgba8(26, 30, 44);
    // Aimed left of the platform, so the truck stands in the free right half of the screen.
    camera.transform().look_at(Vector3{-3.2f, 1.4f, 0});

    SceneObject& sun = empty_object("Directional Light", {0, 20, -10});
    sun.transform().set_euler_angles({50, -30, 0});
    auto& light = sun.add_component<engine::Light>();
    light.type = engine::LightType::Directional;
    light.intensity = 1.1f;
    light.color = Color::white();

    world_object("Floor", engine::ShapeKind::Plane, {60, 1, 60}, Color::from_rgba8(60, 62, 70), {0, 0, 0});
    world_object("ShowroomWall", engine::ShapeKind::Box, {40, 10, 0.5f}, Color::from_rgba8(110, 40, 36),
                 {0, 5, 9});
    // A height of 0.3 centred at y 0.15 puts the bottom on the floor and the top at 0.3, the
    // height at which the display trucks are placed. Change the three numbers together, or the
    // trucks float or sink.
    world_object("Platform", engine::ShapeKind::Cylinder, {9, 0.3f, 9}, Color::from_rgba8(150, 150, 160),
                 {0, 0.15f, 0});

    SceneObject& spawner_object = empty_object("DummyTruckSpawner", {0, 0, 0});
    auto& spawner = spawner_object.add_component<DummyTruckSpawner>();
    for (int i = 0; i < kDisplayTrucks; ++i) {
        // Parented to the platform's holder, not the platform, so its scale never stretches a truck.
        SceneObject& truck =
            build_truck_model("DisplayTruck_" + std::to_string(i + 1), i, {0, 0.3f, 0}, 215, &spawner_object);
        // The trucks share one position, so they start switched off and would overlap if several
        // were shown. The list keeps the order of the model index: DisplayTruck_1 is model 0 and
        // Objs[0].
        truck.set_active(false);
        spawner.Objs.push_back(truck.ref());
    }
}

void build_main_panel(MainMenuController& menu, SceneObject& canvas) {
    const Ref<engine::Component> target(menu);
    SceneObject& panel = screen_panel("MainMenuPanel", canvas, false, true);
    // Must be set before build_mode_and_level_panels and build_settings_panel run: both
    // dereference it to wire the buttons that lead back here.
    menu.MainMenuPanel = panel.ref();

    // Everything starts below the anchored banner across the top of the screen.
    const float top = -kBelowTopBanner;
    // Offsets from a top anchor go negative downward, so subtracting from `top` moves an element
    // further down the screen.
    text("Title", panel, "Fire Rescue", {0, top - 70}, {1000, 120}, 100, kTop);

    // The left column: the balance with its offer, then the menu's buttons.
    engine::UiRect& coins = element("CoinsPanel", panel, {230, top - 50}, {380, 90}, kTopLeft);
    coins.object().add_component<engine::Image>("coin_box").set_color(kButtonQuiet);
    text("CoinsLabel", coins.object(), "Coins", {-95, 0}, {170, 80}, 40);
    // The "0" is a placeholder; the controller keeps this reference so that it can write the
    // balance.
    menu.totalcoinstext = text("CoinsText", coins.object(), "0", {85, 0}, {200, 80}, 44);
    button("GetCoins", panel, "Get Coins", {230, top - 150}, {380, 80}, kTopLeft, kGo, 38)
        .bind(target, "PlusAd_Btn");

    button("Play", panel, "Play", {-330, 170}, {480, 150}, kBottomRight, kGo, 72).bind(target, "Play_Btn");

    const Vector2 size{380, 90};
    // Row i lies 108 below the one before, which leaves 18 between buttons 90 high. Row 0 is at
    // top - 265 and row 4, the last one used, at top - 697.
    auto row = [top](int i) { return Vector2{230, top - 265 - 108 * static_cast<float>(i)}; };
    button("DailyReward", panel, "Daily Reward", row(0), size, kTopLeft).bind(target, "DailyReward_Btn");
    button("Settings", panel, "Settings", row(1), size, kTopLeft).bind(target, "Settings_Btn");
    Button& privacy = button("PrivacyPolicy", panel, "Privacy Policy", row(2), size, kTopLeft, kLink, 38);
    // One press carries two bindings: the first passes the address as an argument, the second
    // takes none. The More Games button and the promotion entries are wired in the same way.
    privacy.bind(target, "OpenLink", privacy_address());
    privacy.bind(target, "PrivacyPolicy_Btn");
    Button& more = button("MoreGames", panel, "More Games", row(3), size, kTopLeft, kLink);
    more.bind(target, "OpenLink", more_games_address());
    more.bind(target, "MoreGames_Btn");
    button("Exit", panel, "Exit", row(4), size, kTopLeft, kButtonQuiet).bind(target, "Exit_Btn");

    // The cross-promotion strip: one entry at a time in the same place.
    engine::UiRect& strip_rect = element("CrossPromotion", panel, {-250, 140}, {420, 230}, kRight);
    strip_rect.object().add_component<engine::Image>("promo_frame").set_color(kWindowColor);
    text("StripTitle", strip_rect.object(), "More From Us", {0, -35}, {400, 60}, 36, kTop);
    auto& strip = strip_rect.object().add_component<CrossPromotionManager>();
    for (const char* game : kPromotedGames) {
        Button& entry = button(std::string("Promo_") + game, strip_rect.object(), game, {0, -35}, {380, 120},
                               kCenter, kLink, 34);
        entry.bind(target, "OpenLink", more_games_address());
        entry.bind(target, "MoreGames_Btn");
        // Entries start switched off because they lie on the same spot; if two were on, the later
        // one would cover the earlier. CrossPromotionManager gets them in the order of
        // kPromotedGames.
        entry.object().set_active(false);
        strip.games.push_back(entry.object().ref());
    }
}

void build_mode_and_level_panels(MainMenuController& menu, SceneObject& canvas) {
    const Ref<engine::Component> target(menu);
    SceneObject& mode = screen_panel("ModeSelectionPanel", canvas, true, false);
    menu.ModeSelectionPanel = mode.ref();
    text("Title", mode, "Choose a Mode", {0, -(kBelowTopBanner + 70)}, {1100, 120}, 84, kTop);
    // The number is the mode handed to ChosseMode, 0 for missions and 1 for building, so it must
    // stay in step with what the controller expects.
    button("MissionMode", mode, "Mission Mode", {-340, -20}, {580, 300}, kCenter, kButtonFace, 64)
        .bind(target, "ChosseMode", 0);
    button("BuildingMode", mode, "Building Mode", {340, -20}, {580, 300}, kCenter, kButtonFace, 64)
        .bind(target, "ChosseMode", 1);
    back_button("ModeBack", mode, *menu.MainMenuPanel);

    SceneObject& levels = screen_panel("LevelSelectionPanel", canvas, true, false);
    menu.LevelSelectionPanel = levels.ref();
    text("Title", levels, "Choose a Level", {0, -(kBelowTopBanner + 70)}, {1100, 120}, 84, kTop);
    engine::UiRect& grid = element("LevelGrid", levels, {0, -20}, {1720, 480});

    // Drawn below the buttons and a little larger, so it frames the current level and takes no presses.
    engine::UiRect& current = element("Btn_CurrentLevelActive", grid.object(), {-680, 110}, {336, 186});
    current.object().add_component<engine::Image>("current_level").set_color(kMarker);
    current.set_hit_target(false);
    menu.Btn_CurrentLevelActive = current;

    for (int i = 0; i < kMenuLevelButtons; ++i) {
        // Five buttons to a row, 340 apart: index 0 is at (-680, 110), index 4 at (680, 110) and
        // index 7 at (0, -110). There are only two rows, so index 10 would land exactly on index
        // 5; more than ten buttons need a new rule for y.
        const float x = -680.0f + 340.0f * static_cast<float>(i % 5);
        const float y = i < 5 ? 110.0f : -110.0f;
        Button& level =
            button("LevelButton_" + std::to_string(i + 1), grid.object(), "Level " + std::to_string(i + 1),
                   {x, y}, {300, 150}, kCenter, kButtonFace, 52);
        // The label counts from 1 but the argument from 0: "Level 1" sends 0. The same index finds
        // the button in menu.Levels, so the buttons must be added in this order.
        level.bind(target, "ChosseLevel", i);
        // Locked until the controller opens it.
        level.set_interactable(false);
        menu.Levels.push_back(level);
    }
    // On top of the next locked level: pressing the lock offers the rewarded unlock.
    Button& skip = button("Btn_RewardedSkipLevel", grid.object(), "Unlock with Ad", {-340, 110}, {300, 150},
                          kCenter, kGo, 40);
    skip.bind(target, "Showrewarded_NextLevel");
    // It starts at {-340, 110}, the place of LevelButton_2, with the same size and a later place
    // in the grid, so it covers that button and takes its press. The controller gets the rectangle
    // because the button has to move with the next locked level.
    menu.Btn_RewardedSkipLevel = engine::ui::rect_of(skip.object());
    // This goes back one step, to the mode panel, and not to the main panel.
    back_button("LevelBack", levels, mode);
}

void build_watch_ad_panel(MainMenuController& menu, SceneObject& canvas) {
    const Ref<engine::Component> target(menu);
    SceneObject& window = modal("WatchAdPanel", canvas, {1000, 560}, "Free Coins");
    keep_below_top_banner(engine::ui::rect_of(window));
    // modal() returns the inner window, but the controller is given its parent, so whatever else
    // stands under that parent is switched together with the window. The settings and exit panels
    // do the same.
    menu.WatchAdPanel = window.transform().parent()->object().ref();
    // The 200 is plain text. The amount paid is not set here, so change the two together.
    text("Offer", window, "Watch a short ad to get 200 coins.", {0, 40}, {900, 90}, 44);
    button("WatchAd", window, "Watch Ad", {-200, -170}, {340, 110}, kCenter, kGo)
        .bind(target, "showRewarded2XA");
    button("CloseWatchAd", window, "Close", {200, -170}, {340, 110}, kCenter, kButtonQuiet)
        .bind(target, "PlusAdPanel_Cross");
}

void build_settings_panel(MainMenuController& menu, SceneObject& canvas) {
    const Ref<engine::Component> target(menu);
    SceneObject& window = modal("SettingPanel", canvas, {1300, 820}, "Settings");
    keep_below_top_banner(engine::ui::rect_of(window));
    // Kept apart from `window` because Close must hide the whole modal, while the controls below
    // are placed inside the window.
    SceneObject& panel = window.transform().parent()->object();
    menu.SettingPanel = panel.ref();

    // Each switch has two faces: the one shown says the current state, and pressing it flips it.
    auto row = [&](const std::string& name, const std::string& switch_name, float y,
                   Ref<SceneObject>& on_face, Ref<SceneObject>& off_face, const std::string& slider_method) {
        // on_face and off_face are references to the controller's own fields, so the assignments
        // below fill in the menu directly. The two faces share one position, and only the face
        // that is switched on can be pressed.
        text(name + "Label", window, name, {-460, y}, {240, 80}, 44);
        Button& on = button(name + "On", window, "On", {-220, y}, {180, 90});
        // The methods look crossed but are right: the face reading "On" is shown while the sound
        // is on, so pressing it must call OffBtn.
        on.bind(target, "OffBtn", switch_name);
        Button& off = button(name + "Off", window, "Off", {-220, y}, {180, 90}, kCenter, kButtonQuiet);
        off.bind(target, "OnBtn", switch_name);
        off.object().set_active(false);
        on_face = on.object().ref();
        off_face = off.object().ref();
        engine::UiRect& slider_rect = element(name + "Volume", window, {230, y}, {560, 50});
        slider_rect.object().add_component<engine::Image>("slider").set_color(kButtonQuiet);
        auto& slider = slider_rect.object().add_component<engine::Slider>();
        slider.set_range(0, 1);
        // The starting value is set before the binding is made, so it can't reach the controller
        // as if the player had moved the slider.
        slider.set_value(1);
        // The slider passes itself as the argument, which lets the method read the value from it.
        slider.bind(target, slider_method, Ref<engine::Component>(slider));
    };
    // "MUSIC" and "Sound" are passed on exactly as written, capitals included, to OnBtn and
    // OffBtn. They are keys and not labels, so don't even out their spelling.
    row("Music", "MUSIC", 170, menu.musicBtnOn, menu.musicBtnOff, "MusicSlider");
    row("Sound", "Sound", 50, menu.soundBtnOn, menu.soundBtnOff, "SoundSlider");

    text("ControlsLabel", window, "Truck Controls", {0, -80}, {600, 80}, 40);
    // The argument picks the control scheme: 0 for the wheel, 1 for arrows, 2 for tilt. The
    // numbers and not the captions reach the controller, so reordering the buttons must not
    // renumber them.
    button("Steering", window, "Steering Wheel", {-330, -170}, {300, 90}, kCenter, kButtonQuiet, 34)
        .bind(target, "SetController", 0);
    button("Arrows", window, "Arrows", {0, -170}, {300, 90}, kCenter, kButtonQuiet, 34)
        .bind(target, "SetController", 1);
    button("Tilt", window, "Tilt", {330, -170}, {300, 90}, kCenter, kButtonQuiet, 34)
        .bind(target, "SetController", 2);

    Button& close = button("CloseSettings", window, "Close", {0, -320}, {340, 100}, kCenter, kButtonQuiet);
    // Hiding and showing work on the rectangles without the controller, so the click sound needs a
    // binding of its own.
    close.bind(Ref<engine::Component>(engine::ui::rect_of(panel)), "hide");
    close.bind(Ref<engine::Component>(engine::ui::rect_of(*menu.MainMenuPanel)), "show");
    close.bind(target, "Button_ClickSound");
}

void build_exit_panel(MainMenuController& menu, SceneObject& canvas) {
    const Ref<engine::Component> target(menu);
    SceneObject& window = modal("ExitPanel", canvas, {1000, 520}, "Quit Game?");
    keep_below_top_banner(engine::ui::rect_of(window));
    menu.ExitPanel = window.transform().parent()->object().ref();
    text("Question", window, "Do you really want to quit?", {0, 30}, {900, 90}, 44);
    button("ExitYes", window, "Yes", {-200, -160}, {300, 110}, kCenter, kButtonQuiet)
        .bind(target, "Exit_Yes");
    button("ExitNo", window, "No", {200, -160}, {300, 110}, kCenter, kGo).bind(target, "Exit_No");
}

void build_loading_panel(MainMenuController& menu, SceneObject& canvas) {
    // The last panel added to the menu's canvas, so it covers the others once it is switched on.
    // Its colour is the one the loading scene uses for its background.
    engine::UiRect& r = engine::ui::create_element("dummyLoadingPanel", canvas);
    r.fill_parent();
    r.object().add_component<engine::Panel>().set_background(Color::from_rgba8(24, 28, 40));
    text("Title", r.object(), "Loading...", {0, 60}, {1200, 120}, 72);
    r.object().set_active(false);
    menu.dummyLoadingPanel = r.object().ref();
}

// The daily-rewards window, above the menu, with the prize hook of the menu.
void build_daily_rewards() {
    engine::Canvas& canvas = engine::ui::create_canvas("DailyRewardCanvas", 10);
    SceneObject& root = canvas.object();
    engine::UiRect& shade = engine::ui::create_element("Shade", root);
    shade.fill_parent();
    shade.object().add_component<engine::Panel>().set_background(kShadeColor);
    engine::UiRect& frame = element("Frame", root, {0, 0}, {1000, 740});
    keep_below_top_banner(frame);
    frame.object().add_component<engine::Image>("window").set_color(kWindowColor);
    text("Title", frame.object(), "Daily Reward", {0, -70}, {900, 100}, 64, kTop);
    text("Hint", frame.object(), "Come back every day for a new prize.", {0, -150}, {900, 60}, 34, kTop);
    engine::UiRect& reward_panel = element("RewardPanel", frame.object(), {0, 10}, {640, 340});
    engine::Image& picture = element("Picture", reward_panel.object(), {0, 50}, {200, 200})
                                 .object()
                                 .add_component<engine::Image>("reward_coins");
    picture.set_color(kMarker);  // a gold coin (or truck) on the dark window
    engine::Text& reward_text = text("RewardText", reward_panel.object(), "", {0, -120}, {620, 80}, 46);
    Button& claim = button("Claim", frame.object(), "Claim", {-190, -280}, {320, 110}, kCenter, kGo);
    Button& close = button("Close", frame.object(), "Close", {190, -280}, {320, 110}, kCenter, kButtonQuiet);
    // Only the window is switched off. The DailyRewards component goes on a separate holder below,
    // so it stays active while the window is closed and can open it.
    root.set_active(false);

    SceneObject& holder = empty_object("DailyRewards", {0, 0, 0});
    auto& rewards = holder.add_component<kits::daily_rewards::DailyRewards>();
    rewards.set_rewards(daily_reward_list());
    // The values are matched by position. `claim` and `close` are both buttons, so swapping them
    // would still compile and exchange what they do.
    rewards.set_window({root.ref(), claim, reward_panel.object().ref(), reward_text, picture, close});
    // The hook is given without a menu object, so this function needs no reference to the
    // controller built earlier.
    rewards.set_claim_hook(&MainMenuController::OnClaimPrize);
}

}  // namespace

std::vector<kits::daily_rewards::Reward> daily_reward_list() {
    // Each entry is a kind, an amount and a picture name, in the order handed to DailyRewards. The
    // third, for instance, is 300 coins; the fifth is the truck, whose amount of 0 is no coin
    // prize.
    return {{"Coins", 100, "reward_coins"}, {"Coins", 200, "reward_coins"}, {"Coins", 300, "reward_coins"},
            {"Coins", 400, "reward_coins"}, {"Car", 0, "reward_truck"},     {"Coins", 600, "reward_coins"},
            {"Coins", 1000, "reward_coins"}};
}

void build_main_menu_scene() {
    build_world();

    // On its own object, so that switching panels never ends the menu's sequences.
    auto& menu = empty_object("MainMenuController", {0, 0, 0}).add_component<MainMenuController>();
    menu.ISTestCoins = false;
    menu.testcoins_added = kMenuTestCoins;

    engine::Canvas& canvas = engine::ui::create_canvas("MainMenuCanvas");
    SceneObject& root = canvas.object();
    // Later children are drawn over earlier ones, so this order also stacks the panels. Keep the
    // main panel first, for its reference, and the loading panel last, so that it covers the rest.
    build_main_panel(menu, root);
    build_mode_and_level_panels(menu, root);
    build_watch_ad_panel(menu, root);
    build_settings_panel(menu, root);
    build_exit_panel(menu, root);
    build_loading_panel(menu, root);
    add_main_menu_analytics(menu);

    build_daily_rewards();
}

}  // namespace scenes
