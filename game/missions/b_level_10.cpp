/*
 * Runs the level as one coroutine that wraps each water phase in the hose object and the hose
 * pose.
 */
#include "game/missions/b_level_10.h"

void BLevel_10::on_start() {
    start_sequence(Play());
}

engine::Sequence BLevel_10::Play() {
    co_await PrepareLevel();
    co_await ObjectiveAs(ControllerState::helicopter, 0);
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    Pipe->set_active(true);
    character_Pipe(true, false);
    co_await WaterValuesHandler();
    // Ends the hose pose, which locks walking, before he has to reach the third marker.
    character_Pipe(false, true);
    Pipe->set_active(false);
    co_await Objective(2);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[2]);
    Pipe->set_active(true);
    character_Pipe(true, false);
    co_await WaterValuesHandler();
    Completed();
}
