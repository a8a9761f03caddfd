// The ten Building Mode level scripts on their real worlds in the gameplay scene: each runs its steps in its
// own order (seen from outside as console lines, rigs placed at spawn points, objects switched, poses set),
// with and without the skip flag, and the axe scenes, the closing cut-scene's skip and a missing rig
// switcher behave as the levels need. A test hand reaches each marker with the debug key, closes every
// instruction, and stands in for the water jet by raising its progress once the spraying pose is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "game/core/single_resposible.h"
#include "game/missions/b_level_1.h"
#include "game/missions/b_level_10.h"
#include "game/missions/b_level_2.h"
#include "game/missions/b_level_3.h"
#include "game/missions/b_level_4.h"
#include "game/missions/b_level_5.h"
#include "game/missions/b_level_6.h"
#include "game/missions/b_level_7.h"
#include "game/missions/b_level_8.h"
#include "game/missions/b_level_9.h"
#include "game/world/axe_hitting_function.h"
#include "game/world/v_third_person_input.h"
#include "scenes/props_piece.h"
#include "support/gameplay_fixture.h"

using engine::Ref;
using engine::SceneObject;
using Trace = std::vector<std::string>;

namespace {

// A power of two, so 64 frames add up to exactly one second, and time tolerances can be written as
// a few frames: 3 * kFrame is about 0.047 s.
constexpr double kFrame = 1.0 / 64;

// --- The steps as the trace shows them --------------------------------------------------------------------

Trace on_foot(int spawn) {
    // Two console lines, then the note from the firefighter's onEnable hook. on_foot(2) ends in
    // "firefighter at P2", which spawn_of gives only if he stands near Positions[2] as he is
    // switched on.
    return {"Change Controller", "ThridPerson", "firefighter at P" + std::to_string(spawn)};
}
// The helicopter's switch adds no recorded line of its own after "Change Controller", so this
// trace is one event shorter than the firefighter's.
Trace flying(int spawn) {
    return {"Change Controller", "helicopter at P" + std::to_string(spawn)};
}
// "typed" is noted when the close button comes on and "marker" when the marker's object does, so
// the pair also requires the text to be finished before the marker shows.
Trace objective(int k) {
    return {"typed " + std::to_string(k), "marker " + std::to_string(k)};
}
// The full form, for a cut-scene that begins with the minimap on. One that begins with it off
// gives no "minimap off", since an object already off is not disabled again.
const Trace kCutscene = {"Cutscene Play", "minimap off", "minimap on"};

// Each part is a Trace, so a lone event is written in braces, as {"grab on"}, beside the helpers
// that return several.
Trace steps(std::initializer_list<Trace> parts) {
    Trace out;
    for (const Trace& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One event a line, so that a failure shows where two traces part.
std::string joined(const Trace& t) {
    std::string out;
    for (const std::string& s : t) out += s + "\n";
    return out;
}

// The level's own scene fields by the names the trace uses.
using Fields = std::vector<std::pair<std::string, Ref<SceneObject>>>;

// A slot without the script throws, which fails the test under the slot's name instead of going on
// with a null pointer. The reference is to the slot's own component and is good only while the
// slot lives.
template <class L>
L& script(SceneObject& slot) {
    L* l = slot.get_component<L>();
    if (!l) throw std::runtime_error("no script on " + slot.name());
    return *l;
}

// The order of the entries matters as well as their names: the axe tests take level 3's axe and
// door as entries 0 and 1, and level 8's as entries scene and 2 + scene, so its second door is
// entry 3. The names turn into trace events with " on" or " off" added.
Fields fields_of(int level, SceneObject& slot) {
    switch (level) {
        case 3: {
            auto& l = script<BLevel_3>(slot);
            return {{"AxeAnim", l.AxeAnim}, {"Door", l.Door}};
        }
        case 6: {
            auto& l = script<BLevel_6>(slot);
            return {{"FireObject", l.FireObject}, {"Pipe", l.Pipe}};
        }
        case 7:
            return {{"Pipe", script<BLevel_7>(slot).Pipe}};
        case 8: {
            auto& l = script<BLevel_8>(slot);
            return {{"AxeAnim[0]", l._characterAxeAnim[0]},
                    {"AxeAnim[1]", l._characterAxeAnim[1]},
                    {"Door[0]", l.Door[0]},
                    {"Door[1]", l.Door[1]}};
        }
        case 10:
            return {{"Pipe", script<BLevel_10>(slot).Pipe}};
        default:
            return {};
    }
}

// Serves as a position in the console's list of lines: an event noted while 5 lines stand comes
// before the line with index 5. All three levels are summed because trace() compares this number
// with indices into the whole list.
std::size_t line_count() {
    using engine::console::Level;
    return engine::console::count(Level::Info) + engine::console::count(Level::Warning) +
           engine::console::count(Level::Error);
}

// The real gameplay scene with one Building Mode level chosen, and a recorder of what its steps do.
class BuildingLevelScript : public testing_support::GameplayTest {
  protected:
    // The skip flag and the scene name are static, so without this reset they would carry over
    // into whichever test runs next in the same process.
    ~BuildingLevelScript() override {
        // The scene goes after this fixture: its hooks must not note anything then.
        *live_ = false;
        engine::AudioListener::reset();
        GameConstant::LoadedScene = "MainMenu";
        LevelBase::isCutsceneSkip = false;
    }

    // The choice of mode and level is stored before the scene opens, so that the scene comes up
    // with the wanted slot. May be called again within one test; the caller then clears the events
    // and tapped markers of the previous opening.
    void open(int n, bool skip_flag) {
        level_number = n;
        LevelBase::isCutsceneSkip = skip_flag;
        e.store().set(GameConstant::SelectedMode, 1);
        // The stored level counts from 0 while the slots' names count from 1: level 8 is stored as
        // 7 and found as "BLevel_8".
        e.store().set(GameConstant::CurrentLevel, n - 1);
        e.store().set(GameConstant::Coin, 0);
        // Line indices start again from 0 here, and later error counts cover this opening alone.
        engine::console::clear();
        ASSERT_TRUE(e.open_scene("GamePlay"));
        // Taken before the first frame, so that first_switch_at measures the whole of the script's
        // opening second.
        opened_at = e.game_time();
        e.step(kFrame);  // the scene's instances wake; the script waits a second before its first step
        slot = e.find_object("BLevel_" + std::to_string(n));
        ASSERT_NE(slot, nullptr);
        level = slot->get_component<LevelBase>();
        ASSERT_NE(level, nullptr);
        holder = e.find_object("SingleResposible")->get_component<SingleResposible>();
        // Comes last because the hooks read slot, level and holder. Whatever was switched on while
        // the scene woke is therefore not in the trace.
        hook_everything();
    }

    // --- What the trace records ---
    // Each event with the number of console lines written before it, the frame it came in, and a rank that
    // puts what is only seen at the end of a frame (the grab pose) before that frame's lines and events.
    struct Event {
        // The first sort key. It is compared with the index of a console line, which is the number
        // of lines written before that one.
        std::size_t lines;
        int frame;
        // 0 for what is polled after the frame, 1 for a hook's note, 2 for a console line.
        int rank;
        std::string what;
    };
    // frame_no is raised before the engine steps, so a note made during the step bears the same
    // number as the lines written in that step.
    void note(std::string what) { events.push_back({line_count(), frame_no, 1, std::move(what)}); }
    // An empty name leaves that side unrecorded, as with markers, whose switching off is not part
    // of the trace. Each lambda holds its own copy of live_ and tests it before touching the
    // fixture through this.
    void hook(SceneObject& o, std::string on, std::string off) {
        auto& h = scenes::scene_hook(o);
        if (!on.empty())
            h.onEnable.subscribe([this, live = live_, on] {
                if (*live) note(on);
            });
        if (!off.empty())
            h.onDisable.subscribe([this, live = live_, off] {
                if (*live) note(off);
            });
    }
    // Gives the first spawn point within 0.3 units of the rig, passing over points that no longer
    // exist. A rig standing anywhere else becomes "P?", which matches no expected trace and so
    // shows up as a difference.
    std::string spawn_of(const SceneObject& rig) {
        const auto& p = level->Objectives.Positions;
        for (int i = 0; i < p.size(); ++i)
            if (p[i].alive() &&
                engine::Vector3::distance(p[i]->position(), rig.transform().position()) < 0.3f)
                return "P" + std::to_string(i);
        return "P?";
    }
    // To be called once for each opening of the scene: a second call would subscribe again and
    // double every event.
    void hook_everything() {
        PlayerBehaviourStatus& rigs = *PlayerBehaviourStatus::Instance;
        SceneObject& ff = *rigs._Thirdperson.Characters;
        // The position is read inside the handler, as the rig comes on. A rig that was switched on
        // first and moved to its spawn afterwards would be noted at the wrong place.
        scenes::scene_hook(ff).onEnable.subscribe([this, live = live_, &ff] {
            if (*live) note("firefighter at " + spawn_of(ff));
        });
        for (const auto& heli : rigs._helicopter.helicopter.items()) {
            // Names the object itself, so the lambda's reference stays good after the loop has
            // moved on to the next handle.
            SceneObject& h = *heli;
            scenes::scene_hook(h).onEnable.subscribe([this, live = live_, &h] {
                if (*live) note("helicopter at " + spawn_of(h));
            });
        }
        hook(holder->Map.MapRender->object(), "minimap on", "minimap off");
        for (int k = 0; k < level->Objectives.Directions.size(); ++k)
            hook(level->Objectives.Directions[k]->object(), "marker " + std::to_string(k), "");
        // The close button comes on once an instruction is fully typed, which makes it the signal
        // for "typed".
        SceneObject& close = *controller().Btn_Instruction;
        scenes::scene_hook(close).onEnable.subscribe([this, live = live_] {
            if (!*live) return;
            // The panel's text must equal one instruction exactly. Text is appended to what the
            // panel already holds, so this depends on the test hand closing each instruction; two
            // run together would be noted as "typed ?" with the text behind it.
            const std::string shown = controller().text_Intruction->text();
            const auto& texts = level->Objectives.Instruction;
            for (int k = 0; k < texts.size(); ++k)
                if (texts[k] && *texts[k] == shown) return note("typed " + std::to_string(k));
            note("typed ?" + shown);
        });
        hook(*controller().WinPanel, "completed", "");
        // Levels with no objects of their own give an empty list, and nothing is hooked here.
        for (auto& [name, object] : fields_of(level_number, *slot))
            hook(*object, name + " on", name + " off");
    }

    // The events and the framework's console lines, merged in the order they happened.
    Trace trace() {
        // Works on a copy, so the recorded events stay as they are and trace() can be called
        // again.
        std::vector<Event> all = events;
        const auto lines = engine::console::lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& t = lines[i].text;
            // Lines written outside frame(), such as those of the opening, have no frame number
            // and count as frame 0. The lookup goes through count so that reading does not add
            // entries to the map.
            const int f = frame_of_line.count(i) ? frame_of_line[i] : 0;
            if (t == "Cutscene Play" || t == "Change Controller" || t == "ThridPerson")
                all.push_back({i, f, 2, t});
            // The same line is written for taking up the hose and for putting it away, so the pose
            // it led to is added to tell the two apart.
            if (t == "PickUp Pipe") all.push_back({i, f, 2, t + " " + pose_after[i]});
        }
        // Line i was written when i lines stood before it: after the events noted then in its frame.
        std::stable_sort(all.begin(), all.end(), [](const Event& a, const Event& b) {
            return std::tie(a.lines, a.frame, a.rank) < std::tie(b.lines, b.frame, b.rank);
        });
        Trace out;
        for (const Event& ev : all) out.push_back(ev.what);
        return out;
    }

    // --- The test hand ---
    GameplayController& controller() { return *GameplayController::instance; }
    CharacterFireExtinguisher& equipment() { return *holder->tpsExtingusher.extinguisher; }
    // Reads the weight of the first grab entry; above one half counts as carrying.
    bool grabbing() { return equipment().Grab_IK[0]->weight() > 0.5f; }
    bool spraying_pose() { return equipment().Btn_cc_rotate[0]->active_self(); }
    // A reference, so that the test hand can raise the value as well as read it.
    float& progress() { return equipment().waterThrouger_Values->FireExtinguishArea; }

    // One frame played by the test hand: it closes a shown instruction, taps for a new marker,
    // fills the water progress, then steps the engine and records what changed. Input is given
    // before the step, so that the step can act on it.
    void frame() {
        if (controller().Btn_Instruction->active_in_hierarchy())
            for (auto& b : engine::ui::visible_buttons())
                if (b.name == "Btn_Instruction") engine::ui::press_button_at(b.rect.center());
        // Each marker gets one tap. It is remembered in tapped, because isReached may still be
        // false on the next frame and the key would otherwise be pressed again.
        for (int k = 0; k < level->Objectives.Directions.size(); ++k) {
            ReachMe& m = *level->Objectives.Directions[k];
            if (m.object().active_in_hierarchy() && !m.isReached &&
                std::find(tapped.begin(), tapped.end(), k) == tapped.end()) {
                e.input().tap(engine::Key::Backspace);
                tapped.push_back(k);
            }
        }
        // The scripts' water wait ends only above 100, so exactly 100 would not do. A value
        // already above it is left alone.
        if (spraying_pose() && progress() <= 100) progress() = 101;
        // Lines from this index up to the size of the list after the step are the ones this frame
        // wrote.
        const std::size_t before = line_count();
        // The grab pose is polled, not hooked, so it is compared before and after the step. A
        // change is filed under the line count from before the step, which places it ahead of
        // everything else in the frame.
        const bool grab_before = grabbing();
        ++frame_no;
        e.step(kFrame);
        if (grabbing() != grab_before)
            events.push_back({before, frame_no, 0, grabbing() ? "grab on" : "grab off"});
        // The hose pose each "PickUp Pipe" of this frame set.
        const bool nozzle = equipment().Nuzzle->active_self();
        // With the nozzle shown, being able to walk is what separates carrying the hose from
        // spraying with it.
        const bool walks = vThirdPersonInput::canMove;
        // Read once after the step, so two "PickUp Pipe" lines in the same frame would both get
        // the final pose.
        const std::string pose = !nozzle ? "(away)" : (walks ? "(walking)" : "(spraying)");
        const auto lines = engine::console::lines();
        for (std::size_t i = before; i < lines.size(); ++i) {
            pose_after[i] = pose;
            frame_of_line[i] = frame_no;
            // Only the first switch of control is timed. The time is read after the step, so it
            // can be late by up to a frame, which the test's tolerance of three frames takes in.
            if (!first_switch_at && lines[i].text == "Change Controller")
                first_switch_at = e.game_time() - opened_at;
        }
    }
    // Returns false when no visible button has the name, so callers assert on it to prove that the
    // button was there.
    bool press(const std::string& name) {
        for (auto& b : engine::ui::visible_buttons())
            if (b.name == name) return engine::ui::press_button_at(b.rect.center());
        return false;
    }
    // Plays until `done` or `limit` game seconds; true when done.
    bool play_until(const std::function<bool()>& done, double limit = 120) {
        // The limit is in game time, which almost stands still during a pause, so a paused game
        // has to be resumed before this is called. A condition that already holds costs no frame.
        const double until = e.game_time() + limit;
        while (!done() && e.game_time() < until) frame();
        return done();
    }
    // Looks at the firefighter, the trucks and the helicopters through the rig switcher, which
    // must therefore still exist.
    bool any_rig_on() {
        PlayerBehaviourStatus& rigs = *PlayerBehaviourStatus::Instance;
        bool on = rigs._Thirdperson.Characters->active_self();
        for (const auto& t : rigs._Truck.Trucks.items()) on = on || t->active_self();
        for (const auto& h : rigs._helicopter.helicopter.items()) on = on || h->active_self();
        return on;
    }
    // Plays until the completion has shown and paid (or `limit` game seconds).
    void play(double limit = 240) {
        // Goes on for four game seconds after the win panel is first seen, so that the payment, or
        // a second one, has arrived before the coins are checked. A level that never completes
        // runs to the limit and fails on its trace.
        const double until = e.game_time() + limit;
        while (e.game_time() < until && !completed_for(4)) frame();
    }
    // Has to be called every frame, since it is this call that notices the panel. The first
    // sighting is kept, so the panel going off again later does not restart the count.
    bool completed_for(double seconds) {
        if (completed_at < 0 && controller().WinPanel->active_self()) completed_at = e.game_time();
        return completed_at >= 0 && e.game_time() - completed_at >= seconds;
    }

    // Shared with the hooks, so the flag itself can still be read after the fixture is gone.
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
    int level_number = 0;
    SceneObject* slot = nullptr;
    LevelBase* level = nullptr;
    SingleResposible* holder = nullptr;
    std::vector<Event> events;
    int frame_no = 0;
    double opened_at = 0;
    std::optional<double> first_switch_at;  // game seconds from the scene's opening
    // Keyed by the index of a console line, as is frame_of_line.
    std::map<std::size_t, std::string> pose_after;
    std::map<std::size_t, int> frame_of_line;
    std::vector<int> tapped;
    // Negative until the win panel has been seen.
    double completed_at = -1;
};

// --- Each level's steps in order
// ----------------------------------------------------------------------------

struct ScriptCase {
    int level;
    bool skip_flag;
    Trace expected;
};

// Levels 1 and 3 are listed with both values of the skip flag, because it removes the opening
// cut-scene of one and the closing cut-scene of the other. The remaining levels are listed without
// it.
std::vector<ScriptCase> script_cases() {
    const Trace axe = {"AxeAnim on", "AxeAnim off", "Door off"};
    // Shared by levels 1, 2 and 5. Level 1 adds only its opening cut-scene in front, and with the
    // skip flag its trace is the same as level 2's.
    const Trace level_2_steps = steps({on_foot(0),
                                       {"minimap off"},
                                       objective(0),
                                       on_foot(1),
                                       objective(1),
                                       {"grab on"},
                                       on_foot(2),
                                       objective(2),
                                       on_foot(3),
                                       objective(3),
                                       {"completed"}});
    // Spawn and objective numbers part here: the firefighter returns to P2 for objective 5, so the
    // sixth objective has no spawn of its own number.
    const Trace level_3_work = steps({on_foot(0),
                                      {"minimap off"},
                                      objective(0),
                                      axe,
                                      on_foot(1),
                                      objective(1),
                                      {"grab on"},
                                      on_foot(2),
                                      objective(2),
                                      {"grab off"},
                                      on_foot(3),
                                      objective(3),
                                      on_foot(4),
                                      objective(4),
                                      {"grab on"},
                                      on_foot(2),
                                      objective(5),
                                      {"grab off"}});
    // Some traces break the usual pattern. Level 6 types instruction 0 but shows no marker 0, as
    // the spraying follows at once. Level 10 shows objective 2 before the switch to P2, and its
    // flying start does not hide the minimap.
    return {
        {1, false, steps({kCutscene, level_2_steps})},
        {1, true, level_2_steps},
        {2, false, level_2_steps},
        // The minimap is off since step 3, so the closing cut-scene only switches it on at its end.
        {3, false, steps({level_3_work, {"Cutscene Play", "minimap on", "completed"}})},
        {3, true, steps({level_3_work, {"completed"}})},
        {4, false,
         steps({on_foot(0),
                {"minimap off"},
                objective(0),
                on_foot(1),
                objective(1),
                {"grab on"},
                on_foot(2),
                objective(2),
                {"grab off", "completed"}})},
        {5, false, level_2_steps},
        {6, false,
         steps({on_foot(0),
                {"minimap off", "typed 0", "PickUp Pipe (spraying)", "FireObject off", "Pipe off",
                 "PickUp Pipe (away)", "typed 1", "marker 1", "completed"}})},
        {7, false,
         steps({flying(0),
                {"minimap off"},
                objective(0),
                on_foot(1),
                objective(1),
                {"Pipe on", "PickUp Pipe (spraying)", "completed"}})},
        {8, false,
         steps({on_foot(0),
                {"minimap off"},
                objective(0),
                {"AxeAnim[0] on", "AxeAnim[0] off", "Door[0] off"},
                on_foot(1),
                objective(1),
                {"grab on"},
                on_foot(2),
                objective(2),
                {"grab off"},
                on_foot(3),
                objective(3),
                {"AxeAnim[1] on", "AxeAnim[1] off", "Door[1] off"},
                on_foot(4),
                objective(4),
                {"grab on"},
                on_foot(5),
                objective(5),
                {"grab off", "completed"}})},
        {9, false, steps({on_foot(0),   {"minimap off"}, objective(0),
                          on_foot(1),   objective(1),    {"grab on"},
                          on_foot(2),   objective(2),    on_foot(3),
                          objective(3), {"grab off"},    on_foot(4),
                          objective(4), on_foot(5),      objective(5),
                          {"grab on"},  on_foot(6),      objective(6),
                          on_foot(7),   objective(7),    {"grab off", "completed"}})},
        {10, false,
         steps({flying(0),
                objective(0),
                on_foot(1),
                objective(1),
                {"Pipe on", "PickUp Pipe (spraying)", "PickUp Pipe (away)", "Pipe off"},
                objective(2),
                on_foot(2),
                {"Pipe on", "PickUp Pipe (spraying)", "completed"}})},
    };
}

// GoogleTest finds this by the type of its argument and uses it to describe the case in a failure,
// in place of a dump of bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << "level " << c.level << (c.skip_flag ? " with the skip flag" : "");
}

// A class of its own, so that the parameters apply only to the step-list test and the other tests
// of the base fixture run once.
class BuildingLevelSteps : public BuildingLevelScript, public ::testing::WithParamInterface<ScriptCase> {};

// A level that stalls leaves a trace that simply stops early, and the joined text then shows the
// last step it reached.
TEST_P(BuildingLevelSteps, RunInTheOrderOfTheLevelsStepList) {
    const ScriptCase& c = GetParam();
    open(c.level, c.skip_flag);
    play();
    EXPECT_EQ(joined(trace()), joined(c.expected));
    // One completion pays 1000 and the store began at 0, so a level completed twice would show
    // 2000.
    EXPECT_EQ(e.store().get(GameConstant::Coin, 0), 1000) << "one completion";
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
    // PrepareLevel's second, then the first control switch (after the opening cut-scene where one plays).
    ASSERT_TRUE(first_switch_at.has_value());
    // Level 3's cut-scene comes at its end and does not delay the first switch, so only level 1
    // has its duration added.
    const bool opening = c.level == 1 && !c.skip_flag;
    const double cutscene = opening ? level->Objectives.CutScene[0]->duration() : 0;
    EXPECT_NEAR(*first_switch_at, 1.0 + cutscene, 3 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BuildingLevelSteps, ::testing::ValuesIn(script_cases()),
                         [](const ::testing::TestParamInfo<ScriptCase>& p) {
                             // Levels 1 and 3 occur twice and GoogleTest needs unique names, hence
                             // the suffix: "Level3" and "Level3_SkipFlagSet".
                             return "Level" + std::to_string(p.param.level) +
                                    (p.param.skip_flag ? "_SkipFlagSet" : "");
                         });

// --- Axe scenes ------------------------------------------------------------------------------------------

struct AxeCase {
    const char* name;
    int level;
    int scene;   // which axe scene of the level
    bool pause;  // the game is paused for a while as the axe scene begins
};

TEST_F(BuildingLevelScript, AnAxeSceneKeepsEveryRigOffForSixGameSecondsCracksTheDoorAndThenTheDoorGoes) {
    const AxeCase cases[] = {
        {"level 3", 3, 0, false},
        {"level 3, paused during it", 3, 0, true},
        {"level 8, first door", 8, 0, false},
        {"level 8, second door", 8, 1, false},
        {"level 8, second door, paused during it", 8, 1, true},
    };
    for (const AxeCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // The marker numbers begin again with each opening. One left in the list would never be
        // tapped, and the script would wait at that marker.
        tapped.clear();
        completed_at = -1;
        open(c.level, false);
        const Fields f = fields_of(c.level, *slot);
        SceneObject& axe = c.level == 3 ? *f[0].second : *f[static_cast<std::size_t>(c.scene)].second;
        SceneObject& door = c.level == 3 ? *f[1].second : *f[2 + static_cast<std::size_t>(c.scene)].second;
        auto* cracks = door.get_component_in_children<AxeHittingFunction>();
        ASSERT_NE(cracks, nullptr);
        // A Ref can be asked whether its object still exists, which is needed below, after the
        // slab has been destroyed.
        const Ref<SceneObject> slab = cracks->object().ref();
        // For level 8's second door this plays through the first axe scene and the objectives
        // between the two.
        ASSERT_TRUE(play_until([&] { return axe.active_self(); }));
        const double began = e.game_time();
        EXPECT_FALSE(any_rig_on());
        EXPECT_TRUE(engine::Camera::main_camera()->object().transform().is_child_of(axe.transform()))
            << "the axe scene's own camera shows it";
        if (c.pause) {
            ASSERT_TRUE(press("PauseButton"));
            // Steps the engine directly, so the test hand presses nothing while the game is
            // paused. Twenty real seconds are over three times the scene's length, so a scene
            // timed in real time would have ended.
            e.run_seconds(20, kFrame);  // real time: about 0.02 s of game time
            EXPECT_TRUE(axe.active_self());
            EXPECT_TRUE(door.active_self());
            ASSERT_TRUE(press("Resume"));
        }
        ASSERT_TRUE(play_until([&] { return !axe.active_self(); }, 20));
        const double lasted = e.game_time() - began;
        // Two frames are about 0.031 s, which leaves room for the 0.02 s that passes during the
        // pause.
        EXPECT_NEAR(lasted, 6.0, 2 * kFrame) << "game seconds; the pause adds almost nothing";
        EXPECT_FALSE(door.active_self()) << "the door goes in the same frame";
        EXPECT_FALSE(any_rig_on()) << "until the next control switch";
        EXPECT_FALSE(slab.alive()) << "the door burst under the axe: its slab is gone";
        ASSERT_TRUE(play_until([&] { return any_rig_on(); }, 5));
        EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
    }
}

TEST_F(BuildingLevelScript, WithoutARigSwitcherTheAxeSceneStepEndsTheLevel) {
    for (int n : {3, 8}) {
        SCOPED_TRACE("level " + std::to_string(n));
        events.clear();
        tapped.clear();
        open(n, false);
        SceneObject& axe = *fields_of(n, *slot)[0].second;
        ReachMe& first = *level->Objectives.Directions[0];
        // play_until tests its condition before each frame, so it returns with the marker shown
        // but not yet tapped. The rig switcher is thus gone before the step that follows the
        // marker begins.
        ASSERT_TRUE(play_until([&] { return first.object().active_self(); }));
        e.destroy(PlayerBehaviourStatus::Instance->object());
        // Counted after the removal, so the one further error expected below belongs to the
        // script's step.
        const std::size_t errors_before = engine::console::count(engine::console::Level::Error);
        ASSERT_TRUE(play_until([&] { return first.isReached; }));
        // Longer than the six seconds of an axe scene, so a script that went on regardless would
        // have had time to show it.
        e.run_seconds(10, kFrame);
        EXPECT_EQ(engine::console::count(engine::console::Level::Error), errors_before + 1);
        EXPECT_FALSE(axe.active_self()) << "the step stopped before the axe scene";
        EXPECT_FALSE(controller().WinPanel->active_self());
    }
}

// --- The closing cut-scene of level 3 -----------------------------------------------------------------

TEST_F(BuildingLevelScript, SkippingLevel3sClosingCutsceneCompletesTheLevelOnce) {
    open(3, false);
    Ref<engine::Director> closing = level->Objectives.CutScene[0];
    // The closing cut-scene follows all six objectives, hence the longer limit.
    ASSERT_TRUE(play_until([&] { return closing->object().active_self(); }, 240));
    ASSERT_TRUE(press("SkipCutscene"));
    e.run_seconds(14, 0.1);  // the advertisement and its reward
    EXPECT_FALSE(closing->object().active_self());
    // Time enough for a second completion or a restart to show itself in the checks that follow.
    e.run_seconds(20, 0.1);
    EXPECT_EQ(e.store().get(GameConstant::Coin, 0), 1000);
    EXPECT_TRUE(controller().LevelCompletedPanel->active_self());
    EXPECT_EQ(e.active_scene_name(), "GamePlay") << "never restarted";
    // This flag belongs to the opening skip, which restarts the level; the closing skip must leave
    // it unset.
    EXPECT_FALSE(LevelBase::isCutsceneSkip);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

}  // namespace
