#include "game/core/game_task.h"

#include <cmath>

#include "engine/core/engine.h"
#include "game/core/controller_switch.h"
#include "game/core/player_behaviour_status.h"

engine::Sequence TaskHolder::changePlayerBehaviour(ControllerState role,
                                                   engine::Ref<engine::Transform> spawnPoin) {
    // The holder is copied now, so the switch never reaches back into a marker that may be gone by the
    // time its fade ends.
    return switch_controller(static_cast<int>(role), std::move(spawnPoin), resposible);
}

void TaskHolder::character_Extingushing(bool active, bool canMove) {
    set_hose_pose(resposible, active, canMove);
}

void TaskHolder::Pickup_Object(bool isPickup) {
    set_grab_pose(resposible, isPickup);
}

engine::Sequence TaskHolder::SideAction_Object(SideActionTarget obj, float time) {
    PlayerBehaviourStatus::Instance->ResetAll();
    const auto* target = std::get_if<engine::Ref<engine::SceneObject>>(&obj);
    if (!target || !target->alive()) co_return;
    const engine::Ref<engine::SceneObject> object = *target;
    object->set_active(false);
    // A NaN wait would never come due and keep the sequence alive until the scene goes.
    co_await engine::wait_seconds(std::isfinite(time) && time > 0 ? time : 0.0);
    object->set_active(false);
}
