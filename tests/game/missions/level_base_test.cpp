/*
 * Checks the level framework's operations one by one in the real gameplay scene, with a probe
 * level in place of a level script. The fixture opens the scene and gives the probe the scene's
 * own holder, so its steps act on the real panel, minimap, rigs and buttons. A test starts an
 * operation through run, steps the engine, and compares what is shown, the console lines and the
 * time taken. The counter finished links the two sides: a step that ends raises it, and one that
 * stops on an error does not. Several tests run many cases in one scene, so they put back the
 * state they touch and compare counts with those taken before the case.
 */
#include "game/missions/level_base.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/animation.h"
#include "engine/media/audio.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "game/core/reach_me.h"
#include "game/core/single_resposible.h"
#include "game/world/v_third_person_input.h"
#include "kits/ads/ads.h"
#include "kits/vehicle/vehicle.h"
#include "scenes/marker_piece.h"
#include "support/console_lines.h"
#include "support/gameplay_fixture.h"

using engine::Ref;
using engine::SceneObject;
using Role = LevelBase::ControllerState;

namespace {

constexpr double kFrame = 1.0 / 64;  // dyadic, so whole seconds are exact sums of frames

// A level script with every framework operation open to the test, and a way to run one as a script step.
struct ProbeLevel : LevelBase {
    using LevelBase::changeControl;
    using LevelBase::Character_grab;
    using LevelBase::character_Pipe;
    using LevelBase::Completed;
    using LevelBase::Intruction;
    using LevelBase::Objective;
    using LevelBase::PrepareLevel;
    using LevelBase::RebindSkipButton;
    using LevelBase::RequestSkipClosingCutscene;
    using LevelBase::SkipClosingCutscene;
    using LevelBase::StartCutscene;
    using LevelBase::WaterValuesHandler;

    int finished = 0;  // steps run to their end
    // Takes the sequence by value, so that it lives inside this coroutine for as long as it is
    // awaited. If the awaited step stops with an error, the line after co_await is not reached and
    // finished stays as it was.
    engine::Sequence step(engine::Sequence s) {
        co_await s;
        ++finished;
    }
    // The step runs at once up to its first wait, so one that has nothing to wait for has already
    // raised finished when this returns.
    void run(engine::Sequence s) { start_sequence(step(std::move(s))); }
};

// Leaves out warnings and errors, which the tests count separately. The result is compared as a
// whole list, so an extra information line fails a test as surely as a missing one.
std::vector<std::string> info_lines() {
    std::vector<std::string> out;
    for (const auto& l : engine::console::lines())
        if (l.level == engine::console::Level::Info) out.push_back(l.text);
    return out;
}

using testing_support::error_count;

// The real gameplay scene opened with a mode that switches no level slot on, and one probe level wired to
// the scene's holder, with two markers, two instructions, a spawn point and a cut-scene director.
class LevelBaseTest : public testing_support::GameplayTest {
  protected:
    // Uses EXPECT and not ASSERT, because a fatal assertion returns from the function and
    // GoogleTest does not allow that in a constructor.
    LevelBaseTest() {
        e.store().set(GameConstant::SelectedMode, 2);
        e.store().set(GameConstant::CurrentLevel, 0);
        EXPECT_TRUE(e.open_scene("GamePlay"));
        e.run_seconds(3, kFrame);  // the loading screen gives way to the scene
        build_probe();
        // Cleared after the building, so that the counts in each test start from nothing.
        engine::console::clear();
    }
    // Needs the scene to be open, since it takes the holder from it.
    void build_probe() {
        holder = e.find_object("SingleResposible")->get_component<SingleResposible>();
        level = &engine::create_object("ProbeLevel").add_component<ProbeLevel>();
        // The probe works on the scene's holder and not on one of its own, so the tests can read
        // the results from the real map and equipment.
        level->resposible = *holder;
        for (int i = 0; i < 2; ++i) {
            // The markers stand at x = 10 and x = 20, and their texts are "Go 0" and "Go 1", four
            // characters each, which the typing times below rely on.
            SceneObject& m = scenes::build_marker({10.0f * static_cast<float>(i + 1), 0, 0}, 2);
            level->Objectives.Directions.push_back(m.get_component<ReachMe>());
            level->Objectives.Instruction.push_back("Go " + std::to_string(i));
        }
        spawn = &engine::create_object("Spawn");
        // Away from the origin, so that a rig which was never moved there is told apart from one
        // that was.
        spawn->transform().set_position({5, 0, 7});
        level->Objectives.Positions.push_back(spawn->transform());
        SceneObject& d = engine::create_object("CutScene");
        // Switched off before the director is added, so that it does not start to play until
        // StartCutscene switches the object on.
        d.set_active(false);
        director = &d.add_component<engine::Director>(2.0);
        level->Objectives.CutScene.push_back(*director);
    }

    GameplayController& controller() { return *GameplayController::instance; }
    PlayerBehaviourStatus& rigs() { return *PlayerBehaviourStatus::Instance; }
    std::string shown_text() { return controller().text_Intruction->text(); }
    bool panel_on() { return controller().Instruction->active_self(); }
    bool close_on() { return controller().Btn_Instruction->active_self(); }
    bool skip_on() { return controller().btn_SkipCutscene->object().active_self(); }
    bool minimap_on() { return holder->Map.MapRender->object().active_self(); }
    // A reference to the value the water wait reads, so a test can set the progress without any
    // water.
    float& progress() {
        return holder->tpsExtingusher.extinguisher->waterThrouger_Values->FireExtinguishArea;
    }
    ReachMe& marker(int i) { return *level->Objectives.Directions[i]; }
    int coins() { return e.store().get(GameConstant::Coin); }
    // Presses a shown button where a player would: at the centre of its rectangle on screen.
    bool press(const std::string& name) {
        for (auto& b : engine::ui::visible_buttons())
            if (b.name == name) return engine::ui::press_button_at(b.rect.center());
        return false;
    }
    bool press_skip() { return press("SkipCutscene"); }
    // Gives up after 200 frames, a little over three seconds, while a four-character text takes
    // about 0.12 s to type.
    bool wait_for_close_button() {
        for (int i = 0; i < 200 && !close_on(); ++i) e.step(kFrame);
        return close_on();
    }
    // Runs until `level->finished` reaches `n` or `limit` seconds pass; returns the game seconds taken.
    double run_until_finished(int n, double limit = 30) {
        // When the step does not end, the result is about the limit, so a caller that compares it
        // with the expected time fails there. If the count has already been reached, no frame is
        // run and the result is 0.
        const double t0 = e.game_time();
        while (level->finished < n && e.game_time() - t0 < limit) e.step(kFrame);
        return e.game_time() - t0;
    }

    SingleResposible* holder = nullptr;
    ProbeLevel* level = nullptr;
    SceneObject* spawn = nullptr;
    engine::Director* director = nullptr;
};

// --- Intruction --------------------------------------------------------------------------------------------

TEST_F(LevelBaseTest, TheTypewriterShowsEachCharacterAfterTheTextAlreadyThere) {
    // A null value and an empty one differ: null leaves the panel and button off, while the empty
    // string shows both with nothing added. Both end without waiting.
    struct Case {
        const char* name;
        std::optional<std::string> value;
        bool shows;        // panel and close button on afterwards
        double seconds;    // game time until the step ends
        const char* text;  // the panel's text afterwards, after an earlier "Hi "
    };
    // Each character costs 0.03 s, so ten take 0.30 s. The last text is three characters in five
    // bytes: it must take 0.09 s, and a count by bytes would give 0.15 s, well outside the
    // tolerance of two frames.
    const Case cases[] = {
        {"null", std::nullopt, false, 0.0, "Hi "},
        {"empty", std::string(), true, 0.0, "Hi "},
        {"ten characters", std::string("0123456789"), true, 0.30, "Hi 0123456789"},
        {"a two-byte character counts once", std::string("\xC3\xA9t\xC3\xA9"), true, 0.09,
         "Hi \xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller().Instruction->set_active(false);
        controller().Btn_Instruction->set_active(false);
        // Text left from before shows that typing appends: "Hi " followed by ten digits gives "Hi
        // 0123456789".
        controller().text_Intruction->set_text("Hi ");
        const int before = level->finished;
        level->run(level->Intruction(c.value));
        // No frame is stepped in this branch, so the step must have ended inside run itself.
        if (c.seconds == 0) {
            EXPECT_EQ(level->finished, before + 1) << "ends in the frame it began";
        } else {
            EXPECT_FALSE(close_on()) << "the close button waits for the last character";
            EXPECT_NEAR(run_until_finished(before + 1), c.seconds, 2 * kFrame);
        }
        EXPECT_EQ(panel_on(), c.shows);
        EXPECT_EQ(close_on(), c.shows);
        EXPECT_EQ(shown_text(), c.text);
    }
    EXPECT_EQ(error_count(), 0u);
}

// --- Objective ---------------------------------------------------------------------------------------------

TEST_F(LevelBaseTest, AnObjectiveTypesItsInstructionShowsItsMarkerAndWaitsUntilItIsReached) {
    level->run(level->Objective(1));
    // Used here to let up to one second pass, not to see the step end: the marker is still
    // unreached, so the count stays at 0, as checked below.
    run_until_finished(1, 1.0);
    EXPECT_EQ(shown_text(), "Go 1");
    EXPECT_TRUE(marker(1).object().active_self());
    EXPECT_FALSE(marker(0).object().active_self());
    // The route on the map must lead to the marker of this objective, not to the first in the
    // list.
    EXPECT_EQ(holder->Map.routes->destination, Ref<engine::Transform>(marker(1).transform()));
    EXPECT_EQ(level->finished, 0);
    // Set by hand in place of a player walking there. One frame is then enough for the waiting
    // step to notice.
    marker(1).isReached = true;
    e.step(kFrame);
    EXPECT_EQ(level->finished, 1);
    EXPECT_EQ(error_count(), 0u);
}

// Two objectives in a row: without a press of the close button both instructions stay in the panel; the
// scene binds the button to hide the panel and clear its text, so after a press only the second shows.
TEST_F(LevelBaseTest, TwoObjectivesInARowShowOnlyTheSecondOnceThePanelIsClosed) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed between" : "left open");
        // Starts each pass with an empty panel, as the first pass leaves both texts in it.
        controller().text_Intruction->set_text("");
        controller().Instruction->set_active(false);
        controller().Btn_Instruction->set_active(false);
        for (int i = 0; i < 2; ++i) {
            // The second pass uses the same markers, which the first left as reached; without this
            // its objectives would not wait.
            marker(i).isReached = false;
            const int before = level->finished;
            level->run(level->Objective(i));
            // The close button appears only after the last character, so both the press and the
            // reaching of the marker come after the whole text is there.
            ASSERT_TRUE(wait_for_close_button());
            if (close && i == 0) {
                ASSERT_TRUE(press("Btn_Instruction"));
                EXPECT_FALSE(panel_on());
                EXPECT_EQ(shown_text(), "");
            }
            marker(i).isReached = true;
            run_until_finished(before + 1);
        }
        // Left open, the second text is appended to the first with nothing between them, which
        // gives "Go 0Go 1".
        EXPECT_EQ(shown_text(), close ? "Go 1" : "Go 0Go 1");
    }
}

TEST_F(LevelBaseTest, AnObjectiveOnAMarkerReachedBeforeEndsAtItsFirstTest) {
    // The flag is not cleared by the objective, so a marker already reached makes it end as soon
    // as the typing is done.
    marker(0).isReached = true;
    level->run(level->Objective(0));
    const double taken = run_until_finished(1);
    EXPECT_NEAR(taken, 4 * 0.03, 2 * kFrame);  // only the typing of "Go 0"
}

TEST_F(LevelBaseTest, AnArrayTooShortEndsTheScriptAtThatStepWithOneErrorLine) {
    // The two counts are the lengths of the arrays given to a fresh probe level, and index is the
    // objective it is asked for.
    struct Case {
        const char* name;
        int instructions, markers;
        int index;
        const char* typed;  // what the panel shows when the step has stopped
        bool marker_on;     // marker 0 on when the step stopped
    };
    // The second case shows the order of work: the text is typed in full before the marker is
    // looked up, so "Go 0" stands in the panel when the step stops. Without an instruction nothing
    // is typed, and marker 0 stays off although it exists.
    const Case cases[] = {
        {"no instruction for the index", 0, 2, 0, "", false},
        {"no marker for the index", 1, 0, 0, "Go 0", false},
        {"index past both", 2, 2, 2, "", false},
        {"negative index", 2, 2, -1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::console::clear();
        controller().text_Intruction->set_text("");
        marker(0).object().set_active(false);
        // A new level for each case, as the fixture's own already has two entries in both arrays.
        // It uses the same holder and borrows the fixture's markers.
        ProbeLevel& l = engine::create_object("ShortLevel").add_component<ProbeLevel>();
        l.resposible = *holder;
        for (int i = 0; i < c.instructions; ++i)
            l.Objectives.Instruction.push_back("Go " + std::to_string(i));
        for (int i = 0; i < c.markers; ++i)
            l.Objectives.Directions.push_back(level->Objectives.Directions[i]);
        l.run(l.Objective(c.index));
        // Far longer than the 0.12 s of typing, so a step that could end would have ended.
        e.run_seconds(1, kFrame);
        EXPECT_EQ(l.finished, 0) << "the step never ends";
        EXPECT_EQ(error_count(), 1u);
        EXPECT_EQ(shown_text(), c.typed);
        EXPECT_EQ(marker(0).object().active_self(), c.marker_on);
    }
}

// --- changeControl -----------------------------------------------------------------------------------------

TEST_F(LevelBaseTest, AChangeOfControlPutsTheRoleOnItsSpawnWithItsLinesInOrder) {
    struct Case {
        const char* name;
        // Kept as a plain number so that the last case can pass 3, which is not a role.
        int role;
        // With nothing stored the first truck is expected, and a stored 2 selects the truck at
        // index 2.
        std::optional<int> stored_truck;
        std::vector<std::string> lines;
        int rig;  // -1 none, 0 firefighter, 1 truck, 2 helicopter
        int truck_index;
    };
    const Case cases[] = {
        // The axe he carries starts on the ground the first time he is switched on.
        {"firefighter", 0, std::nullopt, {"Change Controller", "ThridPerson", "ground"}, 0, 0},
        {"truck, none stored", 1, std::nullopt, {"Change Controller", "Truck"}, 1, 0},
        {"truck 2 stored", 1, 2, {"Change Controller", "Truck"}, 1, 2},
        {"helicopter", 2, std::nullopt, {"Change Controller"}, 2, 0},
        {"not a role", 3, std::nullopt, {"Change Controller"}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases that store nothing come before the one that does.
        if (c.stored_truck) e.store().set(GameConstant::SelectedTruckSelection, *c.stored_truck);
        // A rig still on from the case before would pass for one that this case had switched on.
        for (auto& t : rigs()._Truck.Trucks) t->set_active(false);
        rigs().ResetAll();
        // Cleared so that the check below sees this case's own result; for the value that is not a
        // role it must remain empty.
        holder->Map.routes->start.reset();
        engine::console::clear();
        const int before = level->finished;
        level->run(level->changeControl(static_cast<Role>(c.role), spawn->transform()));
        // The change takes two seconds for every value in the table, including the one that is not
        // a role.
        EXPECT_NEAR(run_until_finished(before + 1), 2.0, 2 * kFrame);
        EXPECT_EQ(info_lines(), c.lines);
        SceneObject* rig = nullptr;
        if (c.rig == 0) rig = &*rigs()._Thirdperson.Characters;
        if (c.rig == 1) rig = &*rigs()._Truck.Trucks[c.truck_index];
        if (c.rig == 2) rig = &*rigs()._helicopter.helicopter[0];
        if (rig) {
            EXPECT_TRUE(rig->active_self());
            // It was put there a second ago; a vehicle may have rolled a little since.
            EXPECT_NEAR(rig->transform().position().x, 5.0f, 2.0f);
            EXPECT_NEAR(rig->transform().position().z, 7.0f, 2.0f);
            // The route on the map starts from the rig that was just put in place.
            EXPECT_EQ(holder->Map.routes->start, Ref<engine::Transform>(rig->transform()));
        } else {
            EXPECT_FALSE(rigs()._Thirdperson.Characters->active_self());
            EXPECT_FALSE(rigs()._helicopter.helicopter[0]->active_self());
            for (auto& t : rigs()._Truck.Trucks) EXPECT_FALSE(t->active_self());
            EXPECT_FALSE(holder->Map.routes->start.alive());
        }
        EXPECT_EQ(error_count(), 0u);
    }
}

// --- WaterValuesHandler ------------------------------------------------------------------------------------

TEST_F(LevelBaseTest, TheWaterWaitEndsAtTheFirstTestThatFindsTheProgressAbove100) {
    // Covers the border of the test: 100 itself does not end the wait, and anything above it does,
    // even when it was so from the start.
    struct Case {
        const char* name;
        float at_start;
        bool ends_at_first_test;
    };
    const Case cases[] = {
        {"begun above 100", 100.5f, true}, {"begun at 100", 100.0f, false}, {"begun at 0", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress() = c.at_start;
        const int before = level->finished;
        level->run(level->WaterValuesHandler());
        e.step(kFrame);
        EXPECT_EQ(level->finished, before + (c.ends_at_first_test ? 1 : 0));
        if (!c.ends_at_first_test) {
            // A further 64 frames at an unchanged progress, to show that time alone does not end
            // the wait.
            e.run_seconds(1, kFrame);
            EXPECT_EQ(level->finished, before);
            progress() = 101;
            e.step(kFrame);
            EXPECT_EQ(level->finished, before + 1);
        }
    }
    EXPECT_EQ(error_count(), 0u);
}

// --- StartCutscene -----------------------------------------------------------------------------------------

TEST_F(LevelBaseTest, ACutsceneShowsTheSkipButtonAndHidesTheMinimapUntilItsDirectorStops) {
    // The director that never plays is found stopped at the next test, so that cut-scene lasts one
    // frame and still puts the button and minimap right.
    struct Case {
        const char* name;
        bool plays;  // the director plays when its object comes on
        bool minimap_before;
        double seconds;
    };
    const Case cases[] = {
        {"a director of 2 s", true, true, 2.0},
        {"a director that never plays", false, true, kFrame},
        {"the minimap comes on even when it was off", true, false, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set while the object is off, because it takes effect when StartCutscene switches the
        // object on.
        director->set_play_on_wake(c.plays);
        holder->Map.MapRender->object().set_active(c.minimap_before);
        engine::console::clear();
        const int before = level->finished;
        level->run(level->StartCutscene(*director));
        // Checked before any frame is stepped: the line, the button and the minimap all change as
        // the step begins.
        EXPECT_EQ(info_lines(), std::vector<std::string>{"Cutscene Play"});
        EXPECT_TRUE(director->object().active_self());
        EXPECT_TRUE(skip_on());
        EXPECT_FALSE(minimap_on());
        EXPECT_NEAR(run_until_finished(before + 1), c.seconds, 2 * kFrame);
        EXPECT_FALSE(director->object().active_self());
        EXPECT_FALSE(skip_on());
        // Holds in the third case as well, so the minimap is switched on and not put back as it
        // was found.
        EXPECT_TRUE(minimap_on());
    }
    EXPECT_EQ(error_count(), 0u);
}

// --- PrepareLevel and the opening skip --------------------------------------------------------------------

TEST_F(LevelBaseTest, PrepareLevelWaitsASecondSwitchesEveryRigOffAndWiresOnlyTheSkip) {
    // Puts a rig on first, so that finding it off afterwards proves PrepareLevel switched it off.
    rigs().ActiveThirdPerson(spawn->transform());
    // Two listeners are added beforehand. The single one counted at the end shows that
    // PrepareLevel replaces what is bound to the button and does not add to it.
    controller().btn_SkipCutscene->add_listener([] {});
    controller().btn_SkipCutscene->add_listener([] {});
    level->run(level->PrepareLevel());
    EXPECT_NEAR(run_until_finished(1), 1.0, 2 * kFrame);
    EXPECT_FALSE(rigs()._Thirdperson.Characters->active_self());
    EXPECT_EQ(controller().btn_SkipCutscene->listener_count(), 1u);
    EXPECT_FALSE(skip_on()) << "its visibility is the scene's";
}

TEST_F(LevelBaseTest, AnEarnedOpeningSkipSetsTheFlagAndRestartsTheLevelAndTheFlagOutlivesLoads) {
    // Must come before the cut-scene, because it binds the button's action; StartCutscene only
    // makes the button visible so that it can be pressed.
    level->run(level->PrepareLevel());
    run_until_finished(1);
    level->run(level->StartCutscene(*director));
    ASSERT_TRUE(press_skip());
    e.run_seconds(14, 0.1);  // the loading panel's wait, the advertisement, the reload through "Loading"
    EXPECT_TRUE(LevelBase::isCutsceneSkip);
    EXPECT_EQ(e.active_scene_name(), "Loading");
    // Opened by hand to go on from the loading scene. The flag is static, so a new scene does not
    // reset it.
    ASSERT_TRUE(e.open_scene("GamePlay"));
    e.step(kFrame);
    EXPECT_TRUE(LevelBase::isCutsceneSkip);
}

TEST_F(LevelBaseTest, ASkipPressWithoutAnEarnedRewardChangesNothing) {
    kits::ads::Answer closes;
    // The advertisement is shown but closed early, so no reward is given.
    closes.show = kits::ads::ShowOutcome::ClosedEarly;
    kits::ads::AdService::current().set_answer(kits::ads::Format::Rewarded, closes);
    level->run(level->PrepareLevel());
    run_until_finished(1);
    // Longer than the 14 seconds run below, so the cut-scene does not reach its own end during the
    // test.
    director->set_duration(30);
    level->run(level->StartCutscene(*director));
    ASSERT_TRUE(press_skip());
    e.run_seconds(14, 0.1);
    EXPECT_FALSE(LevelBase::isCutsceneSkip);
    EXPECT_EQ(e.active_scene_name(), "GamePlay");
}

// --- Completion and the closing skip ----------------------------------------------------------------------

TEST_F(LevelBaseTest, CompletedTwiceRunsTheCompletionTwice) {
    // Each completion pays 1000 and two give 2000, so Completed does not guard against a second
    // call. Whoever calls it has to make sure it is called once.
    e.store().set(GameConstant::Coin, 0);
    level->Completed();
    level->Completed();
    e.run_seconds(4, kFrame);
    EXPECT_EQ(coins(), 2000);
}

// A closing cut-scene as the level scripts play it: the skip rebound to the closing skip, the cut-scene,
// then Completed.
engine::Sequence closing(ProbeLevel& l, engine::Director& d) {
    // Has to follow PrepareLevel, which binds the opening skip to the same button, and precede the
    // cut-scene, where the button can be pressed. Both parameters are references that the
    // coroutine does not copy, so the level and the director must outlive it.
    l.RebindSkipButton([&l] { l.RequestSkipClosingCutscene(); });
    co_await l.StartCutscene(d);
    // Reached when the cut-scene stops, whether skipped or played out. With the call in this one
    // place, both ways complete the level once.
    l.Completed();
}

TEST_F(LevelBaseTest, AClosingSkipEndsTheCutsceneAndCompletesOnceWithoutARestart) {
    struct Case {
        const char* name;
        double cutscene;    // seconds
        double ended_by;    // the cut-scene is over by then (seconds after the press)
        bool extra_reward;  // one more reward arrives once it is over
    };
    // In the first two cases the reward arrives within 14 s and cuts short a scene of 60 s. In the
    // third the scene ends by itself at 6 s, is checked at 7 s, and the reward comes later, during
    // the 20 s that follow.
    const Case cases[] = {
        {"the reward ends a long cut-scene", 60, 14, false},
        {"a second reward completes nothing more", 60, 14, true},
        {"a reward after the cut-scene's own end does nothing", 6, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.store().set(GameConstant::Coin, 0);
        director->set_duration(c.cutscene);
        // Counted from 0 in each case: PrepareLevel makes it 1 and the closing sequence 2.
        level->finished = 0;
        // Run again for each case, since the previous one left the button bound to the closing
        // skip.
        level->run(level->PrepareLevel());
        run_until_finished(1);
        level->run(closing(*level, *director));
        ASSERT_TRUE(press_skip());
        e.run_seconds(c.ended_by, 0.1);
        EXPECT_EQ(level->finished, 2) << "the cut-scene is over and Completed ran";
        EXPECT_FALSE(director->object().active_self());
        // Calls the reward's action directly, as though a second reward had come in after the
        // cut-scene was over.
        if (c.extra_reward) level->SkipClosingCutscene();
        e.run_seconds(20, 0.1);  // every advertisement over, the completion done
        EXPECT_EQ(coins(), 1000);
        EXPECT_FALSE(LevelBase::isCutsceneSkip);
        EXPECT_EQ(e.active_scene_name(), "GamePlay");
        EXPECT_EQ(error_count(), 0u);
        // Hidden again, so that the next case does not begin behind the completion panel of this
        // one.
        controller().LevelCompletedPanel->set_active(false);
    }
}

}  // namespace
