/*
 * Authors the truck selection screen by creating one PlayerSelection component and filling its
 * fields with the objects the builders make. The world builder lines up the trucks and their
 * viewpoints, the canvas builder adds the figures, buttons and ad window, and the celebration
 * builder adds the overlay that goes above them. The builders pass nothing to each other directly;
 * PlayerSelection is where their results meet, so it has to exist before they run. Clicks travel
 * back to it through handler names bound to the buttons.
 */
#include "scenes/selection_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/media/audio.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "game/frontend/player_selection.h"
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

// Anchors as fractions of the parent, x from the left edge and y from the bottom. Offsets are
// added to the anchor and so have to point inward: Next sits at kRight with x -150, Previous at
// kLeft with x 150.
constexpr Vector2 kLeft{0, 0.5f};
constexpr Vector2 kRight{1, 0.5f};
constexpr Vector2 kBottom{0.5f, 0};
const Color kGo = Color::from_rgba8(40, 160, 70);
const Color kBarFrame = Color::from_rgba8(50, 54, 66);
const Color kBarFill = Color::from_rgba8(240, 150, 30);

// Trucks stand this far apart along x, and the camera looks at each from in front and to its right.
constexpr float kTruckSpacing = 12;
// Both offsets are added to the truck's position. For the middle truck at (0, 0, 2) the viewpoint
// is (5, 3, -6.5), still between the side walls, which reach forward to z -8, and it aims at a
// point 1.6 above the truck's origin.
const Vector3 kViewOffset{5.0f, 3.0f, -8.5f};
const Vector3 kLookOffset{0, 1.6f, 0};

void build_garage() {
    SceneObject& sun = empty_object("Directional Light", {0, 20, -10});
    // A directional light shines the same way everywhere, so these angles decide the lighting and
    // the position above does not.
    sun.transform().set_euler_angles({55, -20, 0});
    auto& light = sun.add_component<engine::Light>();
    light.type = engine::LightType::Directional;
    light.intensity = 0.9f;
    light.color = Color::white();

    // Gives 12 * 3 + 8 = 44, which puts the side walls at x -22 and 22. The 3 is not taken from
    // kTruckSpecs: a fourth truck would stand at x 24, beyond the right wall, unless this and the
    // centring in build_world change too.
    const float width = kTruckSpacing * 3 + 8;
    world_object("GarageFloor", engine::ShapeKind::Plane, {width, 1, 30}, Color::from_rgba8(70, 72, 78),
                 {0, 0, 0});
    world_object("GarageBackWall", engine::ShapeKind::Box, {width, 9, 0.5f}, Color::from_rgba8(150, 40, 34),
                 {0, 4.5f, 8});
    world_object("GarageLeftWall", engine::ShapeKind::Box, {0.5f, 9, 16}, Color::from_rgba8(130, 36, 30),
                 {-width / 2, 4.5f, 0});
    world_object("GarageRightWall", engine::ShapeKind::Box, {0.5f, 9, 16}, Color::from_rgba8(130, 36, 30),
                 {width / 2, 4.5f, 0});
}

void build_world(PlayerSelection& selection) {
    build_garage();

    SceneObject& lamp = empty_object("GarageLamp", {0, 8, 0});
    auto& point = lamp.add_component<engine::Light>();
    point.type = engine::LightType::Point;
    point.range = 30;
    point.intensity = 1.4f;
    point.color = Color::from_rgba8(255, 240, 220);
    selection.pointlight = lamp.ref();

    // Fills four parallel lists: entry i of the objects, viewpoints, angles and specs belongs to
    // the same truck, so a truck has to be added to or left out of all four together.
    for (int i = 0; i < static_cast<int>(kTruckSpecs.size()); ++i) {
        // Subtracting 1 centres three trucks on the garage, at x -12, 0 and 12.
        const Vector3 at{kTruckSpacing * static_cast<float>(i - 1), 0, 2};
        // Turned towards the viewpoint, so each is seen from its front quarter.
        SceneObject& truck = build_truck_model("Truck_" + std::to_string(i + 1), i, at, 200);
        selection.CarObj.playerobj.push_back(truck.ref());

        SceneObject& view = empty_object("CameraPoint_" + std::to_string(i + 1), at + kViewOffset);
        view.transform().look_at(at + kLookOffset);
        selection.PlayerCameraTransForms.push_back(view.transform());
        // Has to follow look_at, or the saved angles would be those of the unturned viewpoint; the
        // camera below takes its starting angles from entry 0.
        selection.PlayerCameraTransFormsRotation.push_back(view.transform().euler_angles());
        selection.vehicleSpecs.push_back(kTruckSpecs[static_cast<std::size_t>(i)]);
    }

    // Starts at the first truck's viewpoint: the travel at start stays in place.
    SceneObject& camera = empty_object("SelectionCamera", selection.PlayerCameraTransForms[0]->position());
    camera.set_tag("MainCamera");
    camera.transform().set_euler_angles(selection.PlayerCameraTransFormsRotation[0]);
    camera.add_component<engine::Camera>().background = Color::from_rgba8(26, 30, 44);
    // Both fields refer to the same camera object, so a replacement camera has to be set in both.
    selection.maincamera = camera.ref();
    selection.MainCam = camera.ref();

    SceneObject& sounds = empty_object("EngineSounds", {0, 1, 0});
    SceneObject& start = empty_object("CarStartSound", {0, 0, 0}, &sounds);
    auto& start_source = start.add_component<engine::AudioSource>();
    start_source.set_clip(engine::make_clip("TruckEngineStart", 1.6));
    SceneObject& idle = empty_object("CarIdleSound", {0, 0, 0}, &sounds);
    auto& idle_source = idle.add_component<engine::AudioSource>();
    idle_source.set_clip(engine::make_clip("TruckEngineIdle", 6));
    // Only the idle source is told to loop. Neither source is started here.
    idle_source.set_loop(true);
    selection.CarStartsound = start_source;
    selection.caridelSound = idle_source;
}

// One figure row of the truck: its name and a bar whose filler the screen tweens.
Ref<engine::Image> spec_row(SceneObject& panel, const std::string& name, const std::string& label, float y) {
    // Label and bar share the centre line y. The label spans x -225 to -25 and the bar -20 to 220,
    // so there is no room to widen either towards the other.
    text(name + "Label", panel, label, {-125, y}, {200, 50}, 32).set_alignment(engine::TextAlign::Left);
    engine::UiRect& frame = element(name + "Bar", panel, {100, y}, {240, 30});
    frame.object().add_component<engine::Image>("bar_frame").set_color(kBarFrame);
    engine::UiRect& filler_rect = engine::ui::create_element(name + "Filler", frame.object());
    // The margin keeps the frame visible round the filler: 234 by 24 inside 240 by 30.
    filler_rect.fill_parent(3);
    auto& filler = filler_rect.object().add_component<engine::Image>("bar_fill");
    filler.set_color(kBarFill);
    // With horizontal fill the amount sets how much of the bar's width is drawn; 0 leaves it empty
    // until the screen sets a figure.
    filler.set_fill(engine::ImageFill::Horizontal);
    filler.set_fill_amount(0);
    return filler;
}

void build_canvas(PlayerSelection& selection) {
    // Buttons reach the screen through this reference plus a handler name given as text. The
    // compiler does not check those names, so renaming a handler means changing its string here as
    // well.
    const Ref<engine::Component> target(selection);
    engine::Canvas& canvas = engine::ui::create_canvas("SelectionCanvas");
    SceneObject& root = canvas.object();
    selection.MainCanvas = root.ref();

    // The top row lies below the anchored banner across the top of the screen.
    const float row = -(kBelowTopBanner + 50);
    // Elements of this row are 100 tall and placed by their centres, so the extra 50 in row brings
    // their top edges level with kBelowTopBanner.
    text("Title", root, "Choose Your Truck", {-40, row}, {760, 100}, 64, kTop);

    engine::UiRect& coins = element("CoinsPanel", root, {-470, row}, {380, 100}, kTopRight);
    coins.object().add_component<engine::Image>("coin_box").set_color(kButtonQuiet);
    text("CoinsLabel", coins.object(), "Coins", {-95, 0}, {170, 80}, 40);
    selection.totalcoins = text("CoinsText", coins.object(), "0", {85, 0}, {200, 80}, 44);

    engine::UiRect& figures = element("Figures", root, {290, 280}, {480, 330}, kBottomLeft);
    figures.object().add_component<engine::Image>("figures_panel").set_color(kWindowColor);
    engine::UiRect& header = element("Specsimg", figures.object(), {0, -45}, {440, 70}, kTop);
    selection.Specsimg = header.object().add_component<engine::Image>();
    selection.Specsimg->set_color(kButtonQuiet);
    text("FiguresTitle", header.object(), "Truck Stats", {0, 0}, {420, 60}, 38);
    selection.SpecsSprite.push_back("specs_truck");
    selection.specs_one_filler = spec_row(figures.object(), "Speed", "Speed", 50);
    selection.specs_two_filler = spec_row(figures.object(), "Acceleration", "Acceleration", -10);
    selection.specs_three_filler = spec_row(figures.object(), "Handling", "Handling", -70);
    selection.specs_four_filler = spec_row(figures.object(), "WaterTank", "Water Tank", -130);

    // A common parent lets one switch hide all the buttons while the title, coins and figures stay
    // visible.
    engine::UiRect& buttons = engine::ui::create_element("Buttons", root);
    buttons.fill_parent();
    SceneObject& btns = buttons.object();
    selection.MainCanvasBtns = btns.ref();

    button("Back", btns, "Back", {170, row}, {260, 100}, kTopLeft, kButtonQuiet).bind(target, "Back");
    button("GetCoins", btns, "Get Coins", {-150, row}, {220, 100}, kTopRight, kGo, 36)
        .bind(target, "PlusAd_Btn");
    button("Previous", btns, "Previous", {150, 0}, {240, 140}, kLeft, kButtonQuiet, 44)
        .bind(target, "LeftBtn");
    button("Next", btns, "Next", {-150, 0}, {240, 140}, kRight, kButtonQuiet, 44).bind(target, "RightBtn");

    // Select spans x -230 to 230 and overlaps both Buy (-390 to -10) and Watch Ad to Unlock (10 to
    // 390), so it must not be shown together with them.
    Button& select = button("Select", btns, "Select", {0, 150}, {460, 140}, kBottom, kGo, 60);
    select.bind(target, "SelectedBtn");
    selection.SelectedButton = select;

    Button& buy = button("Buy", btns, "Buy", {-200, 150}, {380, 140}, kBottom, kButtonFace, 60);
    buy.bind(target, "BuyBtn");
    selection.BuyButton = buy;
    // Authored as the first truck shows: owned, so only Select.
    buy.object().set_active(false);
    // Above the buy button and shown with it.
    engine::UiRect& price = element("PriceTag", buy.object(), {0, 120}, {380, 80});
    text("PriceLabel", price.object(), "Price", {-100, 0}, {160, 70}, 40);
    selection.buypricetext = text("PriceText", price.object(), "", {90, 0}, {220, 70}, 44);

    Button& unlock =
        button("UnlockWithAd", btns, "Watch Ad to Unlock", {200, 150}, {380, 140}, kBottom, kGo, 36);
    unlock.bind(target, "Show_RewardAd");
    selection.watchVideoBtn = unlock.object().ref();
    unlock.object().set_active(false);

    SceneObject& window = modal("WatchADpanel", root, {1000, 560}, "Free Coins");
    keep_below_top_banner(engine::ui::rect_of(window));
    // The modal helper returns the inner window, but the screen holds its parent, so switching
    // WatchADpanel takes the window and everything else under that parent with it.
    selection.WatchADpanel = window.transform().parent()->object().ref();
    // The amount is written into the text, so a change to the reward has to be made here too.
    text("Offer", window, "Watch a short ad to get 200 coins.", {0, 40}, {900, 90}, 44);
    button("WatchAd", window, "Watch Ad", {-200, -170}, {340, 110}, kCenter, kGo)
        .bind(target, "ShowAD_200coins");
    button("CloseWatchAd", window, "Close", {200, -170}, {340, 110}, kCenter, kButtonQuiet)
        .bind(target, "PlusAdPanel_Cross");
}

// Builds the overlay on a canvas of its own, so it can cover the selection canvas. Fade and
// BuyAnim are siblings, each switched on separately, and BuyAnim is created second so that its
// headline is drawn over the dark fade.
void build_celebration(PlayerSelection& selection) {
    engine::Canvas& canvas = engine::ui::create_canvas("CelebrationCanvas", 5);
    SceneObject& root = canvas.object();

    engine::UiRect& fade = engine::ui::create_element("Fade", root);
    fade.fill_parent();
    fade.object().add_component<engine::Panel>().set_background(Color::from_rgba8(0, 0, 0, 220));
    fade.object().set_active(false);
    selection.Fade = fade.object().ref();

    engine::UiRect& anim = engine::ui::create_element("BuyAnim", root);
    anim.fill_parent();
    anim.object().add_component<engine::Panel>().set_background(Color::from_rgba8(160, 50, 20, 140));
    text("Headline", anim.object(), "New Truck Unlocked!", {0, 80}, {1400, 160}, 100);
    text("Subline", anim.object(), "It is yours to drive.", {0, -60}, {1200, 80}, 48);
    anim.object().set_active(false);
    selection.BuyAnim = anim.object().ref();
}

}  // namespace

// Creates the component first because each builder writes into it, and adds the analytics last,
// once the world, canvas and celebration fields are filled.
void build_selection_scene() {
    auto& selection = empty_object("PlayerSelection", {0, 0, 0}).add_component<PlayerSelection>();
    selection.isHelicopter = false;
    build_world(selection);
    build_canvas(selection);
    build_celebration(selection);
    add_selection_analytics(selection);
}

}  // namespace scenes
