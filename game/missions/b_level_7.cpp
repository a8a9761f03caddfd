/*
 * Runs the level as one coroutine, from a helicopter marker to one on foot and a closing water
 * phase.
 */
#include "game/missions/b_level_7.h"

void BLevel_7::on_start() {
    start_sequence(Play());
}

engine::Sequence BLevel_7::Play() {
    co_await PrepareLevel();
    state = ControllerState::helicopter;
    co_await changeControl(ControllerState::helicopter, Objectives.Positions[0]);
    resposible->Map.MapRender->object().set_active(false);
    co_await Objective(0);
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    Pipe->set_active(true);
    character_Pipe(true, false);
    co_await WaterValuesHandler();
    // Reached with the hose still on and its pose held.
    Completed();
}
