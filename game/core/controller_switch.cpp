#include "game/core/controller_switch.h"

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "game/world/v_third_person_input.h"

namespace {

// Puts the route's start on `rig` and shows the role's minimap camera. A missing camera entry simply shows
// no view, as assigning an empty camera would.
void point_minimap(SingleResposible& holder, engine::SceneObject& rig, int camera) {
    MiniMap& map = holder.Map;
    map.routes->start = rig.transform();
    map.MapRender->set_camera(map.minimapCameras[camera]);
}

void activate_role(int state, const engine::Ref<engine::Transform>& spawn,
                   const engine::Ref<SingleResposible>& holder) {
    PlayerBehaviourStatus& rigs = *PlayerBehaviourStatus::Instance;
    rigs.ResetAll();
    engine::KeyValueStore& store = engine::store();
    switch (state) {
        case kRoleThirdPerson:
            engine::console::info("ThridPerson");
            rigs.ActiveThirdPerson(spawn);
            point_minimap(*holder, *rigs._Thirdperson.Characters, kRoleThirdPerson);
            break;
        case kRoleTruck:
            rigs.ActiveTruck(spawn);
            point_minimap(*holder, *rigs._Truck.Trucks[store.get(GameConstant::SelectedTruckSelection, 0)],
                          kRoleTruck);
            engine::console::info("Truck");
            break;
        case kRoleHelicopter:
            rigs.ActiveHelicopter(spawn);
            point_minimap(
                *holder,
                *rigs._helicopter.helicopter[store.get(GameConstant::SelectedHelicopterSelection, 0)],
                kRoleHelicopter);
            break;
        default:
            // Not a role: every rig stays off and the minimap keeps what it showed.
            break;
    }
}

void set_weights(engine::Array<engine::Ref<engine::TwoBoneIKConstraint>>& constraints, bool on) {
    for (auto& ik : constraints) ik->set_weight(on ? 1.0f : 0.0f);
}

}  // namespace

engine::Sequence switch_controller(int state, engine::Ref<engine::Transform> spawn,
                                   engine::Ref<SingleResposible> holder) {
    engine::console::info("Change Controller");
    co_await GameplayController::instance->ScreenFadHandling(true);
    // The rigs and the holder are looked up only now: either may have changed during the fade.
    activate_role(state, spawn, holder);
    co_await GameplayController::instance->ScreenFadHandling(false);
}

void set_hose_pose(engine::Ref<SingleResposible> holder, bool active, bool canMove) {
    engine::console::info("PickUp Pipe");
    CharacterFireExtinguisher& gear = *holder->tpsExtingusher.extinguisher;
    gear.Nuzzle->set_active(active);
    set_weights(gear.Pipe_IK, active);
    vThirdPersonInput::canMove = canMove;
    gear.Btn_cc_rotate[0]->set_active(!canMove);
    gear.Btn_cc_rotate[1]->set_active(!canMove);
    gear.Joystick->set_active(canMove);
}

void set_grab_pose(engine::Ref<SingleResposible> holder, bool active) {
    set_weights(holder->tpsExtingusher.extinguisher->Grab_IK, active);
}
