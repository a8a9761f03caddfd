/*
 * Moves the player between three rigs by placing and switching on the requested one, and by
 * switching all three roles off in one reset. Activation and reset each look up the vehicle from
 * the stored selection, so they meet on the same array element only while that selection stays
 * unchanged between them. Activation leaves other roles as they are, so a change of role needs
 * ResetAll first and the Active* call after it.
 */
#include "game/core/player_behaviour_status.h"

#include "engine/core/engine.h"
#include "game/core/game_constant.h"

namespace {

// Both rigs and spawn points may sit under parents, so the pose is copied in world space.
void place_at(engine::SceneObject& rig, const engine::Transform& spawn) {
    rig.transform().set_position(spawn.position());
    rig.transform().set_rotation(spawn.rotation());
}

// Gives 0, the first truck, when no selection has been stored.
int truck_index() {
    return engine::store().get(GameConstant::SelectedTruckSelection, 0);
}

int helicopter_index() {
    return engine::store().get(GameConstant::SelectedHelicopterSelection, 0);
}

}  // namespace

ENGINE_METHOD_TABLE(PlayerBehaviourStatus) {
    t.method("ResetAll", &PlayerBehaviourStatus::ResetAll);
}

void PlayerBehaviourStatus::on_start() {
    if (!Instance) Instance = this;
}

void PlayerBehaviourStatus::ActiveThirdPerson(engine::Ref<engine::Transform> spawn) {
    // Placed before being switched on, so whatever runs on activation already finds the rig at the
    // spawn pose.
    place_at(*_Thirdperson.Characters, *spawn);
    _Thirdperson.Characters->set_active(true);
    _Thirdperson.Camera->set_active(true);
    _Thirdperson.UI->set_active(true);
}

void PlayerBehaviourStatus::ActiveTruck(engine::Ref<engine::Transform> spawn) {
    // With a stored index of 2, this step and the next both address Trucks[2]; the other trucks
    // keep their state.
    place_at(*_Truck.Trucks[truck_index()], *spawn);
    _Truck.Trucks[truck_index()]->set_active(true);
    _Truck.Camera->set_active(true);
    _Truck.UI->set_active(true);
}

void PlayerBehaviourStatus::ActiveHelicopter(engine::Ref<engine::Transform> spawn) {
    place_at(*_helicopter.helicopter[helicopter_index()], *spawn);
    _helicopter.helicopter[helicopter_index()]->set_active(true);
    _helicopter.Camera->set_active(true);
    _helicopter.UI->set_active(true);
}

void PlayerBehaviourStatus::ResetAll() {
    // Vehicles come first, so an index outside either array ends the reset before the firefighter
    // rig is switched off.
    _helicopter.helicopter[helicopter_index()]->set_active(false);
    _helicopter.Camera->set_active(false);
    _helicopter.UI->set_active(false);
    _Truck.Trucks[truck_index()]->set_active(false);
    _Truck.Camera->set_active(false);
    _Truck.UI->set_active(false);
    _Thirdperson.Characters->set_active(false);
    _Thirdperson.Camera->set_active(false);
    _Thirdperson.UI->set_active(false);
}
