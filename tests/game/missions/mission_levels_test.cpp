// The ten Mission Mode level scripts on their own worlds in the real gameplay scene, played by a quick test
// hand: it reaches each marker with the build's debug key (Backspace) and holds the water jet's progress
// above 100 while the firefighter sprays. Each level's lines must follow its step list, its fixed waits must
// last what the list says, it must end in its last pose, its closing cut-scene skip must complete it once,
// and a missing piece of its scene must stop it at that step with one error line and no dead end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/missions/level_1.h"
#include "game/missions/level_10.h"
#include "game/missions/level_2.h"
#include "game/missions/level_3.h"
#include "game/missions/level_4.h"
#include "game/missions/level_5.h"
#include "game/missions/level_6.h"
#include "game/missions/level_7.h"
#include "game/missions/level_8.h"
#include "game/missions/level_9.h"
#include "game/world/v_third_person_input.h"
#include "support/gameplay_fixture.h"
#include "support/mission_levels.h"

using engine::Ref;
using engine::SceneObject;
using testing_support::HoseMeshes;
using testing_support::hoses_of;

namespace {

constexpr double kFrame = 1.0 / 64;  // dyadic, so whole seconds are exact sums of frames

// The hose meshes of a level script (level 1 has none).

// A level opened from its stored start and the test hand that plays it. Everything the hand sees change is
// written down with its game time: the framework's lines, the hose meshes going on and off, and level 3's
// hose end being fastened.
class MissionLevelScript : public testing_support::GameplayTest {
  protected:
    ~MissionLevelScript() override {
        engine::AudioListener::reset();
        GameConstant::LoadedScene = "MainMenu";
        vThirdPersonInput::canMove = true;
    }

    void open(int index) {
        e.store().set(GameConstant::SelectedMode, 0);
        e.store().set(GameConstant::CurrentLevel, index);
        e.store().set(GameConstant::UnlockedLevels, index);
        e.store().set(GameConstant::Coin, 0);
        ASSERT_TRUE(e.open_scene("GamePlay"));
        e.step(kFrame);
        level = e.find_object("Level_" + std::to_string(index + 1))->get_component<LevelBase>();
        ASSERT_NE(level, nullptr);
        hoses = hoses_of(level);
        if (auto* l3 = dynamic_cast<Level_3*>(level)) hose_end = l3->pipeScript.get();
        hose_state.assign(hoses ? hoses->items().size() : 0, false);
    }

    GameplayController& controller() { return *GameplayController::instance; }
    CharacterFireExtinguisher& equipment() { return *level->resposible->tpsExtingusher.extinguisher; }
    bool completed_panel() { return controller().LevelCompletedPanel->active_self(); }

    // One frame of the hand: any marker of the level that is on gets reached, and the jet is on a fire
    // while he holds the hose without walking.
    void frame() {
        for (const auto& m : level->Objectives.Directions)
            if (m.alive() && m->object().active_self() && !m->isReached) {
                e.input().tap(engine::Key::Backspace);
                break;
            }
        if (equipment().Nuzzle->active_self() && !vThirdPersonInput::canMove)
            equipment().waterThrouger_Values->FireExtinguishArea = 101;
        e.step(kFrame);
        watch();
    }
    void watch() {
        const auto& lines = engine::console::lines();
        for (; seen_lines < lines.size(); ++seen_lines)
            if (lines[seen_lines].level == engine::console::Level::Info)
                events.emplace_back(lines[seen_lines].text, e.game_time());
        if (hoses) hose_state.resize(hoses->items().size(), false);
        for (std::size_t i = 0; i < hose_state.size(); ++i) {
            const bool on = hoses->items()[i]->enabled();
            if (on != hose_state[i])
                events.emplace_back("PipeRender[" + std::to_string(i) + (on ? "] on" : "] off"),
                                    e.game_time());
            hose_state[i] = on;
        }
        if (!opening_seen && level->Objectives.CutScene[0]->object().active_self()) {
            opening_seen = true;
            events.emplace_back("opening cut-scene on", e.game_time());
        }
        if (hose_end && !fastened &&
            hose_end->Target.get() == &dynamic_cast<Level_3*>(level)->targetPipePos->transform()) {
            fastened = true;
            events.emplace_back("hose end fastened", e.game_time());
        }
    }
    // Plays until the completed panel shows (and the completion has paid) or `limit` seconds pass.
    void play(double limit = 400) {
        const double t0 = e.game_time();
        while (!completed_panel() && e.game_time() - t0 < limit) frame();
    }
    // Game time of the n-th (1-based) event `what`; -1 when it never came.
    double when(const std::string& what, int n = 1) const {
        for (const auto& [text, t] : events)
            if (text == what && --n == 0) return t;
        return -1;
    }
    // Presses a shown button where a player would: at the centre of its rectangle on screen.
    bool press(const std::string& name) {
        for (auto& b : engine::ui::visible_buttons())
            if (b.name == name) return engine::ui::press_button_at(b.rect.center());
        return false;
    }
    bool shown(const std::string& name) {
        for (auto& b : engine::ui::visible_buttons())
            if (b.name == name) return true;
        return false;
    }
    size_t errors() const { return engine::console::count(engine::console::Level::Error); }

    LevelBase* level = nullptr;
    HoseMeshes* hoses = nullptr;
    FirePipeHandler* hose_end = nullptr;
    bool fastened = false;
    bool opening_seen = false;
    std::vector<bool> hose_state;
    std::size_t seen_lines = 0;
    std::vector<std::pair<std::string, double>> events;
};

// --- The step lists ----------------------------------------------------------------------------------------

class EveryLevel : public MissionLevelScript, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(EveryLevel, WritesItsStepListsLinesInOrderAndCompletesOnce) {
    const auto [index, skipped] = GetParam();
    LevelBase::isCutsceneSkip = skipped;
    open(index);
    play();
    ASSERT_TRUE(completed_panel());
    EXPECT_EQ(testing_support::framework_lines_written(),
              testing_support::mission_level_lines(index, skipped));
    EXPECT_EQ(errors(), 0u);
    EXPECT_EQ(e.store().get(GameConstant::Coin), 1000);
    EXPECT_EQ(e.store().get(GameConstant::UnlockedLevels), index + 1);
    EXPECT_EQ(when("opening cut-scene on") >= 0, !skipped) << "skipped, the opening is never switched on";
    EXPECT_EQ(LevelBase::isCutsceneSkip, skipped) << "no script writes the flag";
}

INSTANTIATE_TEST_SUITE_P(MissionMode, EveryLevel,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& p) {
                             return "Level" + std::to_string(std::get<0>(p.param) + 1) +
                                    (std::get<1>(p.param) ? "_OpeningSkipped" : "");
                         });

// --- Waits and last poses ----------------------------------------------------------------------------------

// A fixed wait of a step list: from the n-th event `from` to the m-th event `to`.
struct Wait {
    const char* from;
    int n;
    const char* to;
    int m;
    double seconds;
};

// What a level leaves set when it completes: the scripts undo no last pose or hose mesh.
struct LastPose {
    bool hose_held;  // the nozzle on and the hands on the hose
    bool walking;
    bool carrying;  // the hands on a carried object
    std::vector<bool> hoses;
    int first_active;  // -1 never read; else whether FirstActiveObject is on
};

struct LevelTimings {
    std::vector<Wait> waits;
    LastPose last;
};

const LevelTimings kTimings[10] = {
    // 1: no fixed wait before its water phase; the hose is put away before the last objectives.
    {{}, {false, true, false, {}, -1}},
    // 2: the hose mesh comes on just before the spraying pose, no wait.
    {{{"PipeRender[0] on", 1, "PickUp Pipe", 1, 0.0}}, {true, false, false, {true}, -1}},
    // 3: no wait before the water phase; 5 s between fastening the hose end and rolling its mesh away.
    {{{"hose end fastened", 1, "PipeRender[0] off", 1, 5.0}, {"PickUp Pipe", 3, "PipeRender[1] on", 1, 0.0}},
     {true, false, false, {false, true}, 1}},
    // 4: 1 s before each water phase, and 1 s after the first before the truck.
    {{{"PickUp Pipe", 1, "PipeRender[0] on", 1, 1.0},
      {"PickUp Pipe", 2, "Change Controller", 3, 1.0},
      {"PickUp Pipe", 3, "PipeRender[1] on", 1, 1.0}},
     {true, false, false, {false, true}, 1}},
    {{{"PickUp Pipe", 1, "PipeRender[0] on", 1, 1.0}}, {false, true, true, {false}, -1}},
    {{{"PickUp Pipe", 1, "PipeRender[0] on", 1, 1.0}}, {true, false, false, {true}, -1}},
    // 7: the firefighter keeps the hose through the helicopter leg.
    {{{"PickUp Pipe", 1, "PipeRender[0] on", 1, 1.0}}, {true, false, false, {true}, 1}},
    // 8: half a second, not one.
    {{{"PickUp Pipe", 1, "PipeRender[0] on", 1, 0.5}}, {true, false, false, {true}, 1}},
    {{{"PickUp Pipe", 1, "PipeRender[0] on", 1, 1.0}}, {false, true, false, {false}, 1}},
    // 10: switched off although nothing of the level switched it on.
    {{{"PickUp Pipe", 1, "PipeRender[0] on", 1, 1.0}}, {true, false, false, {false}, 0}},
};

class EachLevel : public MissionLevelScript, public ::testing::WithParamInterface<int> {};

TEST_P(EachLevel, KeepsItsFixedWaitsAndEndsInItsLastPose) {
    const int index = GetParam();
    const LevelTimings& expected = kTimings[index];
    open(index);
    play();
    ASSERT_TRUE(completed_panel());
    for (const Wait& w : expected.waits) {
        SCOPED_TRACE(std::string(w.from) + " -> " + w.to);
        const double from = when(w.from, w.n), to = when(w.to, w.m);
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
        EXPECT_NEAR(to - from, w.seconds, 1.5 * kFrame);
    }
    const LastPose& last = expected.last;
    EXPECT_EQ(equipment().Nuzzle->active_self(), last.hose_held);
    for (const auto& ik : equipment().Pipe_IK) EXPECT_EQ(ik->weight(), last.hose_held ? 1.0f : 0.0f);
    for (const auto& ik : equipment().Grab_IK) EXPECT_EQ(ik->weight(), last.carrying ? 1.0f : 0.0f);
    EXPECT_EQ(vThirdPersonInput::canMove, last.walking);
    ASSERT_EQ(hose_state.size(), last.hoses.size());
    for (std::size_t i = 0; i < last.hoses.size(); ++i)
        EXPECT_EQ(hose_state[i], last.hoses[i]) << "hose " << i;
    if (last.first_active >= 0) {
        EXPECT_EQ(level->Objectives.FirstActiveObject->active_self(), last.first_active == 1);
    }
}

INSTANTIATE_TEST_SUITE_P(MissionMode, EachLevel, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param + 1);
                         });

// --- Closing cut-scenes -----------------------------------------------------------------------------------

// Levels 7 and 10 close with a second cut-scene; its skip ends it, and the level completes once.
class ClosingLevel : public MissionLevelScript, public ::testing::WithParamInterface<int> {};

TEST_P(ClosingLevel, ItsSkipEndsTheClosingCutsceneAndTheLevelCompletesOnce) {
    const int index = GetParam();
    open(index);
    // Long enough that only the skip's reward can end it within the test.
    engine::Director& closing = *level->Objectives.CutScene[1];
    closing.set_duration(60);
    const double t0 = e.game_time();
    while (!closing.is_playing() && e.game_time() - t0 < 300) frame();
    ASSERT_TRUE(closing.is_playing());
    EXPECT_EQ(controller().btn_SkipCutscene->listener_count(), 1u) << "only the closing skip is bound";
    ASSERT_TRUE(press("SkipCutscene"));
    e.run_seconds(14, 0.1);  // the loading panel's wait and the advertisement, its reward earned
    watch();
    EXPECT_FALSE(closing.is_playing());
    EXPECT_FALSE(closing.object().active_self());
    EXPECT_FALSE(shown("SkipCutscene"));
    e.run_seconds(20, 0.1);  // every advertisement over, the completion done
    EXPECT_TRUE(completed_panel());
    EXPECT_EQ(e.store().get(GameConstant::Coin), 1000) << "completed exactly once";
    EXPECT_EQ(testing_support::framework_lines_written(), testing_support::mission_level_lines(index));
    EXPECT_FALSE(LevelBase::isCutsceneSkip) << "a closing skip never restarts the level";
    EXPECT_EQ(e.active_scene_name(), "GamePlay");
    EXPECT_EQ(errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(MissionMode, ClosingLevel, ::testing::Values(6, 9),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param + 1);
                         });

// --- Missing scene pieces ----------------------------------------------------------------------------------

// A level whose scene lacks something its steps read.
struct Broken {
    const char* name;
    int level;  // 0-based
    std::function<void(LevelBase&)> breaks;
    int lines_before;  // how many of the step list's lines are written before the step that fails
};

void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

class BrokenLevel : public MissionLevelScript, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenLevel, StopsAtTheStepThatReadsItWithOneErrorLineAndCanStillBeLeft) {
    const Broken& c = GetParam();
    open(c.level);
    c.breaks(*level);
    play(200);
    EXPECT_FALSE(completed_panel());
    EXPECT_EQ(errors(), 1u);
    std::vector<std::string> expected = testing_support::mission_level_lines(c.level);
    expected.resize(static_cast<std::size_t>(c.lines_before));
    EXPECT_EQ(testing_support::framework_lines_written(), expected);
    // No dead end: the countdown still fails the level, and the failed panel offers its ways out.
    e.run_seconds(420, 0.25);
    EXPECT_TRUE(controller().LevelFailedPanel->active_self());
    EXPECT_TRUE(shown("Restart"));
    EXPECT_TRUE(shown("Home"));
}

INSTANTIATE_TEST_SUITE_P(
    MissionMode, BrokenLevel,
    ::testing::Values(
        // Level 3 step 10: the hose end to fasten is gone (after the first hose pose's line).
        Broken{"Level3_NoHoseEnd", 2, [](LevelBase& l) { dynamic_cast<Level_3&>(l).pipeScript.reset(); }, 4},
        // Level 4 step 22: one hose mesh where the second water phase needs two (after its hose pose).
        Broken{"Level4_OneHoseMesh", 3, [](LevelBase& l) { dynamic_cast<Level_4&>(l).PipeRender.resize(1); },
               12},
        // Level 7 step 13: no spawn point for the helicopter.
        Broken{"Level7_NoHelicopterSpawn", 6, [](LevelBase& l) { l.Objectives.Positions.resize(2); }, 6},
        // Level 9 step 5: no object to switch on, right after the first change of control.
        Broken{"Level9_NoFirstActiveObject", 8, [](LevelBase& l) { l.Objectives.FirstActiveObject.reset(); },
               3},
        // Level 10 step 18: no closing cut-scene.
        Broken{"Level10_NoClosingCutscene", 9, [](LevelBase& l) { l.Objectives.CutScene.resize(1); }, 8}),
    [](const ::testing::TestParamInfo<Broken>& p) { return std::string(p.param.name); });

}  // namespace
