#include "game/missions/b_level_9.h"

void BLevel_9::on_start() {
    start_sequence(Play());
}

engine::Sequence BLevel_9::Play() {
    co_await PrepareLevel();
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[0]);
    resposible->Map.MapRender->object().set_active(false);
    co_await Objective(0);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[1]);
    co_await Objective(1);
    Character_grab(true);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[2]);
    co_await Objective(2);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[3]);
    co_await Objective(3);
    Character_grab(false);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[4]);
    co_await Objective(4);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[5]);
    co_await Objective(5);
    Character_grab(true);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[6]);
    co_await Objective(6);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[7]);
    co_await Objective(7);
    Character_grab(false);
    Completed();
}
