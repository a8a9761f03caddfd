#include "scenes/gameplay_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/platform/assets.h"
#include "engine/ui/image_fade.h"
#include "engine/ui/ui.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "game/core/single_resposible.h"
#include "scenes/analytics_piece.h"
#include "scenes/build_helpers.h"
#include "scenes/checkpoint_course_piece.h"
#include "scenes/firefighter_equipment_piece.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"
#include "scenes/minimap_piece.h"
#include "scenes/rigs_piece.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// The in-level controller keeps each modal's shade as its panel field.
// The pause, completed and failed panels show with the medium-rectangle banner in the bottom-left corner:
// their windows stand beside it.
SceneObject& modal(const std::string& name, SceneObject& canvas, Vector2 window_size,
                   const std::string& title, Ref<SceneObject>& field) {
    SceneObject& window = scenes::modal(name, canvas, window_size, title);
    engine::ui::rect_of(window).set_position({kBesideMediumRectangle, 0});
    field = window.transform().parent()->object().ref();
    return window;
}

// --- World pieces --------------------------------------------------------------------------------------

// The environment the controller copies in by label once the scene runs: landmarks on the skyline, out
// beyond the town, solid like every building.
void register_environment() {
    auto landmark = [](const char* name, engine::ShapeKind kind, Vector3 size, Color color,
                       Vector3 center) -> SceneObject& {
        SceneObject& o = world_object(name, kind, size, color, center);
        o.add_component<engine::BoxCollider>(size);
        put_on_layer(o, "Building");
        return o;
    };
    engine::assets().register_label(
        std::string(kGameplayAssetLabel),
        {
            [landmark]() -> SceneObject& {
                return landmark("WaterTower", engine::ShapeKind::Cylinder, {10, 30, 10},
                                Color::from_rgba8(170, 170, 176), {-175, 15, 175});
            },
            [landmark]() -> SceneObject& {
                return landmark("GrainSilos", engine::ShapeKind::Box, {24, 22, 40},
                                Color::from_rgba8(140, 140, 150), {185, 11, -60});
            },
        });
}

}  // namespace

void build_gameplay_scene() {
    auto& controller = empty_object("GameplayController", {0, 0, 0}).add_component<GameplayController>();
    const Ref<engine::Component> target(controller);
    controller._objectReference = std::string(kGameplayAssetLabel);
    register_environment();

    // --- World ---------------------------------------------------------------------------------------
    SceneObject& sun = empty_object("Directional Light", {0, 30, 0});
    sun.transform().set_euler_angles({50, -30, 0});
    auto& light = sun.add_component<engine::Light>();
    light.type = engine::LightType::Directional;
    light.intensity = 1.1f;
    light.color = Color::from_rgba8(255, 244, 214);
    light.shadows = engine::ShadowMode::Soft;
    controller.DirectionalLight = light;

    // The ground is solid down to a metre below its surface, so nothing standing on it falls through.
    SceneObject& ground = world_object("Ground", engine::ShapeKind::Plane, {1000, 1, 1000},
                                       Color::from_rgba8(92, 112, 84), {0, 0, 0});
    ground.add_component<engine::BoxCollider>(Vector3{1000, 1, 1000}, Vector3{0, -0.5f, 0});
    put_on_layer(ground, "Ground");

    // The Mission Mode town, shared by all its levels.
    town::build_town();

    // --- Canvas --------------------------------------------------------------------------------------
    SceneObject& canvas = engine::ui::create_canvas("GameplayCanvas").object();

    // The fade panel lies under everything else and never takes the pointer; its animator plays the fade.
    engine::UiRect& fade = engine::ui::create_element("ScreenFadding_Panel", canvas);
    fade.fill_parent();
    fade.set_hit_target(false);
    fade.object().add_component<engine::Image>("fade").set_color(Color::clear());
    controller._anim_ScreenFadding = fade.object().add_component<engine::Animator>();
    // The animator's flag only asks for the fade; this plays it on the panel's alpha.
    fade.object().add_component<engine::ImageFade>().parameter = "isfadding";
    controller._ScreenFadding_Panel = fade.object().ref();
    fade.object().set_active(false);

    // HUD: its top row lies below the anchored banner, which stays across the top of the screen in play.
    const float row = -(kBelowTopBanner + 55);
    engine::UiRect& coins = element("TotalCoins", canvas, {220, row}, {360, 90}, kTopLeft);
    coins.object().add_component<engine::Image>("coin_box").set_color(kButtonQuiet);
    controller.totalcoinsTxT = text("TotalCoinsText", coins.object(), "0", {0, 0}, {340, 80}, 44);

    text("LevelLabel", canvas, "Level", {-230, row}, {200, 80}, 44, kTop);
    controller.LevelNumber = text("LevelNumber", canvas, "1", {-90, row}, {120, 80}, 44, kTop);

    engine::UiRect& timer = element("TimerUI", canvas, {150, row}, {260, 90}, kTop);
    timer.object().add_component<engine::Image>("timer_box").set_color(kButtonQuiet);
    controller.TimerUI = timer.object().ref();
    controller.LevelTimerText = text("LevelTimerText", timer.object(), "10:00", {0, 0}, {240, 80}, 48);

    button("PauseButton", canvas, "II", {-80, row}, {120, 110}, kTopRight).bind(target, "Pause_Btn");
    button("RadioButton", canvas, "Radio", {-240, row}, {160, 110}, kTopRight, kButtonQuiet)
        .bind(target, "Radio_BTN");

    // The levels' marker pointers lie under the controls and panels built below and never take the pointer.
    engine::UiRect& pointers = engine::ui::create_element("LevelPointers", canvas);
    pointers.fill_parent();
    pointers.set_hit_target(false);
    // The minimap and the frame counter, built further down, lie under the panels too.
    engine::UiRect& map_layer = engine::ui::create_element("UnderPanels", canvas);
    map_layer.fill_parent();
    map_layer.set_hit_target(false);

    // The three rigs with their cameras; their on-screen controls lie under the panels built below.
    const RigPieces pieces = build_player_rigs(canvas);
    build_checkpoint_course(pieces.helicopter_arrow);

    // Instruction panel: the level types into its text; the close button hides both and clears the text.
    engine::UiRect& instruction =
        element("InstructionPanel", canvas, {0, -(kBelowTopBanner + 225)}, {1200, 170}, kTop);
    instruction.object().add_component<engine::Image>("instruction").set_color(kWindowColor);
    engine::Text& instruction_text =
        text("InstructionText", instruction.object(), "", {-30, 0}, {1080, 150}, 40);
    instruction_text.set_alignment(engine::TextAlign::Left);
    engine::Button& close =
        button("Btn_Instruction", instruction.object(), "X", {-45, -45}, {70, 70}, kTopRight, kButtonQuiet);
    close.bind(Ref<engine::Component>(instruction), "hide");
    close.bind(Ref<engine::Component>(instruction_text), "clear");
    close.bind(Ref<engine::Component>(engine::ui::rect_of(close.object())), "hide");
    controller.Instruction = instruction.object().ref();
    controller.text_Intruction = instruction_text;
    controller.Btn_Instruction = close.object().ref();
    close.object().set_active(false);
    instruction.object().set_active(false);

    // The skip button's click action comes from the level framework.
    engine::Button& skip = button("SkipCutscene", canvas, "Skip", {-170, 90}, {280, 100}, kBottomRight);
    controller.btn_SkipCutscene = skip;
    skip.object().set_active(false);

    // Pause panel with the settings.
    SceneObject& pause = modal("LevelPausePanel", canvas, {kBesideMediumRectangleWidth, 900}, "Paused",
                               controller.LevelPausePanel);
    button("Resume", pause, "Resume", {-340, 250}, {310, 100}).bind(target, "Resume_BTN");
    button("Restart", pause, "Restart", {0, 250}, {310, 100}).bind(target, "Restart_BTN");
    button("Home", pause, "Home", {340, 250}, {310, 100}).bind(target, "Home_BTN");

    // Each toggle has two faces: the one shown says the current state, and pressing it flips it.
    auto setting_row = [&](const std::string& name, const std::string& label, float y,
                           Ref<SceneObject>& on_face, Ref<SceneObject>& off_face,
                           const std::string& slider_method) {
        text(name + "Label", pause, label, {-400, y}, {200, 80}, 44);
        engine::Button& on = button(name + "On", pause, "On", {-200, y}, {160, 90});
        on.bind(target, "OffBtn", name == "Music" ? std::string("MUSIC") : std::string("Sound"));
        engine::Button& off = button(name + "Off", pause, "Off", {-200, y}, {160, 90}, kCenter, kButtonQuiet);
        off.bind(target, "OnBtn", name == "Music" ? std::string("MUSIC") : std::string("Sound"));
        on_face = on.object().ref();
        off_face = off.object().ref();
        off.object().set_active(false);
        engine::UiRect& slider_rect = element(name + "Slider", pause, {200, y}, {540, 50});
        slider_rect.object().add_component<engine::Image>("slider").set_color(kButtonQuiet);
        auto& slider = slider_rect.object().add_component<engine::Slider>();
        slider.set_range(0, 1);
        slider.set_value(1);
        slider.bind(target, slider_method, Ref<engine::Component>(slider));
    };
    setting_row("Music", "Music", 110, controller.musicBtnOn, controller.musicBtnOff, "Music_slider");
    setting_row("Sound", "Sound", -10, controller.soundBtnOn, controller.soundBtnOff, "Sound_slider");

    text("ControlsLabel", pause, "Controls", {-400, -140}, {200, 80}, 44);
    button("Steering", pause, "Steering", {-150, -140}, {240, 90}, kCenter, kButtonQuiet)
        .bind(target, "SetController", static_cast<int>(GameplayModel::CarController::streeing));
    button("Arrows", pause, "Arrows", {110, -140}, {240, 90}, kCenter, kButtonQuiet)
        .bind(target, "SetController", static_cast<int>(GameplayModel::CarController::arrows));
    button("Tilt", pause, "Tilt", {370, -140}, {240, 90}, kCenter, kButtonQuiet)
        .bind(target, "SetController", static_cast<int>(GameplayModel::CarController::Gyro));
    button("FreeCoins", pause, "Free 200 Coins", {0, -320}, {560, 110}).bind(target, "showRewardedCoin");

    // Completed panel.
    SceneObject& completed = modal("LevelCompletedPanel", canvas, {kBesideMediumRectangleWidth, 760},
                                   "Level Completed", controller.LevelCompletedPanel);
    text("RewardLabel", completed, "Reward", {-160, 130}, {300, 90}, 52);
    controller.lvlrewardedcoins = text("LevelReward", completed, "1000", {160, 130}, {300, 90}, 60);
    button("DoubleReward", completed, "Double Reward", {0, -20}, {560, 110}).bind(target, "showRewarded2XA");
    button("Home", completed, "Home", {-340, -240}, {300, 100}, kCenter, kButtonQuiet)
        .bind(target, "Home_BTN");
    button("Restart", completed, "Restart", {0, -240}, {300, 100}, kCenter, kButtonQuiet)
        .bind(target, "Restart_BTN");
    engine::Button& next = button("Next", completed, "Next", {340, -240}, {300, 100});
    next.bind(target, "Next_BTN");
    controller.LevelComNextBtn = next.object().ref();

    // Failed panel.
    SceneObject& failed = modal("LevelFailedPanel", canvas, {kBesideMediumRectangleWidth, 760},
                                "Level Failed", controller.LevelFailedPanel);
    text("TimeUp", failed, "Time is up!", {0, 110}, {800, 100}, 56);
    button("Restart", failed, "Restart", {-340, -240}, {300, 100}).bind(target, "Restart_BTN");
    button("Home", failed, "Home", {0, -240}, {300, 100}, kCenter, kButtonQuiet).bind(target, "Home_BTN");
    button("SkipLevel", failed, "Skip Level", {340, -240}, {300, 100}, kCenter, kButtonQuiet)
        .bind(target, "RewardedAd_NextLvl");

    // Win panel, shown for the first seconds of the completion.
    engine::UiRect& win = engine::ui::create_element("WinPanel", canvas);
    win.fill_parent();
    win.object().add_component<engine::Panel>().set_background(Color::from_rgba8(0, 0, 0, 90));
    text("WinText", win.object(), "Mission Accomplished!", {0, 120}, {1400, 160}, 96);
    controller.WinPanel = win.object().ref();
    win.object().set_active(false);

    // The loading screen covers everything until the environment is in.
    engine::UiRect& loading = engine::ui::create_element("LoadingScreen", canvas);
    loading.fill_parent();
    loading.object()
        .add_component<engine::Image>("loading_background")
        .set_color(Color::from_rgba8(24, 28, 40));
    text("LoadingText", loading.object(), "Loading...", {0, 0}, {1000, 140}, 72);
    controller.LoadingScreen = loading.object().ref();
    loading.object().set_active(false);

    add_gameplay_analytics(controller, map_layer.object());

    // --- Rigs ----------------------------------------------------------------------------------------
    SceneObject& rigs = empty_object("PlayerBehaviourStatus", {0, 0, 0});
    auto& switcher = rigs.add_component<PlayerBehaviourStatus>();

    switcher._Thirdperson = {pieces.firefighter, pieces.firefighter_camera, pieces.firefighter_ui};
    switcher._Truck = {pieces.trucks, pieces.truck_camera, pieces.truck_ui};
    switcher._helicopter = {pieces.helicopters, pieces.helicopter_camera, pieces.helicopter_ui};

    // --- The firefighter's equipment and the scene holder ----------------------------------------------
    const FirefighterEquipment equipment = add_firefighter_equipment(
        *pieces.firefighter, canvas, pieces.orbit_camera,
        Ref<engine::Camera>(pieces.firefighter_camera->get_component<engine::Camera>()));
    auto& extinguisher = pieces.firefighter->add_component<CharacterFireExtinguisher>();
    extinguisher.Nuzzle = equipment.nozzle;
    extinguisher.waterThrouger_Values = equipment.water_jet;
    // Two hands each for the hose and for a carried object; the level sets their weights.
    SceneObject& model = *pieces.firefighter_model;
    for (const char* hand : {"PipeHandLeft", "PipeHandRight"}) {
        auto& ik = empty_object(hand, {0, 1.2f, 0.3f}, &model).add_component<engine::TwoBoneIKConstraint>();
        ik.set_weight(0);
        extinguisher.Pipe_IK.push_back(Ref<engine::TwoBoneIKConstraint>(ik));
    }
    for (const char* hand : {"GrabHandLeft", "GrabHandRight"}) {
        auto& ik = empty_object(hand, {0, 1.1f, 0.35f}, &model).add_component<engine::TwoBoneIKConstraint>();
        ik.set_weight(0);
        extinguisher.Grab_IK.push_back(Ref<engine::TwoBoneIKConstraint>(ik));
    }
    extinguisher.Joystick = Ref<SceneObject>(pieces.joystick->object());
    extinguisher.Btn_cc_rotate = pieces.rotate_buttons;

    SceneObject& holder_object = empty_object("SingleResposible", {0, 0, 0});
    auto& holder = holder_object.add_component<SingleResposible>();
    holder.tpsExtingusher.extinguisher = Ref<CharacterFireExtinguisher>(extinguisher);
    holder.tpsExtingusher.TPS_controller = pieces.motor;
    MinimapOptions minimap;
    minimap.targets = {Ref<engine::Transform>(pieces.firefighter->transform()),
                       Ref<engine::Transform>(pieces.trucks[0]->transform()),
                       Ref<engine::Transform>(pieces.helicopters[0]->transform())};
    holder.Map = build_minimap(map_layer.object(), minimap);

    // --- Level slots ---------------------------------------------------------------------------------
    // Each slot is filled by its level's builder; its objects live under it, so only the chosen level's
    // markers, fires and cut-scenes are ever active.
    auto slots = [&](const std::string& holder_name, const std::string& prefix, levels::LevelMode mode,
                     engine::Array<Ref<SceneObject>>& field) {
        SceneObject& mode_holder = empty_object(holder_name, {0, 0, 0});
        controller.Modes.push_back(mode_holder.ref());
        for (int i = 1; i <= kLevelsPerMode; ++i) {
            SceneObject& level = empty_object(prefix + std::to_string(i), {0, 0, 0}, &mode_holder);
            level.set_active(false);
            field.push_back(level.ref());
            levels::LevelContext ctx{level, pointers.object(), Ref<SingleResposible>(holder), mode, i - 1};
            if (const levels::LevelBuilder build = levels::level_builder(mode, i - 1)) build(ctx);
        }
    };
    slots("Levels", "Level_", levels::LevelMode::Mission, controller.Levels);
    slots("BuildingLevels", "BLevel_", levels::LevelMode::Building, controller.BuildingLevels);
    controller.levelcount = kLevelsPerMode;
}

}  // namespace scenes
