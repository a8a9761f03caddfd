// The objective marker: a trigger volume that a level switches on for an objective and then waits on.
//
// When any collider enters the volume (except one whose own object is named "Detector"), or Backspace
// goes down while the marker is active, the marker runs its reached sequence: isReached := true, its first
// child off, its TargetIndicator disabled, a fade step in, AfterReachedObj on and DisActiveReachedObj off,
// a fade step out, and last its own object off, which ends every reached sequence still running on it.
// Nothing guards re-entry: each entry or key press starts one more reached sequence. The task routine
// DoTask (by name "DoTask"; nothing in the game starts it) performs `Task` through the task operations.
//
// Owns nothing: the child, the pointer, the follow-up objects, the spawn point and the side-action object
// are scene objects held through checked references. Must not: test them (a marker without a child, no
// controller instance or a missing follow-up entry throws MissingReference in its step, ending that
// sequence with isReached already true and the marker left on), or ever set isReached back. Main thread.
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics.h"
#include "game/core/game_task.h"

namespace PlayerAction {

// What a marker's task does when DoTask runs.
enum class Actions : int32_t {
    Truck = 0,           // switch to the truck at NextSpawnPosition
    ThirdPerson = 1,     // switch to the firefighter at NextSpawnPosition
    Helicopter = 2,      // switch to the helicopter at NextSpawnPosition
    Pickup_Object = 3,   // grab pose on
    Drop_Object = 4,     // grab pose off
    Fire_Extingush = 5,  // hose held, walking off
    pipe_holding = 6,    // hose held, walking on
    Drop_Pipe = 7,       // hose put away, walking on
    SideAction = 8,      // side action on SideAction_Object for 5 s
    Just_Reach = 9,      // nothing
    Do_nothing = 10,     // nothing
    ClimbUp = 11,        // nothing
};

}  // namespace PlayerAction

class ReachMe : public TaskHolder {
    ENGINE_METHODS(ReachMe, TaskHolder)
  public:
    // Scene data, never read.
    enum class AfterSideAction : int32_t { Truck = 0, ThirdPerson = 1, Helicopter = 2 };

    // The action DoTask performs.
    PlayerAction::Actions Task = PlayerAction::Actions::Just_Reach;
    // Spawn point of DoTask's control switches.
    engine::Ref<engine::Transform> NextSpawnPosition;
    // Object of DoTask's side action.
    engine::Ref<engine::SceneObject> SideAction_Object;
    // Scene data, never read.
    AfterSideAction AfterSider_Action = AfterSideAction::Truck;
    // True from the moment the marker is reached; never set back. The level framework waits on it.
    bool isReached = false;

    // Scene authoring: the objects switched on (`after`) and off (`disable`) when the marker is reached,
    // each in array order. Absent entries are kept and throw when their turn comes.
    void set_reached_objects(engine::Array<engine::Ref<engine::SceneObject>> after,
                             engine::Array<engine::Ref<engine::SceneObject>> disable);
    const engine::Array<engine::Ref<engine::SceneObject>>& after_reached_objects() const {
        return AfterReachedObj;
    }
    const engine::Array<engine::Ref<engine::SceneObject>>& disabled_reached_objects() const {
        return DisActiveReachedObj;
    }

    // A collider entered the volume: runs the reached sequence unless the collider's own object is named
    // "Detector". Nothing else is tested (not isReached, tag, layer or owner).
    void on_trigger_enter(engine::Collider& other) override;
    // Backspace down this frame while the marker is active: one more reached sequence.
    void on_frame() override;

  private:
    // The reached sequence, 2 s of game time (two fade steps) until the marker's object goes off.
    engine::Sequence CollisionDetect();
    // "Task Working", then `Task` (see PlayerAction::Actions); a switch or the side action runs to its end.
    engine::Sequence DoTask();

    engine::Array<engine::Ref<engine::SceneObject>> AfterReachedObj;
    engine::Array<engine::Ref<engine::SceneObject>> DisActiveReachedObj;
};
