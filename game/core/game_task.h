// The task framework: the four task operations an objective marker can perform when its task runs.
//
// GameTask declares them (a change of control with fade steps and minimap update, the hose pose with the
// firefighter's movement switch, the grab pose, and a timed side action on a scene object); TaskHolder
// implements them on the shared helpers of controller_switch.h, so they behave step for step like the
// level framework's own. ReachMe derives from TaskHolder.
//
// Owns nothing: `resposible` is a checked reference to the scene's holder, the rigs and the fade belong to
// their instances. Must not: test the holder, the instances or their arrays (a missing one throws
// MissingReference in the operation, which ends it there with what it changed kept) except the side
// action's test of its object; or write `state` (the caller does). Main thread only.
#pragma once

#include <cstdint>
#include <variant>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/core/single_resposible.h"

// What a side action may be handed. Only a live scene object is acted on; nothing, a component, or a
// destroyed object is refused.
using SideActionTarget =
    std::variant<std::monostate, engine::Ref<engine::SceneObject>, engine::Ref<engine::Component>>;

// The four task operations, all abstract; the scene holder and the last role asked for.
class GameTask : public engine::Component {
  public:
    // The player roles; the value is also the minimap camera index. Stored as a 32-bit integer, so a
    // value outside the three members can occur and switches to no role.
    enum class ControllerState : int32_t { thirdperson = 0, truck = 1, helicopter = 2 };

    // The scene's holder (minimap set and the firefighter's equipment), set by the scene.
    engine::Ref<SingleResposible> resposible;
    // The role asked for by the latest switch; written by the caller just before it; never read.
    ControllerState state = ControllerState::thirdperson;

    // The change of control to `role` at `spawnPoin` (2 s of game time, see switch_controller). Run it
    // inside a started sequence.
    virtual engine::Sequence changePlayerBehaviour(ControllerState role,
                                                   engine::Ref<engine::Transform> spawnPoin) = 0;
    // The hose pose (see set_hose_pose); `canMove` false also stops walking. Immediate.
    virtual void character_Extingushing(bool active, bool canMove = true) = 0;
    // The grab pose (see set_grab_pose). Immediate.
    virtual void Pickup_Object(bool isPickup) = 0;
    // Every rig off; then, for a live scene object only: the object off, `time` seconds of game time
    // (non-finite or negative: none), the object off again. Run it inside a started sequence.
    virtual engine::Sequence SideAction_Object(SideActionTarget obj, float time) = 0;

  protected:
    GameTask() = default;
};

// The operations as GameTask describes them, built on switch_controller, set_hose_pose and set_grab_pose;
// each reads `resposible` when it is called. Only subclasses (ReachMe) are instantiated.
class TaskHolder : public GameTask {
  public:
    engine::Sequence changePlayerBehaviour(ControllerState role,
                                           engine::Ref<engine::Transform> spawnPoin) override;
    void character_Extingushing(bool active, bool canMove = true) override;
    void Pickup_Object(bool isPickup) override;
    engine::Sequence SideAction_Object(SideActionTarget obj, float time) override;

  protected:
    TaskHolder() = default;
};
