/*
 * Runs the level as one coroutine, with the water phase ahead of its only marker.
 */
#include "game/missions/b_level_6.h"

void BLevel_6::on_start() {
    start_sequence(Play());
}

engine::Sequence BLevel_6::Play() {
    co_await PrepareLevel();
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[0]);
    resposible->Map.MapRender->object().set_active(false);
    co_await Intruction(Objectives.Instruction[0]);
    character_Pipe(true, false);
    co_await WaterValuesHandler();
    FireObject->set_active(false);
    Pipe->set_active(false);
    character_Pipe(false, true);
    // No control switch comes before this marker, so Positions needs only its entry 0.
    co_await Objective(1);
    Completed();
}
