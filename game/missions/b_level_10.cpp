#include "game/missions/b_level_10.h"

void BLevel_10::on_start() {
    start_sequence(Play());
}

engine::Sequence BLevel_10::Play() {
    co_await PrepareLevel();
    state = ControllerState::helicopter;
    co_await changeControl(ControllerState::helicopter, Objectives.Positions[0]);
    co_await Objective(0);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[1]);
    co_await Objective(1);
    Pipe->set_active(true);
    character_Pipe(true, false);
    co_await WaterValuesHandler();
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
