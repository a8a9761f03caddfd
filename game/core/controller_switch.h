// The switch of control between the player's roles and the firefighter's hose and grab poses: the one
// implementation that the task framework (TaskHolder) and the level framework both call, so the two
// frameworks cannot drift apart.
//
// Roles are passed as their stored integer (0 firefighter, 1 truck, 2 helicopter), which is the value of
// both frameworks' ControllerState members; any other value switches every rig off and none on.
//
// Owns nothing: the rigs belong to PlayerBehaviourStatus::Instance, the fade to
// GameplayController::instance, the minimap and the equipment to the scene holder. Must not: test the
// instances, the holder, its records or array lengths (a missing one throws MissingReference in the step
// that reaches for it, which ends the operation there with what it changed kept), or remember a role.
// Main thread only.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/core/single_resposible.h"

// The role values shared by both frameworks' ControllerState enums (also the minimap camera index).
inline constexpr int kRoleThirdPerson = 0;
inline constexpr int kRoleTruck = 1;
inline constexpr int kRoleHelicopter = 2;

// The change of control, 2 s of game time in all: "Change Controller", a fade step in (1 s), every rig
// off, then by `state` the rig on at `spawn` with the minimap route's start on it and its minimap camera
// shown ("ThridPerson" before the firefighter comes on, "Truck" after the truck's minimap is pointed,
// nothing for the helicopter, nothing at all for another value), and a fade step out (1 s). The truck and
// helicopter used are the ones at the stored "S_TruckSelection" / "S_HelicopterSelection" indices. Run it
// inside the caller's sequence (co_await). `holder` is read only after the first fade step.
engine::Sequence switch_controller(int state, engine::Ref<engine::Transform> spawn,
                                   engine::Ref<SingleResposible> holder);

// The hose pose: "PickUp Pipe"; the nozzle on when `active`; every Pipe_IK weight 1 when `active`, else 0;
// the firefighter's movement switch := `canMove`; both rotate buttons shown when walking is off; the move
// stick shown when it is on. Immediate.
void set_hose_pose(engine::Ref<SingleResposible> holder, bool active, bool canMove);

// The grab pose: every Grab_IK weight 1 when `active`, else 0. Nothing else. Immediate.
void set_grab_pose(engine::Ref<SingleResposible> holder, bool active);
