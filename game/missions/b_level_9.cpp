/*
 * Takes the player through eight legs on foot in index order, switching the grab pose between legs
 * so that a carry covers two of them.
 */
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
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    // Stays set through legs 2 and 3; the second carry, from marker 5 to marker 7, is built the
    // same way.
    Character_grab(true);
    co_await ObjectiveAs(ControllerState::thirdperson, 2);
    co_await ObjectiveAs(ControllerState::thirdperson, 3);
    Character_grab(false);
    co_await ObjectiveAs(ControllerState::thirdperson, 4);
    co_await ObjectiveAs(ControllerState::thirdperson, 5);
    Character_grab(true);
    co_await ObjectiveAs(ControllerState::thirdperson, 6);
    co_await ObjectiveAs(ControllerState::thirdperson, 7);
    Character_grab(false);
    Completed();
}
