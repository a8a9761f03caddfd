/*
 * Drives the gameplay controller by calling its button handlers directly, then reads the effects
 * from the services around it. The fixture builds the advertising and audio services first, then a
 * controller with the objects it switches, and runs one frame to start the level. Buttons that
 * leave the level only request a load; the next frame carries it out. Results that must outlast
 * the level are therefore read from the store, the static game variables and the kept services,
 * not from the controller. Simulated time is advanced explicitly, so waits and advertisements need
 * no real waiting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/sound_manager.h"
#include "kits/ads/ads.h"
#include "kits/vehicle/vehicle.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"
#include "support/frames.h"
#include "support/process_state.h"

using engine::SceneObject;

namespace {

// Serves both as the highest coin balance, 2147483647, and as an extreme level number.
constexpr int32_t kMaxBalance = std::numeric_limits<int32_t>::max();
// Both coin rewards show this same text, and it is compared as a whole, so it must match the popup
// character for character.
constexpr const char* kReward = "You Succesfully double your reward";

// Counts exact matches only, so a trailing blank in the logged line has to be in the argument too.
int count_lines(const std::string& text) {
    int n = 0;
    for (const auto& line : engine::console::lines())
        if (line.text == text) ++n;
    return n;
}

// A playing level: the advertising facade and the audio service (both kept across loads, as the splash
// leaves them), a scene "Loading" to leave through, and the controller with the objects its buttons
// switch, started on Mission Mode level 3 of ten (so the anchored banner is up).
class GameplayButtonsTest : public testing_support::FreshProcessTest {
  protected:
    // The order matters: the services exist before the controller is added, and the controller's
    // references and the stored level are set before the first frame starts the level.
    GameplayButtonsTest() {
        e.register_scene("Loading", [] { engine::create_object("LoadingMarker"); });
        scenes::build_ads_manager();
        scenes::build_audio_service();
        // Gives both services two seconds, in steps of 0.05, before the controller comes into
        // being.
        e.run_seconds(2.0, 0.05);

        c = &engine::create_object("GameplayController").add_component<GameplayController>();
        // Makes an object that starts switched off, so a test can see the controller switch it on.
        auto off = [](const std::string& name) {
            SceneObject& o = engine::create_object(name);
            o.set_active(false);
            return o.ref();
        };
        c->LevelPausePanel = off("Pause");
        c->LoadingScreen = off("Loading");
        c->LevelNumber = engine::create_object("Number").add_component<engine::Text>();
        c->LevelTimerText = engine::create_object("Timer").add_component<engine::Text>();
        c->totalcoinsTxT = engine::create_object("Coins").add_component<engine::Text>("0");
        c->lvlrewardedcoins = engine::create_object("Reward").add_component<engine::Text>("1000");
        c->musicBtnOn = engine::create_object("MusicOn").ref();
        c->musicBtnOff = off("MusicOff");
        c->soundBtnOn = engine::create_object("SoundOn").ref();
        c->soundBtnOff = off("SoundOff");
        // Names count from one but levels from zero: stored level 3 is "Level_4", and index 9 is
        // the last.
        for (int i = 0; i < 10; ++i) c->Levels.push_back(off("Level_" + std::to_string(i + 1)));
        e.store().set(GameConstant::CurrentLevel, 3);
        e.step(kFrame);
        EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
        // Setup must finish without an error. Clearing the console and the sound log afterwards
        // lets each test count lines and plays from zero.
        engine::console::clear();
        sound().clear_log();
    }
    static constexpr double kFrame = testing_support::kFrame;
    engine::AudioService& sound() { return e.service<engine::AudioService>(); }
    // Counts clicks since the fixture cleared the log; other clips, such as music, are passed
    // over.
    int clicks() {
        int n = 0;
        for (const auto& p : sound().plays()) n += p.clip == "ButtonClick";
        return n;
    }
    // Counts requests by the line they log, blank at the end included.
    int interstitials() const { return count_lines("showing ads interstitial "); }
    // Reached through the static instance rather than the controller, so it still works once the
    // level scene is gone.
    bool anchored_visible() const {
        return AdsManager::Instance->_adaptive_Banner->_bannerView->is_visible();
    }
    bool rectangle_visible() const { return AdsManager::Instance->_bannerScript->_bannerView->is_visible(); }
    int coins() { return e.store().get(GameConstant::Coin); }
    // After the frame that carries out the requested load.
    std::string scene_after_frame() {
        e.step(kFrame);
        return e.active_scene_name();
    }

    engine::Engine e;
    // The tests use this pointer only until the load is carried out; after that they turn to the
    // kept services or make a new controller.
    GameplayController* c = nullptr;
};

// --- Pause and resume
// -----------------------------------------------------------------------------------------

TEST_F(GameplayButtonsTest, PauseSlowsTimeShowsThePanelSwapsTheBannersAndAsksForAnInterstitial) {
    // The starting state is asserted first, since otherwise the swap checked below could pass
    // without anything having changed.
    ASSERT_TRUE(anchored_visible());
    ASSERT_FALSE(rectangle_visible());
    c->Pause_Btn();
    EXPECT_DOUBLE_EQ(e.time_scale(), 0.001);
    EXPECT_TRUE(c->LevelPausePanel->active_self());
    EXPECT_FALSE(anchored_visible());
    EXPECT_TRUE(rectangle_visible());
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(clicks(), 1);

    // Pausing while already paused is not ignored: it asks for a second interstitial and clicks
    // again, which is why the count after Resume is three.
    c->Pause_Btn();
    EXPECT_EQ(interstitials(), 2);

    c->Resume_BTN();
    EXPECT_DOUBLE_EQ(e.time_scale(), 1.0);
    EXPECT_FALSE(c->LevelPausePanel->active_self());
    EXPECT_TRUE(anchored_visible());
    EXPECT_FALSE(rectangle_visible());
    EXPECT_EQ(clicks(), 3);
}

// The banners are put into their paused arrangement by hand, so Resume has to restore them without
// relying on an earlier Pause_Btn(). It asks for no interstitial either.
TEST_F(GameplayButtonsTest, ResumeWithoutAPauseStillSwapsTheBannersBack) {
    AdsManager::Instance->HideAdaptiveBanner();
    AdsManager::Instance->ShowBanner();
    c->Resume_BTN();
    EXPECT_TRUE(anchored_visible());
    EXPECT_FALSE(rectangle_visible());
    EXPECT_EQ(interstitials(), 0);
}

// At a time scale of 0.001, 2990 real seconds are 2.99 game seconds, just short of the wait; the
// next 20 bring the total to 3.01. The steps are 10 real seconds long, or 0.01 of game time.
TEST_F(GameplayButtonsTest, WhilePausedAThreeSecondWaitTakesThreeThousandSeconds) {
    struct Waiter : engine::Component {
        bool done = false;
        engine::Sequence run() {
            co_await engine::wait_seconds(3);
            done = true;
        }
    };
    c->Pause_Btn();
    auto& w = engine::create_object("Waiter").add_component<Waiter>();
    w.start_sequence(w.run());
    e.run_seconds(2990, 10);
    EXPECT_FALSE(w.done);
    e.run_seconds(20, 10);
    EXPECT_TRUE(w.done);
}

// --- Leaving the level
// ----------------------------------------------------------------------------------------

TEST_F(GameplayButtonsTest, NextStoresTheFollowingLevelAndLeavesThroughLoading) {
    // Pausing first makes the resets visible: Next has to bring the time scale back from 0.001 and
    // hide the rectangle banner that the pause put up.
    c->Pause_Btn();
    GameConstant::isHelicopterSelected = true;
    c->Next_BTN();
    EXPECT_DOUBLE_EQ(e.time_scale(), 1.0);
    EXPECT_EQ(c->currentlevelNo, 4);
    EXPECT_EQ(e.store().get(GameConstant::CurrentLevel), 4);
    // Next clears the helicopter choice, whereas Restart keeps it.
    EXPECT_FALSE(GameConstant::isHelicopterSelected);
    EXPECT_TRUE(engine::console::contains("4 current Level "));
    EXPECT_EQ(GameConstant::LoadedScene, "Gameplay");
    EXPECT_FALSE(anchored_visible());
    EXPECT_FALSE(rectangle_visible());
    EXPECT_EQ(scene_after_frame(), "Loading");
}

// Skip Level on the failed panel is the rewarded next: past the last level, or from a stored level that
// does not exist, it must not store a level the next scene cannot set up.
TEST_F(GameplayButtonsTest, NextPastTheLastLevelGoesHomeAndStoresNothing) {
    // The last column is the level expected in the store afterwards. Each pass seeds it with 3, so
    // a 3 there means that nothing was written.
    struct Case {
        int mode, from;
        const char* scene;
        int32_t stored;
    };
    // With ten levels, going on from 8 stores 9, but from 9 there is no next level and the player
    // goes home. From -1 the next level is 0, which exists. The largest integer has no successor
    // at all, so the range must be checked before adding one. Modes 1 and 2 have no following
    // level here and go home from level 0.
    const Case cases[] = {
        {0, 8, "Gameplay", 9},  {0, 9, "MainMenu", 3},           {0, 24, "MainMenu", 3},
        {0, -1, "Gameplay", 0}, {0, kMaxBalance, "MainMenu", 3}, {1, 0, "MainMenu", 3},
        {2, 0, "MainMenu", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " from " + std::to_string(k.from));
        e.store().set(GameConstant::CurrentLevel, 3);
        // Reset on each pass, so that the scene chosen by the previous case cannot satisfy this
        // one.
        GameConstant::LoadedScene = "";
        c->modeNo = k.mode;  // this fixture has no Building Mode levels
        c->currentlevelNo = k.from;
        c->RewardedAd_NextLvl();
        EXPECT_EQ(e.store().get(GameConstant::CurrentLevel), k.stored);
        EXPECT_EQ(GameConstant::LoadedScene, k.scene);
        EXPECT_DOUBLE_EQ(e.time_scale(), 1.0);
    }
    EXPECT_EQ(interstitials(), 0);  // the rewarded next shows no advertisement of its own
    // No frame runs between the cases, so the same controller serves them all and the load is
    // carried out only here.
    EXPECT_EQ(scene_after_frame(), "Loading");
}

// Restart leaves through Loading as Next does, but the stored level stays at 3 and the helicopter
// choice survives, so the same run can be set up again.
TEST_F(GameplayButtonsTest, RestartReloadsTheLevelAndKeepsTheHelicopterFlag) {
    c->Pause_Btn();
    GameConstant::isHelicopterSelected = true;
    c->Restart_BTN();
    EXPECT_DOUBLE_EQ(e.time_scale(), 1.0);
    EXPECT_EQ(e.store().get(GameConstant::CurrentLevel), 3);
    EXPECT_TRUE(GameConstant::isHelicopterSelected);
    EXPECT_EQ(GameConstant::LoadedScene, "Gameplay");
    EXPECT_FALSE(anchored_visible());
    EXPECT_FALSE(rectangle_visible());
    EXPECT_EQ(scene_after_frame(), "Loading");
}

TEST_F(GameplayButtonsTest, HomeAsksForItsInterstitialOneRealSecondLaterInTheNextScene) {
    // Paused by hand: a pause's own interstitial would still be on screen when Home's comes due.
    c->LevelPaused(true, 0.001);
    // Set beforehand so that the check below shows Home clearing it.
    GameConstant::isHelicopterSelected = true;
    c->Home_BTN();
    EXPECT_DOUBLE_EQ(e.time_scale(), 1.0);
    EXPECT_FALSE(GameConstant::isHelicopterSelected);
    EXPECT_EQ(GameConstant::LoadedScene, "MainMenu");
    EXPECT_FALSE(anchored_visible());
    EXPECT_FALSE(rectangle_visible());
    EXPECT_EQ(interstitials(), 0);
    EXPECT_EQ(scene_after_frame(), "Loading");

    // Real time: a pause set in the next scene does not hold it back.
    e.set_time_scale(0.001);
    // Together with the frame that carried out the load, this should still be short of one second;
    // the following 0.2 takes the total past it. The request thus outlives the controller that
    // made it.
    e.run_seconds(0.9, 0.1);
    EXPECT_EQ(interstitials(), 0);
    e.run_seconds(0.2, 0.1);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

// --- Settings
// -------------------------------------------------------------------------------------------------

TEST_F(GameplayButtonsTest, TheControlSchemeMapsToTheVehicleKitsNumbering) {
    using kits::vehicle::ControlScheme;
    struct Case {
        int scheme;
        ControlScheme before, after;  // the kit's scheme before and after the call
    };
    // Game schemes 0, 1 and 2 become steering wheel, touch buttons and tilt. For these the
    // starting scheme differs from the expected one, so a call that did nothing would fail.
    // Numbers outside that range, negative ones included, leave the kit's scheme as it was.
    const std::vector<Case> cases = {
        {0, ControlScheme::Tilt, ControlScheme::SteeringWheel},
        {1, ControlScheme::Tilt, ControlScheme::TouchButtons},
        {2, ControlScheme::SteeringWheel, ControlScheme::Tilt},
        {3, ControlScheme::Tilt, ControlScheme::Tilt},
        {-1, ControlScheme::SteeringWheel, ControlScheme::SteeringWheel},
        {std::numeric_limits<int>::min(), ControlScheme::Tilt, ControlScheme::Tilt},
    };
    for (const Case& k : cases) {
        kits::vehicle::set_control_scheme(k.before);
        c->SetController(k.scheme);
        EXPECT_EQ(kits::vehicle::control_scheme(), k.after) << "scheme " << k.scheme;
    }
    // Choosing a scheme plays no click, unlike Pause and Resume.
    EXPECT_EQ(clicks(), 0);
}

// The scheme is held by the vehicle kit, not by the controller, so it can be read after the level
// scene has been replaced.
TEST_F(GameplayButtonsTest, TheChosenSchemeOutlivesTheLevel) {
    c->SetController(0);
    c->Restart_BTN();
    ASSERT_EQ(scene_after_frame(), "Loading");
    EXPECT_EQ(kits::vehicle::control_scheme(), kits::vehicle::ControlScheme::SteeringWheel);
}

// The switch has two effects: it pauses the audio listener, which covers all output, and sets the
// stored sound volume to 0 or 1. The listener's state belongs to no scene, so it stays paused
// until a controller switches it back.
TEST_F(GameplayButtonsTest, TheSoundSwitchPausesAllOutputAcrossSceneLoads) {
    c->OffBtn("Sound");
    EXPECT_TRUE(engine::AudioListener::paused());
    EXPECT_EQ(SoundManager::instance->soundaudio_vol, 0.0f);
    EXPECT_TRUE(c->soundBtnOff->active_self());
    EXPECT_FALSE(c->soundBtnOn->active_self());
    EXPECT_EQ(clicks(), 0);

    c->Restart_BTN();
    ASSERT_EQ(scene_after_frame(), "Loading");
    EXPECT_TRUE(engine::AudioListener::paused());
    // The music that goes on playing is silenced too.
    SoundManager::instance->ByDefaultGameplaySound();
    // Music is still started while the listener is paused; each logged play records the listener's
    // state at that time, and that is what shows it to be silent.
    ASSERT_FALSE(sound().plays().empty());
    EXPECT_TRUE(sound().plays().back().listener_paused);

    // A controller of a later scene switches it back on.
    auto& later = engine::create_object("LaterController").add_component<GameplayController>();
    // Both buttons start active here, so OnBtn("Sound") has to switch the off button away as well
    // as leave the on button showing.
    later.soundBtnOn = engine::create_object("SoundOn").ref();
    later.soundBtnOff = engine::create_object("SoundOff").ref();
    later.OnBtn("Sound");
    EXPECT_FALSE(engine::AudioListener::paused());
    EXPECT_EQ(SoundManager::instance->soundaudio_vol, 1.0f);
    EXPECT_TRUE(later.soundBtnOn->active_self());
    EXPECT_FALSE(later.soundBtnOff->active_self());
}

TEST_F(GameplayButtonsTest, TheMusicSwitchOnlyStoresItsVolumeAndOtherNamesDoNothing) {
    c->OffBtn("MUSIC");
    EXPECT_EQ(SoundManager::instance->musicaudio_vol, 0.0f);
    EXPECT_TRUE(c->musicBtnOff->active_self());
    EXPECT_FALSE(c->musicBtnOn->active_self());
    // Here the music switch differs from the sound switch: it changes a stored volume and the two
    // buttons, but does not pause the listener.
    EXPECT_FALSE(engine::AudioListener::paused());
    c->OnBtn("MUSIC");
    EXPECT_EQ(SoundManager::instance->musicaudio_vol, 1.0f);
    EXPECT_TRUE(c->musicBtnOn->active_self());
    EXPECT_FALSE(c->musicBtnOff->active_self());

    // The names are exact and case-sensitive.
    for (const char* name : {"music", "sound", "SOUND", "Music", ""}) {
        // Both volumes are 1 at this point, so a name accepted by mistake would show up as a
        // volume of 0 or a paused listener.
        c->OffBtn(name);
        EXPECT_FALSE(engine::AudioListener::paused()) << name;
        EXPECT_EQ(SoundManager::instance->musicaudio_vol, 1.0f) << name;
        EXPECT_EQ(SoundManager::instance->soundaudio_vol, 1.0f) << name;
    }
    EXPECT_TRUE(c->musicBtnOn->active_self());
    EXPECT_TRUE(c->soundBtnOn->active_self());
}

TEST_F(GameplayButtonsTest, SlidersBoundByNameStoreTheirValues) {
    auto& sound_slider = engine::create_object("SoundSlider").add_component<engine::Slider>();
    auto& music_slider = engine::create_object("MusicSlider").add_component<engine::Slider>();
    // The handler is given by name on the controller, and the slider itself is passed along as the
    // argument, so renaming a handler would break the binding without a compile error here.
    sound_slider.bind(engine::Ref<engine::Component>(*c), "Sound_slider",
                      engine::Ref<engine::Component>(sound_slider));
    music_slider.bind(engine::Ref<engine::Component>(*c), "Music_slider",
                      engine::Ref<engine::Component>(music_slider));
    // Two different values are used so that handlers bound the wrong way round would be noticed.
    sound_slider.set_value(0.25f);
    music_slider.set_value(0.75f);
    EXPECT_FLOAT_EQ(SoundManager::instance->soundaudio_vol, 0.25f);
    EXPECT_FLOAT_EQ(SoundManager::instance->musicaudio_vol, 0.75f);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

// The fixture cleared the sound log, so the two entries are exactly the two presses, in order.
TEST_F(GameplayButtonsTest, TheRadioPlaysTheNextTrackWithoutAClick) {
    c->Radio_BTN();
    c->Radio_BTN();
    ASSERT_EQ(sound().plays().size(), 2u);
    EXPECT_EQ(sound().plays()[0].clip, "SelectionTheme");
    EXPECT_EQ(sound().plays()[1].clip, "GameplayTheme");
    EXPECT_EQ(clicks(), 0);
}

// Once the sound manager's object is destroyed, the handlers must leave out the clips and volumes
// yet still do the rest: time slows and the listener, which does not depend on that object, is
// paused.
TEST_F(GameplayButtonsTest, WithoutTheAudioServiceTheButtonsSkipOnlyTheSound) {
    engine::destroy(SoundManager::instance->object());
    c->Radio_BTN();
    c->Pause_Btn();
    c->OffBtn("Sound");
    EXPECT_DOUBLE_EQ(e.time_scale(), 0.001);
    EXPECT_TRUE(engine::AudioListener::paused());
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

// --- Rewarded coins
// -------------------------------------------------------------------------------------------

TEST_F(GameplayButtonsTest, RewardedCoinsPayTwoHundredOnceTheRewardIsEarned) {
    e.store().set(GameConstant::Coin, 50);
    c->showRewardedCoin();
    e.run_seconds(8, 0.1);  // the loading panel's wait
    // Asking for the reward pays nothing yet. The balance goes from 50 to 250 only after the
    // advertisement has finished.
    EXPECT_EQ(coins(), 50);
    e.run_seconds(4, 0.1);  // the advertisement plays to its end
    EXPECT_EQ(coins(), 250);
    EXPECT_EQ(c->totalcoinsTxT->text(), "250");
    EXPECT_EQ(AdsManager::Instance->_rewardText->text(), kReward);
    // This reward leaves the level's own reward label alone; only the doubled reward changes it.
    EXPECT_EQ(c->lvlrewardedcoins->text(), "1000");
}

// The level's 1000 coins are not credited in this test, so the balance rises from 0 by the extra
// 1000 alone, while the label shows the doubled total of 2000.
TEST_F(GameplayButtonsTest, TheDoubledRewardPaysAThousandAndShowsTwoThousand) {
    c->showRewarded2XA();
    // Covers the eight seconds of waiting and the four of the advertisement in one go.
    e.run_seconds(12, 0.1);
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(c->totalcoinsTxT->text(), "1000");
    EXPECT_EQ(c->lvlrewardedcoins->text(), "2000");
    EXPECT_EQ(AdsManager::Instance->_rewardText->text(), kReward);
}

// The player leaves the level (here through Restart) while the rewarded advertisement plays: the coins
// are theirs all the same, and the popup that says so is true.
TEST_F(GameplayButtonsTest, RewardedCoinsEarnedAfterTheLevelWasLeftAreStillPaid) {
    e.store().set(GameConstant::Coin, 50);
    c->showRewardedCoin();
    c->Restart_BTN();
    ASSERT_EQ(scene_after_frame(), "Loading");
    e.run_seconds(12, 0.1);
    // Confirms that the advertisement really was shown after the scene change, so the coins
    // checked next were earned by it.
    EXPECT_EQ(kits::ads::AdService::current().count(kits::ads::RecordKind::Show, kits::ads::Format::Rewarded),
              1u);
    EXPECT_EQ(coins(), 250);
    EXPECT_EQ(AdsManager::Instance->_rewardText->text(), kReward);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

// Home also requests an interstitial of its own one second later, which falls within the wait for
// the rewarded one. The reward must still arrive, and without an error.
TEST_F(GameplayButtonsTest, TheDoubledRewardEarnedAfterTheLevelWasLeftIsStillPaid) {
    c->showRewarded2XA();
    c->Home_BTN();
    ASSERT_EQ(scene_after_frame(), "Loading");
    e.run_seconds(12, 0.1);
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

// The reward handlers are called directly, without an advertisement. From 100 below the maximum,
// adding 200 would pass the end of the 32-bit range, so the balance stops at 2147483647; a further
// 1000 leaves it there.
TEST_F(GameplayButtonsTest, RewardedCoinsNeverWrapTheBalance) {
    e.store().set(GameConstant::Coin, kMaxBalance - 100);
    c->Rewarded_1KCoins();
    EXPECT_EQ(coins(), kMaxBalance);
    c->RewardedAd_2X();
    EXPECT_EQ(coins(), kMaxBalance);
    EXPECT_EQ(c->totalcoinsTxT->text(), "2147483647");
    // The label shows the doubled reward even though the full balance could take none of it.
    EXPECT_EQ(c->lvlrewardedcoins->text(), "2000");
}

}  // namespace
