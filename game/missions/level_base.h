// The level framework: the base of every level script and the steps they are written in.
//
// A level script (Level_1..Level_10, BLevel_1..BLevel_10) is a component on its level object that derives
// from LevelBase and, when that object starts, starts one straight sequence of steps (its first step is
// PrepareLevel). Each step runs one operation below to its end, or does one direct action on a scene
// object, before the next begins. The level's authored data is the Objective record `Objectives` (its
// cut-scene directors, markers, instruction texts, spawn points and one extra object) and the scene holder
// `resposible` (minimap set and the firefighter's equipment), both filled by the scene builder.
//
// Index of this header:
//   Objective           the level's authored arrays
//   LevelBase           fields, then the operations in the order a script uses them:
//     PrepareLevel, StartCutscene, changeControl, Objective, Intruction, character_Pipe, Character_grab,
//     WaterValuesHandler, Completed; and for closing cut-scenes RebindSkipButton, RequestSkipClosingCutscene,
//     SkipClosingCutscene.
//
// Closing cut-scenes (a cut-scene played after the level's work is done, followed by Completed): the
// opening-cut-scene skip restarts the level, which would throw the finished level away. So before its
// closing cut-scene a script rebinds the skip button:
//     RebindSkipButton([this] { RequestSkipClosingCutscene(); });   // or its own handler (Level_10's
//                                                                   // RequestSkipEnding) that requests the
//                                                                   // reward SkipClosingCutscene
//     co_await StartCutscene(Objectives.CutScene[1]);
//     Completed();
// An earned reward then only stops the playing cut-scene; StartCutscene ends as at the cut-scene's own end,
// and the script's Completed runs once. A reward earned after the cut-scene is over does nothing, so the
// completion coins are paid once per play. The level is never restarted from a closing cut-scene, and
// isCutsceneSkip is left alone. Completed itself stays unguarded: a script (or the Q key) calling it twice
// runs the completion sequence twice.
//
// Owns nothing: every field is scene data held through checked references; the rigs, the controller, the
// advertising facade belong to their instances. Must not: test references or array lengths beyond what
// PrepareLevel (a live rig switcher) and Intruction (a null text) test. A missing reference or an index past
// an array's end throws MissingReference in the step that uses it: that step and with it the script's
// sequence end with one console error line, and what was changed before stays. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/media/animation.h"
#include "game/core/reach_me.h"
#include "game/core/single_resposible.h"

// A level's authored data: plain arrays, one record per level. Objective k uses element k of both
// Instruction and Directions; a script needs every array longer than the highest index it reads.
struct Objective {
    // Element 0: the level's main cut-scene (opening, or closing in one Building Mode level); element 1: a
    // closing cut-scene where a level has both. Each director plays when its object comes on.
    engine::Array<engine::Ref<engine::Director>> CutScene;
    // The objective markers; the index is the objective number. Each starts switched off.
    engine::Array<engine::Ref<ReachMe>> Directions;
    // One instruction per objective number; nullopt shows nothing.
    engine::Array<std::optional<std::string>> Instruction;
    // The spawn points handed to the control switches.
    engine::Array<engine::Ref<engine::Transform>> Positions;
    // An object some scripts switch on or off.
    engine::Ref<engine::SceneObject> FirstActiveObject;
};

class LevelBase : public engine::Component {
  public:
    // The player roles; the value is also the minimap camera index (same members as GameTask's).
    enum class ControllerState : int32_t { thirdperson = 0, truck = 1, helicopter = 2 };

    // The scene's holder: minimap set and the firefighter's equipment.
    engine::Ref<SingleResposible> resposible;
    // Cut-scenes are skipped from now on: false when the process starts, set only by the earned opening
    // skip, never cleared, survives scene loads. Scripts test it before their opening cut-scene.
    static inline bool isCutsceneSkip = false;
    // The level's authored arrays (`::` because the operation Objective shares the name).
    ::Objective Objectives;

  protected:
    LevelBase() = default;

    // The role the latest control switch asked for; each script writes it just before changeControl.
    ControllerState state = ControllerState::thirdperson;

    // End of frame, 1 s of game time, every rig off (when a rig switcher lives), and the skip button's
    // code-added click handlers replaced by the opening skip (RequestSkipCutscene). Its visibility is left.
    engine::Sequence PrepareLevel();
    // The instruction Objectives.Instruction[index] typed (Intruction), the marker Directions[index] on, the
    // minimap route's destination on it, then a wait (tested once per frame) until the marker is reached.
    // A marker reached before ends the wait at its first test.
    engine::Sequence Objective(int index);
    // The change of control, 2 s of game time (switch_controller): "Change Controller", fade in, every rig
    // off, the rig of `state` at `spawnPoin` with the minimap on it ("ThridPerson" / "Truck"), fade out.
    // Does not write `state`.
    engine::Sequence changeControl(ControllerState state, engine::Ref<engine::Transform> spawnPoin);
    // One leg of a level as the scripts write it again and again: `state` set to `role`, the change of
    // control to `role` at Objectives.Positions[index], then Objective(index).
    engine::Sequence ObjectiveAs(ControllerState role, int index);
    // The typewriter: nullopt ends at once showing nothing; else the instruction panel on, each character
    // (UTF-8 code point) appended to the panel's text followed by 0.03 s of game time, then the close button
    // on. Nothing is cleared first: the text goes after whatever the panel shows.
    engine::Sequence Intruction(std::optional<std::string> value);
    // "Cutscene Play", the director's object on (it plays when it comes on), the skip button on, the minimap
    // off; a wait (tested once per frame) until the director stops playing; then the director off, the
    // minimap on (even if it was off before) and the skip button off. A director that never plays ends at
    // its first test.
    engine::Sequence StartCutscene(engine::Ref<engine::Director> playable);
    // The hose pose (set_hose_pose): "PickUp Pipe", nozzle, Pipe_IK weights, the movement switch := canMove,
    // rotate buttons shown only while walking is off, the move stick only while it is on. Immediate.
    void character_Pipe(bool active, bool canMove = true);
    // The grab pose: every Grab_IK weight 1 when active, else 0. Immediate.
    void Character_grab(bool active);
    // Waits (tested once per frame) until the firefighter's jet's FireExtinguishArea is above 100, whichever
    // fire it put out. Begun above 100: ends at the first test.
    engine::Sequence WaterValuesHandler();
    // Starts one more completion sequence on the in-level controller and returns at once. Unguarded.
    void Completed();

    // --- Closing cut-scenes (see the top of this header) -------------------------------------------------
    // Removes every code-added click handler of the controller's skip button and adds `handler` as the only
    // one (PrepareLevel does this with the opening skip). Scene-bound calls stay. Immediate.
    void RebindSkipButton(std::function<void()> handler);
    // Click handler for a closing cut-scene's skip: a rewarded advertisement whose reward is
    // SkipClosingCutscene, no message.
    void RequestSkipClosingCutscene();
    // Reward of a closing skip: stops the cut-scene StartCutscene is waiting on, if one plays; otherwise
    // nothing. Never restarts the level, never completes it itself.
    void SkipClosingCutscene();

  private:
    // Click handler of the opening skip: a rewarded advertisement whose reward is SkipCutscene, no message.
    void RequestSkipCutscene();
    // Reward of the opening skip: isCutsceneSkip := true, then the level restarts (Restart_BTN).
    void SkipCutscene();

    // The director StartCutscene is waiting on; empty outside a cut-scene.
    engine::Ref<engine::Director> playingCutscene_;
};
