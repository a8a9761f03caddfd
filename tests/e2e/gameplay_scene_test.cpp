/*
 * Runs the gameplay scene in quarter-second frames and checks what a player can see and press in
 * it. Most tests store a mode and a level, open the scene, let its loading screen give way to the
 * HUD, then press buttons by screen position and read the result from named objects, the
 * controller instance, the store and the console. The order matters, since the loading screen, the
 * pause panel's shade and a full-screen advertisement each block presses. Leaving the scene is
 * checked in two parts: the name put in GameConstant::LoadedScene, then the "Loading" scene one
 * frame later.
 */
#include "scenes/gameplay_scene.h"
#include "kits/vehicle/vehicle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/media/render.h"
#include "engine/platform/input.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "game/core/sound_manager.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"
#include "support/gameplay_fixture.h"

using engine::SceneObject;

namespace {

// The gameplay scene as the game reaches it: the advertising facade and the audio service already up
// (the splash leaves them), a stand-in "Loading", and the scene opened by name with a stored choice.
class GameplaySceneTest : public testing_support::GameplayTest {
  protected:
    // A quarter is exact in binary, so summed steps land exactly on times such as 2.25 s and 2.5
    // s, which the fade test depends on.
    static constexpr double kStep = 0.25;

    // Opens the scene with the stored mode and level and runs its first frame.
    void open(int mode, int level, const std::string& name = "GamePlay") {
        // The choice goes into the store before the scene opens, because the scene's first frame
        // already turns on the level it names.
        e.store().set(GameConstant::SelectedMode, mode);
        e.store().set(GameConstant::CurrentLevel, level);
        ASSERT_TRUE(e.open_scene(name));
        // Opening alone leaves every level slot inactive; this frame switches the chosen one on.
        // It also puts game time at 0.25 s, the start for later timings.
        e.step(kStep);
    }
    // Runs until the labelled environment is in and the fade panel has come on.
    void play_until_faded_in() { e.run_seconds(3.0, kStep); }

    SceneObject& object(const std::string& name) {
        SceneObject* o = e.find_object(name);
        // A wrong name ends the test with that name in the message instead of a null dereference
        // later on.
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // The instance is dereferenced unchecked, so call this only after open(), and fetch it again
    // after each reopening.
    GameplayController& controller() { return *GameplayController::instance; }
    // Returns a copy of the first visible button of that name, a snapshot that later frames don't
    // update. A covered button is still returned, with reachable false; empty means it isn't
    // visible.
    std::optional<engine::ui::ButtonInfo> shown_button(const std::string& name) {
        for (auto& b : engine::ui::visible_buttons())
            if (b.name == name) return b;
        return std::nullopt;
    }
    // Presses like a player: once any full-screen advertisement is over, at the centre of the button's
    // rectangle on screen.
    bool press(const std::string& name) {
        // The wait comes before the lookup because it can run frames, after which an earlier
        // snapshot of the button might be stale.
        testing_support::wait_out_advertisement(e, kStep);
        auto b = shown_button(name);
        // False when the button isn't visible and also when the tap at its centre is refused, so a
        // failed press alone doesn't tell which.
        return b && engine::ui::press_button_at(b->rect.center());
    }
};

TEST_F(GameplaySceneTest, EveryObjectHasARectangleOnTheCanvasOrAShapeInTheWorld) {
    ASSERT_TRUE(e.open_scene("GamePlay"));
    int ui = 0, world = 0;
    for (SceneObject* root : e.active_scene().roots()) {
        // Decided once per root: everything below a canvas root is held to the UI rule, everything
        // below another root to the world rule.
        const bool is_canvas = root->get_component<engine::Canvas>() != nullptr;
        std::vector<SceneObject*> stack{root};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            for (engine::Transform* child : o->transform().children()) stack.push_back(&child->object());
            if (is_canvas) {
                ++ui;
                // The canvas root itself is exempt; each object under it needs a UiRect.
                EXPECT_TRUE(o == root || o->get_component<engine::UiRect>()) << o->name();
            } else {
                ++world;
                EXPECT_NE(o->get_component<engine::Shape>(), nullptr) << o->name();
            }
        }
    }
    // Lower bounds keep the walk from passing on an empty or half-built scene, where the checks in
    // the loop would hardly run.
    EXPECT_GT(ui, 40);
    EXPECT_GT(world, 30);
}

TEST_F(GameplaySceneTest, TheSceneHoldsTwentyInactiveLevelSlotsAndInactiveRigs) {
    // No frame is run here on purpose: the first one would activate a level slot.
    ASSERT_TRUE(e.open_scene("GamePlay"));
    for (int i = 1; i <= scenes::kLevelsPerMode; ++i) {
        EXPECT_FALSE(object("Level_" + std::to_string(i)).active_self()) << i;
        EXPECT_FALSE(object("BLevel_" + std::to_string(i)).active_self()) << i;
    }
    auto* rigs = object("PlayerBehaviourStatus").get_component<PlayerBehaviourStatus>();
    ASSERT_NE(rigs, nullptr);
    EXPECT_GE(rigs->_Truck.Trucks.size(), 3);
    EXPECT_EQ(rigs->_helicopter.helicopter.size(), 1);
    for (auto& truck : rigs->_Truck.Trucks) EXPECT_FALSE(truck->active_self());
    EXPECT_FALSE(rigs->_helicopter.helicopter[0]->active_self());
    EXPECT_FALSE(rigs->_Thirdperson.Characters->active_self());
    EXPECT_FALSE(rigs->_Truck.Camera->active_self());
    EXPECT_FALSE(rigs->_Thirdperson.UI->active_self());
}

TEST_F(GameplaySceneTest, OpensTheLevelObjectOfTheStoredModeAndIndex) {
    struct Case {
        int mode, level;
        const char* slot;
        engine::ShadowMode shadows;
    };
    // Levels are stored from zero while slots are named from one, so mode 0 with level 9 means
    // Level_10 and mode 1 with level 4 means BLevel_5.
    const std::vector<Case> cases = {
        {0, 0, "Level_1", engine::ShadowMode::Soft},
        {0, 9, "Level_10", engine::ShadowMode::Soft},
        {1, 4, "BLevel_5", engine::ShadowMode::None},
        {1, 9, "BLevel_10", engine::ShadowMode::None},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.slot);
        open(k.mode, k.level);
        // Counts active slots over both modes; exactly one proves that the other mode's slot of
        // the same number stayed off too.
        int on = 0;
        for (int i = 1; i <= scenes::kLevelsPerMode; ++i) {
            on += object("Level_" + std::to_string(i)).active_self();
            on += object("BLevel_" + std::to_string(i)).active_self();
        }
        EXPECT_EQ(on, 1);
        EXPECT_TRUE(object(k.slot).active_self());
        EXPECT_EQ(object("Directional Light").get_component<engine::Light>()->shadows, k.shadows);
        EXPECT_EQ(controller().LevelNumber->text(), std::to_string(k.level + 1));
        EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
    }
}

TEST_F(GameplaySceneTest, TheFadePanelComesOnTwoSecondsAfterTheFirstLabelledAsset) {
    open(0, 2);
    SceneObject& fade = object("ScreenFadding_Panel");
    SceneObject& loading = object("LoadingScreen");
    EXPECT_TRUE(loading.active_self());
    // The environment arrives one piece per frame from the next frame on (game time 0.5 s and 0.75 s).
    e.step(kStep);
    EXPECT_NE(e.find_object("WaterTower"), nullptr);
    e.step(kStep);
    EXPECT_NE(e.find_object("GrainSilos"), nullptr);
    // Six frames take 0.75 s to 2.25 s, one frame short of the first asset's arrival at 0.5 s plus
    // the two-second delay.
    e.run_seconds(1.5, kStep);  // game time 2.25 s
    EXPECT_FALSE(fade.active_self());
    EXPECT_TRUE(loading.active_self());
    // While loading, the screen covers the HUD.
    EXPECT_FALSE(press("PauseButton"));
    e.step(kStep);  // 2.5 s: the first asset's call
    EXPECT_TRUE(fade.active_self());
    EXPECT_FALSE(loading.active_self());
}

TEST_F(GameplaySceneTest, ThePauseButtonPausesAndTheResumeButtonResumes) {
    open(0, 0);
    play_until_faded_in();
    ASSERT_TRUE(press("PauseButton"));
    // No frame runs between the press and this check, so the button's handler must act within the
    // press. The scale is small but not zero: a 0.25 s step still advances game time by 0.00025 s.
    EXPECT_DOUBLE_EQ(e.time_scale(), 0.001);
    EXPECT_TRUE(object("LevelPausePanel").active_self());
    // The pause panel's shade covers the HUD below it.
    auto pause = shown_button("PauseButton");
    ASSERT_TRUE(pause);
    EXPECT_FALSE(pause->reachable);

    ASSERT_TRUE(press("Resume"));
    EXPECT_DOUBLE_EQ(e.time_scale(), 1.0);
    EXPECT_FALSE(object("LevelPausePanel").active_self());
}

TEST_F(GameplaySceneTest, TheSettingsButtonsSwitchSoundAndTheControlScheme) {
    open(0, 0);
    play_until_faded_in();
    ASSERT_TRUE(press("PauseButton"));

    // The button names the present state, so pressing SoundOn silences the game and SoundOff
    // brings the sound back.
    ASSERT_TRUE(press("SoundOn"));
    EXPECT_TRUE(engine::AudioListener::paused());
    EXPECT_FALSE(shown_button("SoundOn"));
    ASSERT_TRUE(press("SoundOff"));
    EXPECT_FALSE(engine::AudioListener::paused());

    // Music has its own volume: switching it off must leave the listener, and with it the other
    // sounds, running.
    ASSERT_TRUE(press("MusicOn"));
    EXPECT_EQ(SoundManager::instance->musicaudio_vol, 0.0f);
    EXPECT_FALSE(engine::AudioListener::paused());

    struct Case {
        const char* button;
        int kit;
    };
    // Neighbouring cases expect different schemes, so from the second press on, a button that did
    // nothing would be caught.
    for (const Case k : {Case{"Steering", 2}, Case{"Arrows", 0}, Case{"Tilt", 1}}) {
        ASSERT_TRUE(press(k.button)) << k.button;
        EXPECT_EQ(static_cast<int>(kits::vehicle::control_scheme()), k.kit) << k.button;
    }
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

TEST_F(GameplaySceneTest, RestartLeavesThroughLoadingAndEitherNameOpensTheSameScene) {
    open(1, 3);
    play_until_faded_in();
    ASSERT_TRUE(press("PauseButton"));
    ASSERT_TRUE(press("Restart"));
    EXPECT_DOUBLE_EQ(e.time_scale(), 1.0);
    EXPECT_EQ(GameConstant::LoadedScene, "Gameplay");
    // The press only asks for the change; the active scene is replaced during the next step.
    e.step(kStep);
    EXPECT_EQ(e.active_scene_name(), "Loading");

    open(1, 3, GameConstant::LoadedScene);
    EXPECT_EQ(e.active_scene_name(), "Gameplay");
    EXPECT_TRUE(object("BLevel_4").active_self());
    // Compares addresses, so an instance left over from the scene opened first would fail.
    EXPECT_EQ(&controller().object(), &object("GameplayController"));
}

TEST_F(GameplaySceneTest, TheCompletedPanelOffersNextExceptAfterTheLastLevel) {
    for (int level : {4, 9}) {
        SCOPED_TRACE(level);
        open(0, level);
        play_until_faded_in();
        // The Q key completes the level without playing it; the 3.5 s that follow give the
        // completed panel time to appear.
        e.input().tap(engine::Key::Q);
        e.run_seconds(3.5, kStep);
        ASSERT_TRUE(object("LevelCompletedPanel").active_self());
        EXPECT_EQ(controller().totalcoinsTxT->text(), level == 4 ? "1000" : "2000");
        // Index 9 is the tenth and last level of the mode, so there is no following level to
        // offer.
        EXPECT_EQ(shown_button("Next").has_value(), level != 9);
        EXPECT_TRUE(shown_button("DoubleReward"));
    }
    ASSERT_TRUE(press("Home"));
    EXPECT_EQ(GameConstant::LoadedScene, "MainMenu");
}

TEST_F(GameplaySceneTest, TheNextButtonOpensTheFollowingLevel) {
    open(0, 4);
    play_until_faded_in();
    e.input().tap(engine::Key::Q);
    e.run_seconds(3.5, kStep);
    ASSERT_TRUE(press("Next"));
    EXPECT_EQ(e.store().get(GameConstant::CurrentLevel), 5);
    EXPECT_EQ(GameConstant::LoadedScene, "Gameplay");
    e.step(kStep);
    EXPECT_EQ(e.active_scene_name(), "Loading");
    // The test makes the second hop itself, with the stored level now 5, which opens Level_6.
    ASSERT_TRUE(e.open_scene(GameConstant::LoadedScene));
    e.step(kStep);
    EXPECT_TRUE(object("Level_6").active_self());
}

TEST_F(GameplaySceneTest, TheInstructionCloseButtonHidesThePanelAndClearsItsText) {
    open(0, 0);
    play_until_faded_in();
    GameplayController& c = controller();
    // The panel and its close button are switched on separately, and the one press has to turn
    // both off.
    c.Instruction->set_active(true);
    c.text_Intruction->set_text("Reach the fire station");
    c.Btn_Instruction->set_active(true);
    ASSERT_TRUE(press("Btn_Instruction"));
    EXPECT_FALSE(c.Instruction->active_self());
    EXPECT_FALSE(c.Btn_Instruction->active_self());
    EXPECT_EQ(c.text_Intruction->text(), "");
}

TEST_F(GameplaySceneTest, WhenTheTimeRunsOutTheFailedPanelOffersItsWaysOut) {
    open(0, 0);
    play_until_faded_in();
    // Less than one 0.25 s step is left, so the two frames below are enough to run the clock out.
    controller().leveltimer = 0.1f;
    e.run_frames(2, kStep);
    EXPECT_TRUE(object("LevelFailedPanel").active_self());
    testing_support::wait_out_advertisement(e, kStep);  // the failure's interstitial
    for (const char* name : {"Restart", "Home", "SkipLevel"}) {
        auto b = shown_button(name);
        ASSERT_TRUE(b) << name;
        EXPECT_TRUE(b->reachable) << name;
    }
    ASSERT_TRUE(press("SkipLevel"));
    EXPECT_EQ(e.store().get(GameConstant::CurrentLevel), 1);
}

}  // namespace

namespace {

// A stored level the scene cannot set up, or the last level failed: the player always has a way out.
TEST_F(GameplaySceneTest, NoLevelToSetUpStillLeavesEveryWayOutReachable) {
    struct Case {
        int mode, level;
        bool set_up;  // the level exists
    };
    // Valid indexes are 0 to 9, so 10 and 25 name no slot, while 9 is a real level with nothing
    // after it.
    for (const Case k : {Case{0, 10, false}, Case{1, 25, false}, Case{0, 9, true}, Case{1, 9, true}}) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " level " + std::to_string(k.level));
        // Console lines pile up across cases, so without this the second case would also count the
        // first one's SetMode error.
        engine::console::clear();
        open(k.mode, k.level);
        play_until_faded_in();
        int setup_errors = 0;
        for (const auto& l : engine::console::lines())
            setup_errors +=
                l.level == engine::console::Level::Error && l.text.find("SetMode") != std::string::npos;
        EXPECT_EQ(setup_errors, k.set_up ? 0 : 1);
        EXPECT_FALSE(object("LoadingScreen").active_self());
        auto pause = shown_button("PauseButton");
        ASSERT_TRUE(pause);
        EXPECT_TRUE(pause->reachable);

        // The clock must run out and fail the game even when no level was set up.
        controller().leveltimer = 0.1f;
        e.run_frames(2, kStep);
        ASSERT_TRUE(object("LevelFailedPanel").active_self());
        testing_support::wait_out_advertisement(e, kStep);  // the failure's interstitial
        for (const char* name : {"Restart", "Home", "SkipLevel"}) {
            auto b = shown_button(name);
            ASSERT_TRUE(b) << name;
            EXPECT_TRUE(b->reachable) << name;
        }
        // Skip Level has nothing to go on to: home, and the stored level stays a real one or the one
        // the player came with.
        GameConstant::LoadedScene = "";
        // LoadedScene is overwritten just before, because an earlier case leaves "MainMenu" there
        // and would hide a press that did nothing.
        ASSERT_TRUE(press("SkipLevel"));
        EXPECT_EQ(GameConstant::LoadedScene, "MainMenu");
        // Skipping must not move the index on: 9 stays 9 rather than becoming 10, and 25 stays 25.
        EXPECT_EQ(e.store().get(GameConstant::CurrentLevel), k.level);
        e.step(kStep);
        EXPECT_NE(e.find_object("LoadingMarker"), nullptr);
        // The time scale is global, so it is put back for the next case, whose fade and level
        // clock need normal speed.
        engine::Time::set_scale(1);
    }
}

}  // namespace

namespace {

// As on a phone, a full-screen advertisement covers the game: nothing under it can be pressed until it
// ends, so Home pressed over the pause's interstitial cannot ask for another one.
TEST_F(GameplaySceneTest, AFullScreenAdvertisementTakesEveryPressUntilItEnds) {
    const auto requests = [] {
        int n = 0;
        // Matches the whole logged line, including its trailing space.
        for (const auto& l : engine::console::lines()) n += l.text == "showing ads interstitial ";
        return n;
    };
    // Taps the screen directly instead of using press(), which would wait until the advertisement
    // had gone.
    const auto covered = [&](std::initializer_list<const char*> names) {
        ASSERT_TRUE(kits::ads::AdService::current().on_screen());
        for (const char* name : names) {
            auto b = shown_button(name);
            ASSERT_TRUE(b) << name;
            EXPECT_FALSE(b->reachable) << name;
            EXPECT_FALSE(engine::ui::press_button_at(b->rect.center())) << name;
        }
    };
    open(0, 0);
    play_until_faded_in();
    ASSERT_TRUE(press("PauseButton"));  // the pause asks for an interstitial
    e.step(kStep);
    covered({"Resume", "Home", "Restart"});
    // Read after the three blocked taps, so a Home press that got through and asked for another
    // interstitial would raise it to 2.
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(GameConstant::LoadedScene, "MainMenu") << "Home did not run";
    ASSERT_TRUE(press("Resume"));  // once the advertisement is over
    EXPECT_FALSE(object("LevelPausePanel").active_self());

    e.run_seconds(2, kStep);         // the next interstitial loads
    // Resume has to come first: at the paused scale two steps add only 0.0005 s of game time, far
    // less than the 0.1 s set here.
    controller().leveltimer = 0.1f;  // the failure asks for one too
    e.run_frames(2, kStep);
    covered({"Restart", "Home", "SkipLevel"});
    EXPECT_EQ(requests(), 2);
    ASSERT_TRUE(press("Restart"));
    EXPECT_EQ(GameConstant::LoadedScene, "Gameplay");
    int errors = 0;
    for (const auto& l : engine::console::lines()) errors += l.level == engine::console::Level::Error;
    EXPECT_EQ(errors, 0);
}

}  // namespace
