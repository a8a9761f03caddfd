/*
 * Runs one straight coroutine that alternates legs on foot with two timed scenes during which no
 * rig is on, each scene ending with a door switched off.
 */
#include "game/missions/b_level_8.h"

#include "game/core/player_behaviour_status.h"

namespace {
// Game seconds every rig stays off while the axe works on the door (a pause stretches them).
constexpr double kAxeSceneSeconds = 6.0;
}  // namespace

void BLevel_8::on_start() {
    start_sequence(Play());
}

engine::Sequence BLevel_8::Play() {
    co_await PrepareLevel();
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[0]);
    // Sits between the control change and the first objective, two steps that ObjectiveAs would
    // run back to back.
    resposible->Map.MapRender->object().set_active(false);
    co_await Objective(0);
    // Turns the player's rig off for the axe scene; the control change inside the next ObjectiveAs
    // brings the firefighter back, at Positions[1].
    PlayerBehaviourStatus::Instance->ResetAll();
    _characterAxeAnim[0]->set_active(true);
    co_await engine::wait_seconds(kAxeSceneSeconds);
    _characterAxeAnim[0]->set_active(false);
    Door[0]->set_active(false);
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    // The grab pose spans objective 2 alone: on once marker 1 is reached, off once marker 2 is.
    Character_grab(true);
    co_await ObjectiveAs(ControllerState::thirdperson, 2);
    Character_grab(false);
    co_await ObjectiveAs(ControllerState::thirdperson, 3);
    PlayerBehaviourStatus::Instance->ResetAll();
    _characterAxeAnim[1]->set_active(true);
    co_await engine::wait_seconds(kAxeSceneSeconds);
    _characterAxeAnim[1]->set_active(false);
    Door[1]->set_active(false);
    co_await ObjectiveAs(ControllerState::thirdperson, 4);
    Character_grab(true);
    co_await ObjectiveAs(ControllerState::thirdperson, 5);
    Character_grab(false);
    Completed();
}
