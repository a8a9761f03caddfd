/*
 * Checks a level's controller from its first frame to failure or completion, on an engine stepped
 * by hand. Apart from the plain coin sums, the tests build a Stage, adjust the store or the
 * controller's fields, and then step frames. Start-up runs in the first step and not in the
 * constructor, so whatever it reads must be set before that step. Results are read back mainly
 * from the active flags of panels and levels, the on-screen texts, the stored values and the
 * console lines. A failing step shows up as an error line in the console, not as an exception that
 * reaches the test.
 */
#include "game/core/gameplay_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/animation.h"
#include "engine/media/audio.h"
#include "engine/media/render.h"
#include "engine/platform/assets.h"
#include "engine/platform/input.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_constant.h"
#include "game/core/player_behaviour_status.h"
#include "scenes/ads_manager_piece.h"
#include "support/frames.h"
#include "support/process_state.h"

using engine::Ref;
using engine::SceneObject;

namespace {

using testing_support::kFrame;
constexpr const char* kLabel = "TestEnvironment";
constexpr int32_t kMaxBalance = std::numeric_limits<int32_t>::max();

// Compares whole lines, so a line with extra text before or after does not count. The interstitial
// search depends on this: its text ends in a space that has to match too.
int count_lines(const std::string& text) {
    int n = 0;
    for (const auto& line : engine::console::lines())
        if (line.text == text) ++n;
    return n;
}

int error_count() {
    return static_cast<int>(engine::console::count(engine::console::Level::Error));
}

// A gameplay level as the scene authors it, on its own engine: the advertising facade (ready: kit
// initialised, banners made, an interstitial loaded), the rig switcher with plain rigs, ten level slots
// per mode, the panels and texts, and the controller, which starts with the first frame after the
// constructor. Each Stage owns its engine so a table of cases can make one per case.
struct Stage {
    struct Options {
        bool ads = true;
        bool rigs = true;
        int mode = 0;
        int level = 0;
        int assets = 0;  // prefabs registered under the controller's label
    };

    testing_support::FreshProcess fresh;  // first: made before the engine, gone after it
    engine::Engine e;
    GameplayController* c = nullptr;
    // The Stage does not own what these pointers name. They are good only as long as the engine
    // keeps the object, so a test that destroys one must not use its pointer again.
    std::vector<SceneObject*> levels, building;
    SceneObject *loading = nullptr, *fade = nullptr, *pause = nullptr, *completed = nullptr;
    SceneObject *failed = nullptr, *win = nullptr, *next = nullptr, *truck = nullptr;
    engine::Light* light = nullptr;
    engine::Animator* fade_animator = nullptr;

    explicit Stage(Options o) {
        // Starts the counts at zero, so that error_count and count_lines see only what this Stage
        // logs, even in a loop that builds several. It comes before the facade is built, so errors
        // from that step count as well.
        engine::console::clear();
        if (o.ads) {
            scenes::build_ads_manager();
            // Forty steps of 0.05 s let the facade get ready before the controller exists. With
            // the controller already in the scene, these steps would run its start-up before the
            // store holds the mode and level.
            e.run_seconds(2.0, 0.05);
        }
        e.store().set(GameConstant::SelectedMode, o.mode);
        e.store().set(GameConstant::CurrentLevel, o.level);
        std::vector<engine::PrefabBuilder> prefabs;
        // The builder captures i by value because it is called later, when the loop variable is
        // gone.
        for (int i = 0; i < o.assets; ++i)
            prefabs.push_back(
                [i]() -> SceneObject& { return engine::create_object("Asset" + std::to_string(i)); });
        engine::assets().register_label(kLabel, prefabs);

        // Objects made here start switched off, so a test that finds one on knows that something
        // switched it on after construction.
        auto off = [](const std::string& name) {
            SceneObject& obj = engine::create_object(name);
            obj.set_active(false);
            return &obj;
        };
        if (o.rigs) {
            auto& rigs = engine::create_object("Rigs").add_component<PlayerBehaviourStatus>();
            truck = off("Truck");
            rigs._Truck.Trucks.push_back(truck->ref());
            rigs._Truck.Camera = off("TruckCamera")->ref();
            rigs._Truck.UI = off("TruckUI")->ref();
            rigs._helicopter.helicopter.push_back(off("Heli")->ref());
            rigs._helicopter.Camera = off("HeliCamera")->ref();
            rigs._helicopter.UI = off("HeliUI")->ref();
            rigs._Thirdperson.Characters = off("Firefighter")->ref();
            rigs._Thirdperson.Camera = off("FirefighterCamera")->ref();
            rigs._Thirdperson.UI = off("FirefighterUI")->ref();
        }

        // No frame runs between adding the component and the end of the constructor, so the fields
        // filled in below are complete when start-up reads them.
        c = &engine::create_object("GameplayController").add_component<GameplayController>();
        c->_objectReference = kLabel;
        fade = off("Fade");
        fade_animator = &fade->add_component<engine::Animator>();
        c->_anim_ScreenFadding = *fade_animator;
        c->_ScreenFadding_Panel = fade->ref();
        for (int i = 0; i < 10; ++i) {
            levels.push_back(off("Level_" + std::to_string(i + 1)));
            building.push_back(off("BLevel_" + std::to_string(i + 1)));
            c->Levels.push_back(levels.back()->ref());
            c->BuildingLevels.push_back(building.back()->ref());
        }
        c->LevelPausePanel = (pause = off("Pause"))->ref();
        c->LevelCompletedPanel = (completed = off("Completed"))->ref();
        c->LevelFailedPanel = (failed = off("Failed"))->ref();
        c->WinPanel = (win = off("Win"))->ref();
        // Unlike the panels, this button starts on: the completion tests check that it goes off
        // after level index 9 and stays on after the others.
        next = &engine::create_object("Next");
        c->LevelComNextBtn = next->ref();
        c->LoadingScreen = (loading = off("Loading"))->ref();
        c->totalcoinsTxT = engine::create_object("Coins").add_component<engine::Text>("0");
        c->lvlrewardedcoins = engine::create_object("Reward").add_component<engine::Text>("1000");
        c->LevelTimerText = engine::create_object("Timer").add_component<engine::Text>("10:00");
        c->LevelNumber = engine::create_object("Number").add_component<engine::Text>("1");
        light = &engine::create_object("Sun").add_component<engine::Light>();
        // Starting from Soft makes a change visible, since Building Mode is expected to leave
        // None.
        light->shadows = engine::ShadowMode::Soft;
        c->DirectionalLight = *light;
    }

    void frame(double dt = kFrame) { e.step(dt); }
    // Sets the remaining time, then runs one frame of `dt`.
    void tick_from(float remaining, double dt) {
        // At time scale 1 the frame takes all of dt off: tick_from(0.5f, 0.5) ends at 0 and
        // tick_from(0.25f, 0.5) at -0.25. To end at a given value, pass that value plus dt.
        c->leveltimer = remaining;
        e.step(dt);
    }
    std::string timer() const { return c->LevelTimerText->text(); }
    int coins() { return e.store().get(GameConstant::Coin); }
    int interstitials() const { return count_lines("showing ads interstitial "); }
    bool anchored_visible() const {
        return AdsManager::Instance->_adaptive_Banner->_bannerView->is_visible();
    }
    bool rectangle_visible() const { return AdsManager::Instance->_bannerScript->_bannerView->is_visible(); }
    // Counts both modes' lists, so a result of 1 also rules out a level switched on in the wrong
    // mode.
    int active_levels() const {
        int n = 0;
        for (auto* l : levels) n += l->active_self();
        for (auto* l : building) n += l->active_self();
        return n;
    }
};

Stage::Options mode_level(int mode, int level) {
    Stage::Options o;
    o.mode = mode;
    o.level = level;
    return o;
}

// --- Start-up
// -----------------------------------------------------------------------------------------------

TEST(GameplayControllerStart, SwitchesOnExactlyTheStoredLevelOfTheStoredMode) {
    struct Case {
        int mode, level;
        const char* line;  // the mode's console line, or nullptr
        bool building;
    };
    // Indexes 0 and 9 are the two ends of the ten slots. Mode 2 belongs to neither list, yet
    // start-up has to finish without an error and still show the banner.
    const std::vector<Case> cases = {
        {0, 0, "Mission Mode", false}, {0, 9, "Mission Mode", false}, {1, 0, "Building Mode", true},
        {1, 4, "Building Mode", true}, {2, 3, nullptr, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " level " + std::to_string(k.level));
        Stage s(mode_level(k.mode, k.level));
        s.frame();
        EXPECT_EQ(error_count(), 0);
        EXPECT_EQ(s.c->modeNo, k.mode);
        EXPECT_EQ(s.c->currentlevelNo, k.level);
        // The stored index counts from 0 and the text from 1, so index 9 shows "10".
        EXPECT_EQ(s.c->LevelNumber->text(), std::to_string(k.level + 1));
        EXPECT_TRUE(s.loading->active_self());
        if (k.line) {
            EXPECT_EQ(count_lines(k.line), 1);
            auto& slots = k.building ? s.building : s.levels;
            EXPECT_TRUE(slots[static_cast<std::size_t>(k.level)]->active_self());
            EXPECT_EQ(s.active_levels(), 1);
        } else {
            EXPECT_FALSE(engine::console::contains("Mission Mode") ||
                         engine::console::contains("Building Mode"));
            EXPECT_EQ(s.active_levels(), 0);
        }
        // Only Building Mode turns the sun's shadows off.
        EXPECT_EQ(s.light->shadows, k.building ? engine::ShadowMode::None : engine::ShadowMode::Soft);
        EXPECT_TRUE(s.anchored_visible());
        EXPECT_EQ(GameplayController::instance.get(), s.c);
    }
}

TEST(GameplayControllerStart, AStoredIndexWithoutALevelObjectEndsStartUpWithOneErrorLine) {
    struct Case {
        int mode, level;
    };
    // Valid indexes run from 0 to 9: 10 is one past the end, -1 lies below the start, and 12 tries
    // the other mode's list. The number text still becomes index + 1, here "11", "0" and "13",
    // which shows that it is written before the lookup that fails.
    for (const Case k : {Case{0, 10}, Case{0, -1}, Case{1, 12}}) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " level " + std::to_string(k.level));
        Stage::Options o = mode_level(k.mode, k.level);
        o.assets = 1;
        Stage s(o);
        s.frame();
        EXPECT_EQ(error_count(), 1);
        EXPECT_TRUE(engine::console::contains_substring("index " + std::to_string(k.level)));
        EXPECT_EQ(s.active_levels(), 0);
        EXPECT_EQ(s.c->LevelNumber->text(), std::to_string(k.level + 1));
        // Building Mode turns the shadows off before it looks up the level, so this change remains
        // even though start-up ends early.
        if (k.mode == 1) {
            EXPECT_EQ(s.light->shadows, engine::ShadowMode::None);
        }
        // Start-up ended there: no labelled assets asked for; the loading panel went, so that nothing
        // covers the pause button or, later, the failed panel.
        s.e.run_seconds(3);
        EXPECT_FALSE(s.loading->active_self());
        EXPECT_FALSE(s.fade->active_self());
        EXPECT_EQ(engine::Engine::current().find_object("Asset0"), nullptr);
        // The countdown still runs and fails the level.
        EXPECT_LT(s.c->leveltimer, 600);
        // 0.01 s less a 0.05 s frame is below zero. The failure itself happens in the following
        // frame, hence the extra step.
        s.tick_from(0.01f, 0.05);
        s.frame();
        EXPECT_TRUE(s.failed->active_self());
        EXPECT_TRUE(s.c->timeup);
    }
}

TEST(GameplayControllerStart, ALevelIndexAtTheStoreMaximumShowsItsNumberWithoutWrapping) {
    // The stored index is 2147483647, so index + 1 does not fit in 32 bits. The sum has to be made
    // in a wider type to give the text below.
    Stage s(mode_level(0, kMaxBalance));
    s.frame();
    EXPECT_EQ(s.c->LevelNumber->text(), "2147483648");
    EXPECT_EQ(error_count(), 1);  // no level object for it
}

TEST(GameplayControllerStart, TheTestOverrideStoresItsValuesForGood) {
    Stage s(mode_level(0, 0));
    // These fields must be set before the first frame, because start-up copies them into the
    // store. The Stage stored mode 0 and level 0, so finding 1 and 6 afterwards, with building
    // slot 6 on, shows that the override replaced them and took effect in the same start-up.
    s.c->isTesting = true;
    s.c->Testing_CurrentVehicle = 2;
    s.c->Testing_CurrentMode = 1;
    s.c->Testing_CurrentLevel = 6;
    s.frame();
    EXPECT_TRUE(s.building[6]->active_self());
    EXPECT_EQ(s.e.store().get(GameConstant::SelectedTruckSelection), 2);
    EXPECT_EQ(s.e.store().get(GameConstant::SelectedMode), 1);
    EXPECT_EQ(s.e.store().get(GameConstant::CurrentLevel), 6);
}

TEST(GameplayControllerStart, TheInstanceIsTakenOnlyWhileNoLiveControllerHoldsIt) {
    Stage s(mode_level(0, 0));
    s.frame();
    ASSERT_EQ(GameplayController::instance.get(), s.c);
    auto& second = engine::create_object("Second").add_component<GameplayController>();
    // Assigning to the slot is conditional: while it refers to a live controller, the new value is
    // dropped and the old one stays.
    GameplayController::instance = Ref<GameplayController>(second);
    EXPECT_EQ(GameplayController::instance.get(), s.c);

    // The slot reads as empty right after the destroy call, with no frame in between, so the next
    // assignment is accepted. From here on s.c must not be used.
    engine::destroy(s.c->object());
    EXPECT_FALSE(GameplayController::instance);
    GameplayController::instance = Ref<GameplayController>(second);
    EXPECT_EQ(GameplayController::instance.get(), &second);
}

TEST(GameplayControllerStart, WithoutTheFacadeStartUpEndsAtItsLastStep) {
    Stage::Options o = mode_level(0, 2);
    o.ads = false;
    o.assets = 1;
    Stage s(o);
    s.frame();
    EXPECT_EQ(error_count(), 1);
    EXPECT_TRUE(s.levels[2]->active_self());
    // The assets were asked for before the banner step failed.
    s.e.run_seconds(2.5);
    EXPECT_TRUE(s.fade->active_self());
}

// --- Fade panel
// -----------------------------------------------------------------------------------------------

TEST(GameplayControllerFade, EachLabelledAssetSwitchesTheFadePanelOnTwoSecondsAfterItArrives) {
    Stage::Options o = mode_level(0, 0);
    o.assets = 3;
    Stage s(o);
    s.frame(0.5);  // start-up asks for the assets
    for (int i = 0; i < 3; ++i) {
        s.frame(0.5);  // one asset per frame
        EXPECT_NE(engine::Engine::current().find_object("Asset" + std::to_string(i)), nullptr);
    }
    // Arrivals at 1.0, 1.5 and 2.0 s of game time; the first call is due at 3.0 s.
    s.e.run_seconds(0.75, 0.25);
    EXPECT_TRUE(s.loading->active_self());
    EXPECT_FALSE(s.fade->active_self());
    s.frame(0.25);
    EXPECT_TRUE(s.fade->active_self());
    EXPECT_FALSE(s.loading->active_self());
    // Every asset schedules its own call: put the panels back and the later calls switch them again.
    for (int i = 1; i < 3; ++i) {
        s.fade->set_active(false);
        s.loading->set_active(true);
        s.frame(0.5);
        EXPECT_TRUE(s.fade->active_self()) << "call " << i;
        EXPECT_FALSE(s.loading->active_self()) << "call " << i;
    }
    // All three calls have run by 4.0 s. Switching the panel off once more and waiting shows that
    // none of them repeats.
    s.fade->set_active(false);
    s.e.run_seconds(5);
    EXPECT_FALSE(s.fade->active_self());
}

TEST(GameplayControllerFade, ALabelWithoutAssetsLeavesTheLoadingPanelOn) {
    // With no assets nothing arrives, and it is an arrival that schedules the switch from the
    // loading panel to the fade panel.
    Stage s(mode_level(0, 0));
    s.e.run_seconds(10, 0.1);
    EXPECT_TRUE(s.loading->active_self());
    EXPECT_FALSE(s.fade->active_self());
}

TEST(GameplayControllerFade, AFadeStepSetsTheFlagAndLastsOneSecondOfGameTime) {
    // The fade step has to be awaited inside a sequence, and a sequence needs a component to run
    // on. done turns true only when the awaited step has ended, which lets the test measure its
    // length from outside.
    struct Waiter : engine::Component {
        bool done = false;
        engine::Sequence run(bool flag) {
            co_await GameplayController::instance->ScreenFadHandling(flag);
            done = true;
        }
    };
    Stage s(mode_level(0, 0));
    s.frame();
    auto& w = engine::create_object("Waiter").add_component<Waiter>();
    w.start_sequence(w.run(true));
    // The flag is already set when start_sequence returns, before any frame: the sequence runs at
    // once up to its first wait.
    EXPECT_TRUE(s.fade_animator->get_bool("isfadding"));
    s.e.run_seconds(0.9, 0.1);
    EXPECT_FALSE(w.done);
    // Nine steps of 0.1 s stay short of the second, and 0.15 more makes 1.05. Both checks keep
    // clear of the boundary, where rounding could decide the result.
    s.frame(0.15);
    EXPECT_TRUE(w.done);

    w.done = false;
    w.start_sequence(w.run(false));
    EXPECT_FALSE(s.fade_animator->get_bool("isfadding"));
    s.e.run_seconds(1.1, 0.1);
    EXPECT_TRUE(w.done);
}

// --- Countdown
// ----------------------------------------------------------------------------------------------

TEST(GameplayControllerCountdown, TheFirstFrameShowsNineFiftyNine) {
    Stage s(mode_level(0, 0));
    s.frame();
    EXPECT_EQ(s.timer(), "09:59");
    EXPECT_FLOAT_EQ(s.c->leveltimer, static_cast<float>(600 - kFrame));
}

// Minutes are rounded down and the rest goes to the nearest second, halves upward: 540.5 s is 9
// minutes and 0.5 s, shown as 09:01. 539.75 s is 8 minutes and 59.75 s, which would round to 60
// and is held at 59, so the text does not read 08:60.
TEST(GameplayControllerCountdown, TheTextRoundsSecondsAndCapsThemAtFiftyNine) {
    struct Case {
        float after;  // remaining seconds after the frame
        const char* text;
    };
    // Seconds change at half seconds; a whole minute shows :00 for only half a second and :59 for 1.5 s.
    const std::vector<Case> cases = {
        {541.75f, "09:02"}, {541.5f, "09:02"},  {541.25f, "09:01"}, {540.5f, "09:01"},  {540.25f, "09:00"},
        {540.0f, "09:00"},  {539.75f, "08:59"}, {538.5f, "08:59"},  {538.25f, "08:58"}, {537.5f, "08:58"},
        {537.25f, "08:57"}, {60.0f, "01:00"},   {59.75f, "00:59"},  {1.5f, "00:02"},    {0.25f, "00:00"},
    };
    Stage s(mode_level(0, 0));
    s.frame();
    for (const Case& k : cases) {
        // Quarter seconds are exact in binary, so taking 0.25 off leaves precisely k.after. With
        // steps of 0.1 s the half-second cases could land on either side of the rounding point.
        s.tick_from(k.after + 0.25f, 0.25);
        EXPECT_EQ(s.timer(), k.text) << k.after << " s left";
    }
}

TEST(GameplayControllerCountdown, TheFrameBelowZeroShowsMinusOneMinuteAndTheNextFrameFails) {
    Stage s(mode_level(0, 0));
    s.frame();
    // The console keeps its lines from the building of the Stage onward, so the checks compare
    // with the count so far and not with a fixed number.
    const int before = s.interstitials();
    // 0.25 - 0.5 leaves -0.25 s. Rounded down that is minute -1, while the seconds round to 0,
    // which gives the odd text. Failing takes a frame that begins with a negative timer, so
    // nothing else changes yet.
    s.tick_from(0.25f, 0.5);
    EXPECT_EQ(s.timer(), "-01:00");
    EXPECT_FALSE(s.failed->active_self());
    EXPECT_FALSE(s.c->timeup);

    s.frame();
    EXPECT_TRUE(s.failed->active_self());
    EXPECT_TRUE(s.c->timeup);
    EXPECT_EQ(s.timer(), "-01:00");
    EXPECT_EQ(s.interstitials(), before + 1);
    EXPECT_FALSE(s.anchored_visible());
    EXPECT_TRUE(s.rectangle_visible());

    // Once only, and the failure leaves the time scale alone.
    s.e.run_seconds(1);
    EXPECT_EQ(s.interstitials(), before + 1);
    EXPECT_EQ(s.e.time_scale(), 1.0);
    EXPECT_EQ(error_count(), 0);
}

TEST(GameplayControllerCountdown, ExactlyZeroNeverFails) {
    Stage s(mode_level(0, 0));
    s.frame();
    s.tick_from(0.5f, 0.5);
    EXPECT_EQ(s.c->leveltimer, 0.0f);
    EXPECT_EQ(s.timer(), "00:00");
    // A marker text: if a later frame still wrote the timer, it would be overwritten. At exactly 0
    // the controller neither counts on nor fails the level.
    s.c->LevelTimerText->set_text("untouched");
    s.e.run_seconds(5);
    EXPECT_EQ(s.c->leveltimer, 0.0f);
    EXPECT_EQ(s.timer(), "untouched");
    EXPECT_FALSE(s.failed->active_self());
    EXPECT_FALSE(s.c->timeup);
}

TEST(GameplayControllerCountdown, WithoutTheFacadeTheFailureIsRetriedEveryFrame) {
    Stage::Options o = mode_level(0, 0);
    o.ads = false;
    Stage s(o);
    s.frame();
    // Drops the error that start-up logged for the absent facade, so the count below holds only
    // the attempts to fail the level.
    engine::console::clear();
    s.tick_from(0.1f, 0.2);
    // The timer stands at about -0.1 s. Each of the three frames tries to fail the level, logs one
    // error and leaves timeup false, so the next frame tries again.
    s.e.run_frames(3);
    EXPECT_EQ(error_count(), 3);
    EXPECT_FALSE(s.failed->active_self());
    EXPECT_FALSE(s.c->timeup);
}

TEST(GameplayControllerCountdown, APauseSlowsItAThousandTimes) {
    Stage s(mode_level(0, 0));
    s.frame();
    const float before = s.c->leveltimer;
    s.c->Pause_Btn();
    // Ten seconds at a thousandth of the speed take 0.01 s off the timer. Floats near 600 lie
    // about 0.00006 apart, so the tolerance has to allow for rounding, and two long frames round
    // less often than many short ones.
    s.e.run_seconds(10, 5.0);
    EXPECT_NEAR(before - s.c->leveltimer, 0.01f, 1e-4f);
}

// --- Completion
// ---------------------------------------------------------------------------------------------

TEST(GameplayControllerCompletion, ShowsTheWinPanelThenPaysUnlocksAndSwapsTheBanners) {
    Stage s(mode_level(0, 3));
    s.frame();
    // The truck rig starts off, so it is put on by hand. Otherwise the check after the call could
    // not tell whether the completion switched it off.
    s.truck->set_active(true);
    const int before = s.interstitials();
    s.c->_LevelCompleted();
    EXPECT_FALSE(s.truck->active_self());
    EXPECT_TRUE(s.win->active_self());
    EXPECT_FALSE(s.completed->active_self());

    // The win panel holds for three seconds: 2.9 s is just before the swap and 3.1 s just after.
    // The coins are read on both sides, so a payment made at the start would be noticed.
    s.e.run_seconds(2.9, 0.1);
    EXPECT_TRUE(s.win->active_self());
    EXPECT_EQ(s.coins(), 0);
    s.e.run_seconds(0.2, 0.1);
    EXPECT_FALSE(s.win->active_self());
    EXPECT_TRUE(s.completed->active_self());
    EXPECT_TRUE(s.next->active_self());
    EXPECT_EQ(s.coins(), 1000);
    EXPECT_EQ(s.c->totalcoinsTxT->text(), "1000");
    EXPECT_EQ(s.e.store().get(GameConstant::UnlockedLevels), 1);  // stored 0, level 3: stored + 1
    EXPECT_EQ(s.interstitials(), before + 1);
    EXPECT_FALSE(s.anchored_visible());
    EXPECT_TRUE(s.rectangle_visible());
    EXPECT_EQ(error_count(), 0);
}

// If the finished index is at least the stored value, the stored value grows by one; otherwise it
// stays. With 4 stored, finishing 7 gives 5 and not 8; with 5 stored, finishing 2 leaves 5. Each
// mode has its own key, and at the int32 maximum the value stays put.
TEST(GameplayControllerCompletion, UnlocksTheNextLevelOnlyFromTheHighestOpenOne) {
    struct Case {
        int mode, level, stored, expected;
    };
    const std::vector<Case> cases = {
        {0, 3, 3, 4},
        {0, 2, 5, 5},
        {0, 7, 4, 5},
        {0, 9, 9, 10},
        {0, 0, 0, 1},
        {1, 0, 0, 1},
        {1, 4, 2, 3},
        {1, 1, 6, 6},
        {1, 9, 9, 10},
        // No level object at that index, but the completion still runs; the unlock must not wrap.
        {0, kMaxBalance, kMaxBalance, kMaxBalance},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " level " + std::to_string(k.level) + " stored " +
                     std::to_string(k.stored));
        Stage s(mode_level(k.mode, k.level));
        const std::string& key =
            k.mode == 1 ? GameConstant::UnlockedbuildingLevels : GameConstant::UnlockedLevels;
        const std::string& other =
            k.mode == 1 ? GameConstant::UnlockedLevels : GameConstant::UnlockedbuildingLevels;
        s.e.store().set(key, k.stored);
        s.frame();
        s.c->_LevelCompleted();
        s.e.run_seconds(3.5, 0.1);
        EXPECT_EQ(s.e.store().get(key), k.expected);
        // Asks for the key's presence and not its value: a missing key reads as 0, so get() could
        // not tell an untouched key from one written with 0.
        EXPECT_FALSE(s.e.store().has(other));
        // The button goes off only after index 9, the last slot. The huge index in the last row
        // keeps it on.
        EXPECT_EQ(s.next->active_self(), k.level != 9);
    }
}

TEST(GameplayControllerCompletion, AnUnknownModeUnlocksNothing) {
    // Mode 2 has no unlock key of its own, but the payment does not depend on the mode, so the
    // 1000 coins still arrive.
    Stage s(mode_level(2, 0));
    s.frame();
    s.c->_LevelCompleted();
    s.e.run_seconds(3.5, 0.1);
    EXPECT_EQ(s.coins(), 1000);
    EXPECT_FALSE(s.e.store().has(GameConstant::UnlockedLevels));
    EXPECT_FALSE(s.e.store().has(GameConstant::UnlockedbuildingLevels));
}

TEST(GameplayControllerCompletion, TwoCompletionsPayTwiceUnlockOnceAndShowOneInterstitial) {
    Stage s(mode_level(1, 2));
    // The stored 2 equals the finished index 2, so the first completion raises it to 3. The second
    // finds index 2 below 3 and leaves it alone, while each of them adds 1000 coins.
    s.e.store().set(GameConstant::UnlockedbuildingLevels, 2);
    s.frame();
    const int before = s.interstitials();
    s.c->_LevelCompleted();  // the level's own completion
    s.frame();
    s.e.input().tap(engine::Key::Q);  // and the debug key
    s.frame();
    // The two completions overlap, started only frames apart, and 3.5 s is long enough for both
    // three-second waits to end.
    s.e.run_seconds(3.5, 0.1);
    EXPECT_EQ(s.coins(), 2000);
    EXPECT_EQ(s.c->totalcoinsTxT->text(), "2000");
    EXPECT_EQ(s.e.store().get(GameConstant::UnlockedbuildingLevels), 3);
    EXPECT_EQ(s.interstitials(), before + 1);

    // Every further press pays again.
    s.e.input().tap(engine::Key::Q);
    s.e.run_seconds(3.5, 0.1);
    EXPECT_EQ(s.coins(), 3000);
    EXPECT_EQ(s.e.store().get(GameConstant::UnlockedbuildingLevels), 3);
    EXPECT_EQ(s.interstitials(), before + 1);
}

TEST(GameplayControllerCompletion, TheCountdownGoesOnAndCanStillFailACompletedLevel) {
    Stage s(mode_level(0, 0));
    s.frame();
    s.c->_LevelCompleted();
    s.e.run_seconds(3.5, 0.1);
    ASSERT_TRUE(s.completed->active_self());
    // 0.05 - 0.1 goes below zero and the next frame fails the level. The failure does not hide the
    // completed panel, so both end up on.
    s.tick_from(0.05f, 0.1);
    s.frame();
    EXPECT_TRUE(s.failed->active_self());
    EXPECT_TRUE(s.completed->active_self());
}

TEST(GameplayControllerCompletion, WithoutARigSwitcherTheSequenceEndsAtItsFirstStep) {
    Stage::Options o = mode_level(0, 0);
    // Without a PlayerBehaviourStatus in the scene, switching the rigs off fails, and that is the
    // first step of a completion. Everything after it is skipped, the payment included, and the
    // four seconds show that nothing comes late.
    o.rigs = false;
    Stage s(o);
    s.frame();
    s.c->_LevelCompleted();
    s.e.run_seconds(4, 0.1);
    EXPECT_EQ(error_count(), 1);
    EXPECT_FALSE(s.win->active_self());
    EXPECT_FALSE(s.completed->active_self());
    EXPECT_EQ(s.coins(), 0);
}

// --- Coins
// ----------------------------------------------------------------------------------------------------

TEST(GameplayControllerCoins, SumsStayWithinTheStorableRange) {
    struct Case {
        int64_t balance, coins;
        int32_t expected;
    };
    // The inputs are 64-bit so that the sum cannot overflow before it is limited: twice 2147483647
    // is 4294967294, cut to the maximum. 100 - 5000 is -4900 and becomes 0, as does a negative
    // balance that 200 coins do not lift above zero. The last row reaches the maximum exactly,
    // without being cut.
    const std::vector<Case> cases = {
        {0, 1000, 1000},
        {kMaxBalance - 500, 1000, kMaxBalance},
        {kMaxBalance, kMaxBalance, kMaxBalance},
        {100, -5000, 0},
        {std::numeric_limits<int32_t>::min(), 200, 0},
        {kMaxBalance - 1000, 1000, kMaxBalance},
    };
    for (const Case& k : cases)
        EXPECT_EQ(clamped_coin_sum(k.balance, k.coins), k.expected) << k.balance << " + " << k.coins;
}

TEST(GameplayControllerCoins, UpdateWinTextsNeverWrapsTheStoredBalance) {
    Stage s(mode_level(0, 0));
    s.frame();
    s.e.store().set(GameConstant::Coin, kMaxBalance - 40);
    s.c->UpdateWinTexts(100);
    EXPECT_EQ(s.coins(), kMaxBalance);
    EXPECT_EQ(s.c->totalcoinsTxT->text(), "2147483647");
    // 2147483647 plus the smallest int, -2147483648, is -1, which is raised to 0.
    s.c->UpdateWinTexts(std::numeric_limits<int>::min());
    EXPECT_EQ(s.coins(), 0);
    EXPECT_EQ(s.c->totalcoinsTxT->text(), "0");
}

}  // namespace
